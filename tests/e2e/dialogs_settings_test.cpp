// The "Export Settings" dialog as the user meets it: what it shows for the
// settings in memory, what Apply writes and what Cancel leaves.
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/registry.h"
#include "plugin/shell/globals.h"
#include "sdk/codes.h"
#include "support/apps.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

using host::DialogAction;
namespace fs = std::filesystem;

constexpr const char* kDialog = "FenwarpSettingsDialog";

class SettingsDialogTest : public ModuleTest {
 protected:
  // Starts the module with `rows` (0-based) installed and `file` as the
  // settings file (none when empty).
  void Start(std::initializer_list<int> rows, const std::string& file) {
    for (int row : rows) ASSERT_TRUE(registry.SetString(App(row).registryKey, "AppPath", "C:\\Apps\\" + std::to_string(row)));
    if (!file.empty()) std::ofstream(SettingsFile(), std::ios::binary) << file;
    ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  }
  static std::string File(int embAppType, int exportType, int optimise) {
    return "[General]\r\nEmbAppType=" + std::to_string(embAppType) + "\r\nExportType=" + std::to_string(exportType) +
           "\r\nOptimiseCurves=" + std::to_string(optimise) + "\r\n";
  }
  // Opens "Export Settings"; the user does `actions`. The dialog shown.
  const host::ShownDialog& Open(std::vector<DialogAction> actions, sdk::Err answer = sdk::kNoErr) {
    dialogs().Script(kDialog, std::move(actions));
    sdk::MenuItemHandle item = host.Get<host::Menus>().ItemByText("Export Settings");
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(player.SendMenu("AI Go", item), answer);
    const host::ShownDialog* shown = dialogs().LastShown(kDialog);
    EXPECT_NE(shown, nullptr);
    static const host::ShownDialog none;
    return shown != nullptr ? *shown : none;
  }
  host::DialogManager& dialogs() { return host.Get<host::DialogManager>(); }

  host::ScopedRegistry registry;
};

TEST_F(SettingsDialogTest, ListsTheInstalledApplicationsAndSelectsTheTarget) {
  Start({0, 2}, File(AppBit(2), 1, 1));
  const host::ShownDialog& shown = Open({});
  EXPECT_EQ(shown.templateId, 16000);
  EXPECT_EQ(shown.result, 2) << "closed with Cancel";
  const host::ShownItem& list = shown.Item(3);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].text, AppLabel(0));
  EXPECT_EQ(list.entries[0].id, 1);
  EXPECT_EQ(list.entries[1].text, AppLabel(2));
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
  Start({0, 2}, File(AppBit(0), 0, 1));
  // The entry's user data must still be valid when the user picks it.
  const host::ShownDialog& shown =
      Open({DialogAction::Select(3, AppLabel(2)), DialogAction::Radio(5), DialogAction::Toggle(7),
            DialogAction::Push(1)});
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(ReadSettings(), File(AppBit(2), 2, 0));
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.embAppType, AppBit(2));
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
                         ::testing::Values(StoredCase{"TwoBits", AppBit(0) | AppBit(1), 0, 1, 0, {true, false, false}},
                                           StoredCase{"ExportTypeSeven", AppBit(1), 7, 1, 2, {false, false, false}},
                                           StoredCase{"OptimiseOff", AppBit(0), 2, 0, 1, {false, false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, CancelWritesNothingAndUndoesNothing) {
  Start({0, 2}, File(AppBit(0), 0, 1));
  std::string before = ReadSettings();
  const host::ShownDialog& shown = Open({DialogAction::Select(3, AppLabel(2)), DialogAction::Push(2)});
  EXPECT_EQ(shown.result, 2);
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_EQ(Globals().embAppType, AppBit(2)) << "the change the dialog was told of stays in memory";
  // The next opening shows it.
  EXPECT_EQ(Open({}).Item(3).selectedId(), 2);
  ShutdownClean();
}

TEST_F(SettingsDialogTest, NothingInstalledAlertsAndSwitchesTheListOff) {
  Start({}, File(AppBit(1), 0, 1));
  const host::ShownDialog& shown = Open({DialogAction::Radio(6), DialogAction::Push(1)});
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Could not find an Embroidery Application!");
  EXPECT_FALSE(shown.Item(3).enabled);
  EXPECT_TRUE(shown.Item(3).entries.empty());
  EXPECT_EQ(shown.result, 1) << "the rest of the dialog is usable";
  EXPECT_EQ(ReadSettings(), File(0, 1, 1)) << "start-up found no target, and Apply writes that";
  ShutdownClean();
}

// The host shuts the plug-in down while its dialog is open: Apply has no
// settings left to save and says nothing of keeping them.
TEST_F(SettingsDialogTest, ApplyAfterAShutdownDuringTheDialogSavesNothing) {
  Start({0}, File(AppBit(0), 0, 1));
  std::string before = ReadSettings();
  host.AfterCall("ADM Dialog Suite:Modal", [this] { EXPECT_EQ(player.Send("SP Interface", "Shutdown"), 0); });
  dialogs().Script(kDialog, {DialogAction::Radio(6), DialogAction::Push(1)});
  EXPECT_EQ(player.SendMenu("AI Go", host.Get<host::Menus>().ItemByText("Export Settings")), sdk::kCantErr);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

// The dialog manager refuses the control reads of the notification procedure
// (each one from the first read on): what the user chose cannot be known, so
// Apply changes no setting, writes nothing and answers 'CANT', which the host
// reports. A refused read is never taken as "off".
class RefusedReadTest : public SettingsDialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedReadTest, ApplyChangesNothingAndIsReported) {
  Start({0, 2}, File(AppBit(2), 1, 1));
  // Only the notification procedure asks for the active entry: the reads
  // after it are refused.
  host.AfterCall("ADM List Suite:GetActiveEntry", [this] { host.faults().FailAlways(GetParam(), 1); });
  const host::ShownDialog& shown = Open({DialogAction::Radio(4), DialogAction::Push(1)}, sdk::kCantErr);
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(ReadSettings(), File(AppBit(2), 1, 1));
  host.faults().Clear();
  EXPECT_NE(dialogs().LastShown("Error Dialog"), nullptr) << "the host's error report";
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.embAppType, AppBit(2));
  EXPECT_EQ(g.exportType, 1);
  EXPECT_TRUE(g.optimiseCurves);
  ShutdownClean();
}

TEST_F(SettingsDialogTest, ADialogThatCannotBeShownIsReported) {
  Start({0, 2}, File(AppBit(2), 1, 1));
  host.faults().FailNth("Modal", 1, 0);
  sdk::MenuItemHandle item = host.Get<host::Menus>().ItemByText("Export Settings");
  EXPECT_EQ(player.SendMenu("AI Go", item), sdk::kCantErr);
  EXPECT_EQ(ReadSettings(), File(AppBit(2), 1, 1));
  const host::ShownDialog* report = dialogs().LastShown("Error Dialog");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Item(3).text, "CANT");
  ShutdownClean();
}

INSTANTIATE_TEST_SUITE_P(EachRead, RefusedReadTest,
                         ::testing::Values("ADM Dialog Suite:GetItem", "ADM Item Suite:GetBooleanValue"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(name.find(':') + 1);
                         });

// Apply when the settings cannot be kept: an alert names the file and why,
// the command answers the failure's code (the alert is its one report: no
// error dialog follows), the choice stays in memory, and nothing else is
// written.
struct UnsavedCase {
  const char* name;
  // Spoils the settings file or its folder after start-up; answers what the
  // alert must say, with {file} for the file's name, or nothing when this
  // system cannot make the case.
  std::function<std::optional<std::string>(host::Host&)> spoil;
  sdk::Err code;  // 0: any non-zero code, the same in the alert and the answer
};

const char* const kKept = " They stay in effect until the host quits.";

std::string SettingsFileOf(host::Host& h) { return h.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"); }

class UnsavedTest : public SettingsDialogTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedTest, AlertsNamesTheFileAndKeepsTheChoice) {
  const UnsavedCase& c = GetParam();
  Start({0}, File(AppBit(0), 0, 1));
  std::optional<std::string> spoiled = c.spoil(host);
  if (!spoiled) GTEST_SKIP() << "this system cannot make the case";
  std::string alert = *spoiled;
  // The name in the one form this system writes paths in, as the host names
  // the file (on Linux not "/tmp/x\\FenwarpSettings.ini").
  std::string file = SettingsFileOf(host);
  dialogs().Script(kDialog, {DialogAction::Radio(6), DialogAction::Push(1)});
  sdk::Err answer = player.SendMenu("AI Go", host.Get<host::Menus>().ItemByText("Export Settings"));
  if (c.code != 0) {
    EXPECT_EQ(answer, c.code);
  }
  EXPECT_NE(answer, 0);
  for (std::size_t at = alert.find("{file}"); at != std::string::npos; at = alert.find("{file}"))
    alert.replace(at, 6, file);
  for (std::size_t at = alert.find("{code}"); at != std::string::npos; at = alert.find("{code}"))
    alert.replace(at, 6, std::to_string(answer));
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, alert + kKept);
  EXPECT_EQ(dialogs().LastShown("Error Dialog"), nullptr) << "one failure, one dialog: the alert";
  host.faults().Clear();
  EXPECT_EQ(Globals().exportType, 1) << "the choice stays in memory";
  ShutdownClean();
}

std::string NotSavedTo() { return "The settings could not be saved to {file} (error {code})."; }

INSTANTIATE_TEST_SUITE_P(
    Causes, UnsavedTest,
    ::testing::Values(
        UnsavedCase{"NoFolderFromTheHost",
                    [](host::Host& h) -> std::optional<std::string> {
                      h.faults().FailAlways("FindFolder", 77);
                      return std::string("The settings could not be saved: the host gave no folder for "
                                         "FenwarpSettings.ini (error 77).");
                    },
                    77},
        UnsavedCase{"AFolderInPlaceOfTheFile",
                    [](host::Host& h) -> std::optional<std::string> {
                      fs::remove(SettingsFileOf(h));
                      EXPECT_TRUE(fs::create_directory(SettingsFileOf(h)));
                      return NotSavedTo();
                    },
                    5},
        UnsavedCase{"TheFolderIsGone",
                    [](host::Host& h) -> std::optional<std::string> {
                      EXPECT_GT(fs::remove_all(h.Get<host::Folders>().settingsFolder()), 0u);
                      return NotSavedTo();
                    },
                    3},
        UnsavedCase{"ALinkLoop",
                    [](host::Host& h) -> std::optional<std::string> {
                      // A link to itself. Under Wine a Windows program cannot make one.
                      fs::remove(SettingsFileOf(h));
                      std::error_code ec;
                      fs::create_symlink(fs::path(SettingsFileOf(h)).filename(), SettingsFileOf(h), ec);
                      if (ec) return std::nullopt;
                      return NotSavedTo();
                    },
                    0},
        UnsavedCase{"ANameLongerThan255",
                    [](host::Host& h) -> std::optional<std::string> {
                      // The folder exists; the whole name would need 260 characters.
                      std::string base = h.Get<host::Folders>().settingsFolder();
                      std::string folder = (fs::path(base) / std::string(240 - base.size() - 1, 'd')).string();
                      EXPECT_TRUE(fs::create_directory(folder));
                      h.Get<host::Folders>().SetSettingsFolder(folder);
                      return std::string(
                          "The settings could not be saved to {file}: its full name is longer than 255 characters.");
                    },
                    sdk::kCantErr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fwtest
