// The dialogs in real windows: the windows backend must give what the
// scripted one gives, and each dialog is saved as a PNG in the build tree.
#include <gtest/gtest.h>

#include <fstream>

#include "host/adm/dialog_manager.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

// The module's own dialog-manager calls, without the handle names (which are
// numbered in order of first sight and so depend on the host's own calls).
std::vector<std::string> AdmCalls(host::Host& h) {
  std::vector<std::string> calls;
  for (const auto& r : h.transcript().Records()) {
    if (r.suite.rfind("ADM ", 0) != 0 && r.kind != "user") continue;
    nlohmann::json args = r.args;
    for (auto it = args.begin(); it != args.end(); ++it)
      if (it.value().is_string() && it.value().get<std::string>().rfind("#", 0) == 0) it.value() = "#";
    calls.push_back(r.kind + " " + r.suite + ":" + r.op + " " + args.dump() + " -> " + std::to_string(r.result));
  }
  return calls;
}

bool IsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {0};
  in.read(sig, 8);
  return in && std::string(sig + 1, 3) == "PNG";
}

class WindowsBackendTest : public ModuleTest {
 protected:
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
  host::Host h;
  host::Player p(h);
  EXPECT_TRUE(p.Load()) << p.error();
  auto& dialogs = h.Get<host::DialogManager>();
  if (windows) {
    EXPECT_TRUE(dialogs.UseBackend(host::DialogBackend::Windows));
    dialogs.SaveScreenshotsTo(FENWARP_SCREENSHOTS);
  }
  h.faults().FailNth("SP Basic Suite:AllocateBlock", 1, sdk::kParmErr);
  EXPECT_EQ(p.Send("SP Interface", "Startup"), sdk::kParmErr);
  EXPECT_TRUE(h.misuses().empty()) << h.misuses().front();
  const auto* shown = dialogs.LastShown("Error Dialog");
  EXPECT_NE(shown, nullptr);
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

}  // namespace
}  // namespace fwtest
