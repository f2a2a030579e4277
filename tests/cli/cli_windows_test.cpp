// fenwarp-host with the dialogs in real windows, under a virtual display: the
// scenario's actions played at once, a PNG of each dialog when asked, and with
// --interactive a dialog that waits for a person and plays nothing by itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "cli.h"
#include "host/adm/dialog_manager.h"
#include "run_in_process.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kScenario = std::string(FENWARP_SOURCE_DIR) + "/examples/two-apps-settings-dialog.json";

using fwtest::Host;
using fwtest::Output;

class CliWindowsTest : public fwtest::ScratchTest {
 protected:
  CliWindowsTest() : ScratchTest("cli windows") {}
};

bool IsPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {0};
  in.read(sig, 8);
  return in && std::string(sig + 1, 3) == "PNG";
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(CliWindowsTest, PlaysTheScenarioAtOnceAndSavesEachDialogWhenAsked) {
  fs::path shots = root / "shots";
  auto start = std::chrono::steady_clock::now();
  Output o = Host({"--dialogs", "windows", "--screenshot", shots.string(), "run", kScenario});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_TRUE(IsPng(shots / "FenwarpSettingsDialog.png"));
  // Nothing waits for a person: the run is over in the time the host takes.
  EXPECT_LT(took, std::chrono::seconds(20));
}

// The person: looks at the desktop `desktop` shows, waits for the settings
// dialog there, looks that it stays, and presses Cancel. Answers whether the
// dialog stayed up until then.
bool PersonCancels(HDESK desktop, std::atomic<bool>* stayed) {
  SetThreadDesktop(desktop);
  HWND dialog = nullptr;
  for (int i = 0; i < 400 && dialog == nullptr; ++i) {
    dialog = FindWindowA("#32770", "Fenwarp Settings");
    if (dialog == nullptr || !IsWindowVisible(dialog)) dialog = nullptr, Sleep(50);
  }
  if (dialog == nullptr) return false;
  Sleep(1500);
  *stayed = IsWindow(dialog) != FALSE;
  SendMessageA(GetDlgItem(dialog, 2), BM_CLICK, 0, 0);
  return true;
}

TEST_F(CliWindowsTest, InteractiveDialogsWaitForAPersonAndPlayNoActions) {
  fs::path work = root / "work";
  std::atomic<bool> stayed{false};
  bool found = false;
  // The run's windows go to the desktop it takes for its display, that of
  // the thread that runs it.
  std::string why;
  ASSERT_TRUE(host::WindowsDialogsAvailable(&why)) << why;
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  std::thread person([&] { found = PersonCancels(desktop, &stayed); });
  Output o = Host({"--dialogs", "windows", "--interactive", "--workdir", work.string(), "--screenshot",
                   (root / "shots").string(), "run", kScenario});
  person.join();
  ASSERT_TRUE(found) << "the dialog never showed";
  EXPECT_TRUE(stayed) << "the dialog closed by itself";
  // The scenario's own actions (Pellinor 2.0, the wizard, Apply) were not
  // played: the person's Cancel left the file start-up wrote.
  EXPECT_EQ(Read(work / "settings" / "FenwarpSettings.ini"),
            "[General]\r\nEmbAppType=0\r\nExportType=0\r\nOptimiseCurves=1\r\n");
  EXPECT_NE(o.out.find("settings file"), std::string::npos) << o.out;  // the check the scenario makes fails
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(IsPng(root / "shots" / "FenwarpSettingsDialog.png"));
}

}  // namespace
