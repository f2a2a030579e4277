// Start-up as the user meets it: the settings file in the host's folder is
// read or created, the target application is settled against the registry,
// and damaged files or a missing folder never cost a setting or the menus.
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
#include "host/system_calls.h"
#include "plugin/shell/globals.h"
#include "sdk/codes.h"
#include "support/apps.h"
#include "support/module_fixture.h"
#include "support/case_name.h"

namespace fwtest {
namespace {

namespace fs = std::filesystem;


// The file a first start makes, byte for byte: no byte-order mark before
// "[General]", which Windows would then not take for a section.
const std::string kCreatedFile = "[General]\r\nEmbAppType=0\r\nExportType=0\r\nOptimiseCurves=1\r\n";

class StartupTest : public ModuleTest {
 protected:
  void Install(std::initializer_list<int> rows) {
    for (int row : rows) ASSERT_TRUE(registry.SetString(App(row).registryKey, "AppPath", "C:\\Apps\\" + std::to_string(row)));
  }
  void ExpectMenusAdded() { EXPECT_EQ(host.Get<host::Menus>().ItemsOf("EmbroideyWindowGroup").size(), 2u); }

  host::ScopedRegistry registry;
};

TEST_F(StartupTest, FirstStartupCreatesTheDefaultFileAndTargetsTheLowestInstalled) {
  Install({1, 3});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(ReadSettings(), kCreatedFile);
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.installedAppMask, AppBits({1, 3}));
  EXPECT_EQ(g.embAppType, AppBit(1));
  EXPECT_EQ(g.exportType, 0);
  EXPECT_TRUE(g.optimiseCurves);
  ExpectMenusAdded();

  // Unload and reload keep the record; the file is not read again.
  WriteSettings("[General]\r\nEmbAppType=8\r\nExportType=2\r\nOptimiseCurves=0\r\n");
  ASSERT_EQ(player.SendMenu("AI Update", nullptr), 0);
  fenwarp::PluginGlobals after = Globals();
  EXPECT_EQ(std::memcmp(&after, &g, sizeof g), 0);
  EXPECT_EQ(CountCalls("FindFolder"), 1u);
  ShutdownClean();
}

struct FileCase {
  const char* what;
  std::string bytes;
  std::int32_t embAppType;
  std::int32_t exportType;
  bool optimiseCurves;
};

class SettingsFileTest : public StartupTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileTest, IsReadAtStartupAndLeftAsItWas) {
  const FileCase& c = GetParam();
  Install({0, 1, 2, 3});  // every stored bit counts as installed
  WriteSettings(c.bytes);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.embAppType, c.embAppType);
  EXPECT_EQ(g.exportType, c.exportType);
  EXPECT_EQ(g.optimiseCurves, c.optimiseCurves);
  EXPECT_EQ(ReadSettings(), c.bytes) << "start-up only reads an existing file";
  ExpectMenusAdded();
  ShutdownClean();
}

std::string General(const std::string& lines) { return "[General]\r\n" + lines; }

// Every row installed and no target in the file: the first row is the target.
constexpr std::int32_t kFirst = AppBit(0);

std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char ch : ascii) out += std::string{ch, '\0'};
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileTest,
    ::testing::Values(
        FileCase{"all three", General("EmbAppType=4\r\nExportType=2\r\nOptimiseCurves=0\r\n"), 4, 2, false},
        FileCase{"optimise 2 is false", General("OptimiseCurves=2\r\n"), kFirst, 0, false},
        FileCase{"optimise yes is false", General("OptimiseCurves=yes\r\n"), kFirst, 0, false},
        FileCase{"empty value keeps the default", General("OptimiseCurves=\r\nExportType=\r\n"), kFirst, 0, true},
        FileCase{"export type out of range", General("ExportType=7\r\n"), kFirst, 7, true},
        FileCase{"digits up to the first other character", General("EmbAppType=12abc\r\n"), 12, 0, true},
        FileCase{"only the first 9 characters", General("ExportType=1234567895\r\n"), kFirst, 123456789, true},
        FileCase{"sign and no digits", General("ExportType=-\r\nEmbAppType=-8x\r\n"), -8, 0, true},
        FileCase{"no General section", "[Other]\r\nEmbAppType=4\r\nExportType=2\r\n", kFirst, 0, true},
        FileCase{"binary garbage", std::string("\x01\xFE\x7F[\x80]=\x00\x1b\xff", 10), kFirst, 0, true},
        FileCase{"a huge line before the section",
                 "[Junk]\r\nx=" + std::string(100000, 'j') + "\r\n" + General("ExportType=2\r\n"), kFirst, 2, true},
        FileCase{"NUL bytes in another section",
                 General("ExportType=1\r\n") + std::string("[Odd]\r\na=\0\0b\r\n", 14), kFirst, 1, true},
        FileCase{"UTF-16 with byte-order mark", Utf16(General("EmbAppType=8\r\nExportType=1\r\n")), 8, 1, true}),
                         [](const auto& info) { return fwtest::CaseName(info.param.what); });

TEST_F(StartupTest, AReadOnlyFileLosesItsReadOnlyAttribute) {
  WriteSettings(General("ExportType=1\r\n"));
  fs::permissions(SettingsFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(fs::status(SettingsFile()).permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_NE(fs::status(SettingsFile()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Globals().exportType, 1);
  ShutdownClean();
}

TEST_F(StartupTest, AFolderInPlaceOfTheFileLeavesTheDefaults) {
  Install({2});
  ASSERT_TRUE(fs::create_directory(SettingsFile()));
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_TRUE(fs::is_directory(SettingsFile()));
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.embAppType, AppBit(2));
  EXPECT_EQ(g.exportType, 0);
  EXPECT_TRUE(g.optimiseCurves);
  ExpectMenusAdded();
  ShutdownClean();
}

// Without a settings folder the plug-in still starts, with the defaults and
// the lowest installed application, and keeps its menus.
struct FolderFault {
  const char* op;
  sdk::Err code;
};

class NoFolderTest : public StartupTest, public ::testing::WithParamInterface<FolderFault> {};

// The commands are there with the defaults, and the start-up answers the
// failure's code so that the host reports it: the user learns that the
// choices of earlier runs are not in effect.
TEST_P(NoFolderTest, StartsWithDefaultsAndMenusAndReportsTheCode) {
  Install({1, 2});
  host.faults().FailAlways(GetParam().op, GetParam().code);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), GetParam().code);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(host.Get<host::DialogManager>().shown().size(), 1u) << "the host's error report";
  EXPECT_FALSE(fs::exists(SettingsFile()));
  fenwarp::PluginGlobals g = Globals();
  EXPECT_EQ(g.installedAppMask, AppBits({1, 2}));
  EXPECT_EQ(g.embAppType, AppBit(1));
  EXPECT_EQ(g.exportType, 0);
  EXPECT_TRUE(g.optimiseCurves);
  ExpectMenusAdded();
  ShutdownClean();
}

INSTANTIATE_TEST_SUITE_P(EachStep, NoFolderTest,
                         ::testing::Values(FolderFault{"AI Folders Suite:FindFolder", sdk::kParmErr},
                                           FolderFault{"AI File Path Suite:GetFullPath", 7},
                                           FolderFault{"AI Unicode String Suite:GetLength", 9},
                                           FolderFault{"SP Blocks Suite:AllocateBlock", sdk::kOutOfMemoryErr}),
                         [](const auto& info) { return fwtest::CaseName(info.param.op); });

// The operating system saying no to every call of one kind at start-up: a
// settings file it cannot check is still read and never written over; a
// first file it cannot write is not left behind, whole, half or empty; a
// registry key it cannot read fails the start-up with its code, the file
// still read. The menus are there every time.
struct SystemRefusal {
  const char* what;
  sdk::SystemCall call;
  bool userFile;       // the user's file is there before start-up
  sdk::Err answer;     // start-up's
  std::int32_t exportType;
};

void PrintTo(const SystemRefusal& c, std::ostream* os) { *os << c.what; }

class SystemRefusalTest : public StartupTest, public ::testing::WithParamInterface<SystemRefusal> {};

TEST_P(SystemRefusalTest, StartupKeepsTheFileAndSaysWhatFailed) {
  const SystemRefusal& c = GetParam();
  Install({1, 2});
  const std::string userFile =
      General("EmbAppType=" + std::to_string(AppBit(2)) + "\r\nExportType=2\r\nOptimiseCurves=0\r\n");
  if (c.userFile) WriteSettings(userFile);
  struct StopWatching {
    ~StopWatching() { host::StopWatchingSystemCalls(); }
  } stop;
  host::RefuseEverySystemCall(c.call);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), c.answer);
  host::StopWatchingSystemCalls();
  EXPECT_GE(host::SystemCallsSeen().size(), 1u);
  if (c.userFile)
    EXPECT_EQ(ReadSettings(), userFile);
  else
    EXPECT_FALSE(fs::exists(SettingsFile()));
  EXPECT_EQ(host.Get<host::DialogManager>().shown().size(), c.answer != 0 ? 1u : 0u) << "the host's error report";
  EXPECT_EQ(Globals().exportType, c.exportType);
  ExpectMenusAdded();
  ShutdownClean();
}

INSTANTIATE_TEST_SUITE_P(
    EachCall, SystemRefusalTest,
    ::testing::Values(SystemRefusal{"file check", sdk::SystemCall::kGetFileAttributesA, true, 0, 2},
                      SystemRefusal{"first file written", sdk::SystemCall::kWritePrivateProfileStringA, false, 112, 0},
                      SystemRefusal{"application key", sdk::SystemCall::kRegOpenKeyExA, true, 5, 2},
                      SystemRefusal{"application value", sdk::SystemCall::kRegQueryValueExA, true, 1359, 2}),
    [](const auto& info) { return fwtest::CaseName(info.param.what); });

TEST_F(StartupTest, AFolderTooLongForTheNameIsNotCutToAnotherFile) {
  // 240 characters: the full name would need 260, and a cut one would land
  // inside this folder.
  std::string base = host.Get<host::Folders>().settingsFolder();
  ASSERT_LT(base.size(), 200u);
  std::string folder = (fs::path(base) / std::string(240 - base.size() - 1, 'd')).string();
  ASSERT_EQ(folder.size(), 240u);
  ASSERT_TRUE(fs::create_directory(folder));
  host.Get<host::Folders>().SetSettingsFolder(folder);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), sdk::kCantErr);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(Globals().optimiseCurves);
  ExpectMenusAdded();
  ShutdownClean();
}

}  // namespace
}  // namespace fwtest
