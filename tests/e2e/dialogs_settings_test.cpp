// The "Export Settings" dialog as the user meets it: what it shows for the
// settings in memory, what Apply writes and what Cancel leaves.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/registry.h"
#include "plugin/shell/globals.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

using host::DialogAction;

const char* const kAppKeys[] = {"Software\\Talvenor\\Ryx 3.0", "Software\\Quenlar\\Quenlar Dax",
                                "Software\\Talvenor\\Pellinor 2.0", "Software\\Quenlar\\Quenlar Dax - Pyl"};
constexpr const char* kDialog = "FenwarpSettingsDialog";

class SettingsDialogTest : public ModuleTest {
 protected:
  // Starts the module with `rows` (0-based) installed and `file` as the
  // settings file (none when empty).
  void Start(std::initializer_list<int> rows, const std::string& file) {
    for (int row : rows) ASSERT_TRUE(registry.SetString(kAppKeys[row], "AppPath", "C:\\Apps\\" + std::to_string(row)));
    if (!file.empty()) std::ofstream(SettingsFile(), std::ios::binary) << file;
    ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  }
  static std::string File(int embAppType, int exportType, int optimise) {
    return "[General]\r\nEmbAppType=" + std::to_string(embAppType) + "\r\nExportType=" + std::to_string(exportType) +
           "\r\nOptimiseCurves=" + std::to_string(optimise) + "\r\n";
  }
  // Opens "Export Settings"; the user does `actions`. The dialog shown.
  const host::ShownDialog& Open(std::vector<DialogAction> actions) {
    dialogs().Script(kDialog, std::move(actions));
    sdk::MenuItemHandle item = host.Get<host::Menus>().ItemByText("Export Settings");
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(player.SendMenu("AI Go", item), 0);
    const host::ShownDialog* shown = dialogs().LastShown(kDialog);
    EXPECT_NE(shown, nullptr);
    static const host::ShownDialog none;
    return shown != nullptr ? *shown : none;
  }
  host::DialogManager& dialogs() { return host.Get<host::DialogManager>(); }

  host::ScopedRegistry registry;
};

TEST_F(SettingsDialogTest, ListsTheInstalledApplicationsAndSelectsTheTarget) {
  Start({0, 2}, File(4, 1, 1));
  const host::ShownDialog& shown = Open({});
  EXPECT_EQ(shown.templateId, 16000);
  EXPECT_EQ(shown.result, 2) << "closed with Cancel";
  const host::ShownItem& list = shown.Item(3);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].text, "Ryx 3");
  EXPECT_EQ(list.entries[0].id, 1);
  EXPECT_EQ(list.entries[1].text, "Pellinor 2.0");
  EXPECT_EQ(list.entries[1].id, 2);
  EXPECT_EQ(list.selectedId(), 2);
  EXPECT_TRUE(list.enabled);
  EXPECT_FALSE(shown.Item(4).on);
  EXPECT_TRUE(shown.Item(6).on) << "export type 1 is the second radio button, item 6";
  EXPECT_FALSE(shown.Item(5).on);
  EXPECT_TRUE(shown.Item(7).on);
  EXPECT_TRUE(host.alerts().empty());
  auto setUp = host.transcript().Of("SetMenuId");
  ASSERT_EQ(setUp.size(), 1u);
  EXPECT_EQ(setUp[0]->args["menuId"], 800);
  ShutdownClean();
}

TEST_F(SettingsDialogTest, ApplyWritesWhatTheUserChose) {
  Start({0, 2}, File(1, 0, 1));
  // The entry's user data must still be valid when the user picks it.
  const host::ShownDialog& shown =
      Open({DialogAction::Select(3, "Pellinor 2.0"), DialogAction::Radio(5), DialogAction::Toggle(7),
            DialogAction::Push(1)});
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(ReadSettings(), File(4, 2, 0));
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.embAppType, 4);
  EXPECT_EQ(g.exportType, 2);
  EXPECT_FALSE(g.optimiseCurves);
  ShutdownClean();
}

struct StoredCase {
  const char* name;
  int embAppType, exportType, optimise;
  int selectedId;      // 0: none
  bool radios[3];      // items 4, 6, 5
};

class StoredValuesTest : public SettingsDialogTest, public ::testing::WithParamInterface<StoredCase> {};

// Values a hand-edited file can hold show as no choice, and Apply without a
// choice writes them back as they were.
TEST_P(StoredValuesTest, ShowsAndKeepsWhatTheFileHolds) {
  const StoredCase& c = GetParam();
  Start({0, 1}, File(c.embAppType, c.exportType, c.optimise));
  const host::ShownDialog& shown = Open({DialogAction::Push(1)});
  EXPECT_EQ(shown.Item(3).selectedId(), c.selectedId);
  EXPECT_EQ(shown.Item(4).on, c.radios[0]);
  EXPECT_EQ(shown.Item(6).on, c.radios[1]);
  EXPECT_EQ(shown.Item(5).on, c.radios[2]);
  EXPECT_EQ(shown.Item(7).on, c.optimise == 1);
  EXPECT_EQ(ReadSettings(), File(c.embAppType, c.exportType, c.optimise == 1 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Table, StoredValuesTest,
                         ::testing::Values(StoredCase{"TwoBits", 3, 0, 1, 0, {true, false, false}},
                                           StoredCase{"ExportTypeSeven", 2, 7, 1, 2, {false, false, false}},
                                           StoredCase{"OptimiseOff", 1, 2, 0, 1, {false, false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, CancelWritesNothingAndUndoesNothing) {
  Start({0, 2}, File(1, 0, 1));
  std::string before = ReadSettings();
  const host::ShownDialog& shown = Open({DialogAction::Select(3, "Pellinor 2.0"), DialogAction::Push(2)});
  EXPECT_EQ(shown.result, 2);
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_EQ(Globals().embAppType, 4) << "the change the dialog was told of stays in memory";
  // The next opening shows it.
  EXPECT_EQ(Open({}).Item(3).selectedId(), 2);
  ShutdownClean();
}

TEST_F(SettingsDialogTest, NothingInstalledAlertsAndSwitchesTheListOff) {
  Start({}, File(2, 0, 1));
  const host::ShownDialog& shown = Open({DialogAction::Radio(6), DialogAction::Push(1)});
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Could not find an Embroidery Application!");
  EXPECT_FALSE(shown.Item(3).enabled);
  EXPECT_TRUE(shown.Item(3).entries.empty());
  EXPECT_EQ(shown.result, 1) << "the rest of the dialog is usable";
  EXPECT_EQ(ReadSettings(), File(0, 1, 1)) << "start-up found no target, and Apply writes that";
  ShutdownClean();
}

TEST_F(SettingsDialogTest, ApplyWithoutASettingsFolderWritesNothingAndShowsNothing) {
  Start({0}, File(1, 0, 1));
  std::string before = ReadSettings();
  host.faults().FailAlways("FindFolder", 77);
  const host::ShownDialog& shown = Open({DialogAction::Radio(6), DialogAction::Push(1)});
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(dialogs().LastShown("Error Dialog"), nullptr) << "the dialog's answer never reaches the host";
  host.faults().Clear();
  ShutdownClean();
}

}  // namespace
}  // namespace fwtest
