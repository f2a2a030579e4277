// The dialogs in real windows: the windows backend must give what the
// scripted one gives, and each dialog is saved as a PNG in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/registry.h"
#include "sdk/codes.h"
#include "support/apps.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

// The module's own dialog-manager calls and the user's actions, in order,
// with their arguments and answers.
std::vector<std::string> AdmCalls(host::Host& h) {
  std::vector<std::string> calls;
  for (const auto& r : h.transcript().Records()) {
    // A record stays if its suite name starts with "ADM " or its kind is "user". The search begins
    // at position 0, so "ADM " further along a name doesn't count.
    if (r.suite.rfind("ADM ", 0) != 0 && r.kind != "user") continue;
    // Result and output values go into the string too, so comparing two of these lists checks
    // order, arguments and answers at once.
    calls.push_back(r.kind + " " + r.suite + ":" + r.op + " " + r.args.dump() + " -> " + std::to_string(r.result) +
                    " " + r.out.dump());
  }
  return calls;
}

// The first byte of a PNG signature is not text, so the letters are looked for in bytes 1 to 3. A
// file that is missing or shorter than 8 bytes fails the read and gives false.
bool IsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {0};
  in.read(sig, 8);
  return in && std::string(sig + 1, 3) == "PNG";
}

class WindowsBackendTest : public ModuleTest {
 protected:
  // To be called before the message that opens a dialog, since the backend and the screenshot
  // folder have to be set by then.
  void UseWindows() {
    auto& dialogs = host.Get<host::DialogManager>();
    ASSERT_TRUE(dialogs.UseBackend(host::DialogBackend::Windows));
    dialogs.SaveScreenshotsTo(FENWARP_SCREENSHOTS);
  }
};

TEST_F(WindowsBackendTest, AboutBoxInARealWindow) {
  UseWindows();
  EXPECT_EQ(player.Send("SP Interface", "About"), 0);
  const auto* about = host.Get<host::DialogManager>().LastShown("About Dialog");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->result, 1);
  EXPECT_EQ(about->caption, "About This Plug-in");
  EXPECT_TRUE(IsPng(about->screenshot)) << about->screenshot;
}

// The error dialog, as the report of a refused start-up allocation.
std::vector<std::string> ErrorReportRun(bool windows, std::string* screenshot, std::string* codeText) {
  // A host of its own for each run: the transcript then holds this run's calls alone and can be
  // compared whole.
  host::Host h;
  host::Player p(h);
  EXPECT_TRUE(p.Load()) << p.error();
  auto& dialogs = h.Get<host::DialogManager>();
  if (windows) {
    EXPECT_TRUE(dialogs.UseBackend(host::DialogBackend::Windows));
    dialogs.SaveScreenshotsTo(FENWARP_SCREENSHOTS);
  }
  // The first block allocation answers kParmErr, and start-up must hand the same code back; the
  // dialog shows it as "PARM".
  h.faults().FailNth("SP Basic Suite:AllocateBlock", 1, sdk::kParmErr);
  EXPECT_EQ(p.Send("SP Interface", "Startup"), sdk::kParmErr);
  EXPECT_TRUE(h.misuses().empty()) << h.misuses().front();
  const auto* shown = dialogs.LastShown("Error Dialog");
  EXPECT_NE(shown, nullptr);
  // The function returns a value, so a fatal assertion can't be used here. With no dialog shown,
  // both output strings keep what the caller put in them.
  if (shown != nullptr) {
    *screenshot = shown->screenshot;
    *codeText = shown->Item(3).text;
  }
  return AdmCalls(h);
}

TEST(WindowsBackend, ErrorDialogMatchesTheScriptedRun) {
  std::string shot, scriptedShot, code, scriptedCode;
  auto scripted = ErrorReportRun(false, &scriptedShot, &scriptedCode);
  auto windows = ErrorReportRun(true, &shot, &code);
  EXPECT_EQ(windows, scripted);
  EXPECT_EQ(code, "PARM");
  EXPECT_EQ(code, scriptedCode);
  EXPECT_TRUE(IsPng(shot)) << shot;
}

// Everything is held by value because the host that produced it is gone when the scenario returns.
// Without a settings dialog, `shown` stays default-constructed.
struct SettingsRun {
  std::vector<std::string> calls;
  std::string file;
  host::ShownDialog shown;
  std::vector<std::string> alerts;
};

// Start-up with `rows` installed, then "Export Settings", where the user
// picks the third row when listed, the wizard, switches curve optimisation
// off and applies.
SettingsRun SettingsScenario(bool windows, std::initializer_list<int> rows, const std::string& shots = FENWARP_SCREENSHOTS) {
  SettingsRun run;
  // Declared before the host and player, so it is destroyed after them and the registry entries
  // last as long as the module can read them.
  host::ScopedRegistry registry;
  for (int row : rows) EXPECT_TRUE(registry.SetString(App(row).registryKey, "AppPath", "C:\\Apps\\" + std::to_string(row)));
  host::Host h;
  host::Player p(h);
  EXPECT_TRUE(p.Load()) << p.error();
  auto& dialogs = h.Get<host::DialogManager>();
  if (windows) {
    EXPECT_TRUE(dialogs.UseBackend(host::DialogBackend::Windows));
    std::filesystem::create_directories(shots);
    dialogs.SaveScreenshotsTo(shots);
  }
  EXPECT_EQ(p.Send("SP Interface", "Startup"), 0);
  // Queued before the menu command that opens the dialog. With rows 0 and 2 installed, the four
  // actions end as EmbAppType=AppBit(2), ExportType=2, OptimiseCurves=0 and dialog result 1.
  dialogs.Script("FenwarpSettingsDialog", {host::DialogAction::Select(3, AppLabel(2)), host::DialogAction::Radio(5),
                                           host::DialogAction::Toggle(7), host::DialogAction::Push(1)});
  EXPECT_EQ(p.SendMenu("AI Go", h.Get<host::Menus>().ItemByText("Export Settings")), 0);
  EXPECT_EQ(p.Send("SP Interface", "Shutdown"), 0);
  for (const auto& m : h.misuses()) ADD_FAILURE() << m;
  EXPECT_EQ(h.ledger().CountAll(), 0u) << h.ledger().Summary();
  run.calls = AdmCalls(h);
  // Binary mode keeps the "\r\n" line ends that the expected text spells out. A file that was
  // never written reads as an empty string.
  std::ifstream in(h.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"), std::ios::binary);
  run.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (const auto* shown = dialogs.LastShown("FenwarpSettingsDialog")) run.shown = *shown;
  for (const auto& a : h.alerts()) run.alerts.push_back(a.text);
  return run;
}

// Items are paired by position, so unequal counts must stop the comparison before `b` is indexed.
// Of the list entries just the number is compared, not their texts.
void ExpectSameItems(const host::ShownDialog& a, const host::ShownDialog& b) {
  ASSERT_EQ(a.items.size(), b.items.size());
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(a.items[i].id));
    EXPECT_EQ(a.items[i].text, b.items[i].text);
    EXPECT_EQ(a.items[i].on, b.items[i].on);
    EXPECT_EQ(a.items[i].enabled, b.items[i].enabled);
    EXPECT_EQ(a.items[i].selectedId(), b.items[i].selectedId());
    EXPECT_EQ(a.items[i].entries.size(), b.items[i].entries.size());
  }
}

TEST(WindowsBackend, SettingsScenarioMatchesTheScriptedRun) {
  SettingsRun scripted = SettingsScenario(false, {0, 2});
  SettingsRun windows = SettingsScenario(true, {0, 2});
  EXPECT_EQ(windows.calls, scripted.calls);
  // The exact text is pinned here; matching the scripted run alone would let both backends be
  // wrong in the same way.
  EXPECT_EQ(windows.file,
            "[General]\r\nEmbAppType=" + std::to_string(AppBit(2)) + "\r\nExportType=2\r\nOptimiseCurves=0\r\n");
  EXPECT_EQ(windows.file, scripted.file);
  EXPECT_EQ(windows.shown.result, 1);
  EXPECT_EQ(windows.shown.Item(3).selectedId(), 2);
  ExpectSameItems(windows.shown, scripted.shown);
  EXPECT_TRUE(IsPng(windows.shown.screenshot)) << windows.shown.screenshot;
}

TEST(WindowsBackend, NothingInstalledShowsARealAlert) {
  SettingsRun scripted = SettingsScenario(false, {});
  // A subfolder of its own keeps these images apart from the other scenario's. The path is joined
  // by literal concatenation, so the macro must be a string literal.
  SettingsRun windows = SettingsScenario(true, {}, FENWARP_SCREENSHOTS "/nothing-installed");
  EXPECT_EQ(windows.alerts, (std::vector<std::string>{"Could not find an Embroidery Application!"}));
  EXPECT_EQ(windows.calls, scripted.calls);
  EXPECT_FALSE(windows.shown.Item(3).enabled);
  EXPECT_EQ(windows.file, scripted.file);
}

}  // namespace
}  // namespace fwtest
