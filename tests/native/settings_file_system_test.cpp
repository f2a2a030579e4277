// The settings file on a real file system that says no or is merely large:
// a full disk at Apply or at the first start-up, and a settings file of
// hundreds of megabytes of short lines. The full disk is a small tmpfs of the
// test's own, which needs root; where mounting is impossible the tests say
// so and are skipped.
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/registry.h"
#include "sdk/codes.h"
#include "support/apps.h"
#include "support/module_fixture.h"
#include "support/scratch_folder.h"

namespace fwtest {
namespace {

namespace fs = std::filesystem;
using host::DialogAction;

constexpr std::uint32_t kDiskFull = 112;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A 64 KiB tmpfs as the host's settings folder.
class FullDiskTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (mount("fenwarp-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      std::string why = std::strerror(errno);
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << why << "); a full disk needs root";
    }
    mounted_ = true;
    host.Get<host::Folders>().SetSettingsFolder(folder_.string());
    ASSERT_TRUE(registry.SetString(App(0).registryKey, "AppPath", "C:\\Apps\\0"));
  }
  void TearDown() override {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    ModuleTest::TearDown();
  }
  // Takes every free block of the file system.
  void Fill() {
    std::ofstream out(folder_ / "filler", std::ios::binary);
    std::string block(4096, 'f');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }
  ScratchFolder scratch_{"full disk"};
  const fs::path folder_ = scratch_.path();
  bool mounted_ = false;
  host::ScopedRegistry registry;
};

TEST_F(FullDiskTest, ApplyLeavesTheFileAsItWasAndSaysTheDiskIsFull) {
  // 4 KiB exactly, with lines of the user's own after the settings: the
  // new contents need one byte more than the block the file holds.
  // ExportType is empty, so it reads as unset, and Apply writes a digit there.
  std::string file = "[General]\r\nEmbAppType=1\r\nExportType=\r\nOptimiseCurves=1\r\n[Mine]\r\n";
  while (file.size() < 4096 - 12) file += "kept=line\r\n";
  file += std::string(4096 - file.size() - 2, 'z') + "\r\n";
  ASSERT_EQ(file.size(), 4096u);
  WriteSettings(file);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  Fill();

  host.Get<host::DialogManager>().Script("FenwarpSettingsDialog", {DialogAction::Radio(5), DialogAction::Push(1)});
  EXPECT_EQ(player.SendMenu("AI Go", host.Get<host::Menus>().ItemByText("Export Settings")),
            static_cast<sdk::Err>(kDiskFull));
  std::string after = ReadSettings();
  EXPECT_TRUE(after == file) << "the old file, byte for byte: " << after.size() << " bytes, ending \""
                             << after.substr(after.size() < 16 ? 0 : after.size() - 16) << "\"";
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"FenwarpSettings.ini", "filler"})) << "nothing left behind";
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "The settings could not be saved to " + SettingsFile() +
                                       " (error 112). They stay in effect until the host quits.");
  ShutdownClean();
}

TEST_F(FullDiskTest, AFirstStartupThatCannotWriteItsFileAnswersTheCodeAndLeavesNoFile) {
  Fill();
  EXPECT_EQ(player.Send("SP Interface", "Startup"), static_cast<sdk::Err>(kDiskFull));
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"filler"});
  EXPECT_EQ(host.Get<host::Menus>().ItemsOf("EmbroideyWindowGroup").size(), 2u) << "the commands are still there";
  ShutdownClean();
}

// Peak resident memory of this process so far, in bytes.
std::size_t PeakMemory() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

class LargeFileTest : public ModuleTest {
 protected:
  host::ScopedRegistry registry;
};

// 256 MiB of short lines after the settings: start-up reads them in one
// pass, and Apply writes them back, each in seconds and in memory a small
// multiple of the file's size.
TEST_F(LargeFileTest, IsReadAndWrittenInOnePassWithMemoryBoundedByItsSize) {
  ASSERT_TRUE(registry.SetString(App(0).registryKey, "AppPath", "C:\\Apps\\0"));
  constexpr std::size_t kSize = 256u << 20;
  const std::string head = "[General]\r\nEmbAppType=1\r\nExportType=2\r\nOptimiseCurves=0\r\n[Junk]\r\n";
  {
    std::ofstream out(SettingsFile(), std::ios::binary);
    out << head;
    std::string lines;
    for (int i = 0; i < (1 << 16); ++i) lines += "a=b\r\n";
    for (std::size_t written = head.size(); written < kSize; written += lines.size()) out << lines;
    ASSERT_TRUE(out.flush());
  }
  const std::uintmax_t size = fs::file_size(SettingsFile());
  const std::size_t before = PeakMemory();
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.Get<host::DialogManager>().Script("FenwarpSettingsDialog", {DialogAction::Radio(4), DialogAction::Push(1)});
  ASSERT_EQ(player.SendMenu("AI Go", host.Get<host::Menus>().ItemByText("Export Settings")), 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::size_t grown = PeakMemory() - before;

  EXPECT_LT(seconds, 30.0);
  EXPECT_LT(grown, 3 * size) << "peak memory grew by " << (grown >> 20) << " MiB for a file of " << (size >> 20)
                             << " MiB";
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.exportType, 0);
  EXPECT_FALSE(g.optimiseCurves) << "read from the file";
  EXPECT_EQ(fs::file_size(SettingsFile()), size) << "ExportType=2 became ExportType=0, nothing else changed";
  std::ifstream in(SettingsFile(), std::ios::binary);
  std::string start(head.size(), '\0');
  in.read(&start[0], static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, "[General]\r\nEmbAppType=1\r\nExportType=0\r\nOptimiseCurves=0\r\n[Junk]\r\n");
  fs::remove(SettingsFile());
  ShutdownClean();
}

}  // namespace
}  // namespace fwtest
