// Saving the settings and naming their file, in process against the host's
// settings folder.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/folders.h"
#include "host/registry.h"
#include "plugin/settings/settings.h"
#include "plugin/shell/globals.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

namespace fs = std::filesystem;

// Checks how the module names, writes and reads back its settings file. SettingsFilePath builds
// the name from the host's folder, SaveSettings writes the values of the current global record to
// the path it is given, and LoadSettings takes no path and fills whichever record the global
// pointer names. The fixture gets the same file's path from the host, so the tests can prepare the
// file and compare its exact bytes.
class SettingsSaveTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    fenwarp::gGlobals = &globals;
    file = host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini");
  }
  void TearDown() override {
    fenwarp::gGlobals = nullptr;
    InProcessTest::TearDown();
  }
  // Binary mode keeps the \r\n line ends visible to the comparisons; a file that cannot be opened
  // reads as an empty string.
  std::string Read() {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  host::ScopedRegistry registry;  // an empty one: nothing installed
  fenwarp::PluginGlobals globals{};
  std::string file;
};

TEST_F(SettingsSaveTest, NameIsTheHostFolderAndTheFileName) {
  char name[fenwarp::kPathSize];
  ASSERT_EQ(fenwarp::SettingsFilePath(name), 0);
  EXPECT_EQ(std::string(name), host.Get<host::Folders>().settingsFolder() + "\\FenwarpSettings.ini");
  auto find = host.transcript().Of("FindFolder");
  ASSERT_EQ(find.size(), 1u);
  EXPECT_EQ(find[0]->args["kind"], 7);
  // The folder is looked up once, without asking the host to create it.
  EXPECT_EQ(find[0]->args["create"], 0);
  // Suites still held are subtracted; no other host object may be left over.
  EXPECT_EQ(host.ledger().CountAll() - host.ledger().Count(host::ObjectKind::Suite), 0u) << host.ledger().Summary();
}

// The name with its terminator fills at most the 256-byte buffer: one more
// character is refused rather than cut, and the dialog still gets it whole.
TEST_F(SettingsSaveTest, ANameOfAtMost255CharactersIsUsedAndALongerOneRefused) {
  const std::string base = host.Get<host::Folders>().settingsFolder();
  // Keeps the unsigned subtraction below from wrapping round.
  ASSERT_LT(base.size(), 200u);
  for (std::size_t nameLength : {std::size_t{255}, std::size_t{256}}) {
    for (bool wantWhole : {false, true}) {
      SCOPED_TRACE(std::to_string(nameLength) + (wantWhole ? " with the whole name" : ""));
      // The 20 is the backslash and the 19 characters of the file name. With a base of 50 and a
      // length of 255, 185 letters are added: 235 for the folder, 255 in all.
      std::string folder = base + std::string(nameLength - 20 - base.size(), 'd');
      host.Get<host::Folders>().SetSettingsFolder(folder);
      const std::string expected = folder + "\\FenwarpSettings.ini";
      ASSERT_EQ(expected.size(), nameLength);
      char name[fenwarp::kPathSize];
      // Filled with non-zero bytes, so a missing terminator or an untouched buffer shows up.
      std::memset(name, 'x', sizeof name);
      std::string whole = "not set";
      sdk::Err err = wantWhole ? fenwarp::SettingsFilePath(name, &whole) : fenwarp::SettingsFilePath(name);
      if (nameLength < sizeof name) {
        EXPECT_EQ(err, 0);
        EXPECT_EQ(std::string(name), expected);
      } else {
        EXPECT_EQ(err, sdk::kCantErr);
        EXPECT_EQ(name[0], '\0');
      }
      if (wantWhole) {
        EXPECT_EQ(whole, expected);
      }
      EXPECT_EQ(host.ledger().CountAll() - host.ledger().Count(host::ObjectKind::Suite), 0u)
          << host.ledger().Summary();
    }
  }
}

TEST_F(SettingsSaveTest, AFolderTheHostCannotGiveIsItsCodeWithNothingLeft) {
  // The first GetFullPath call fails with 77, an arbitrary code that must come back unchanged.
  host.faults().FailNth("AI File Path Suite:GetFullPath", 1, 77);
  char name[fenwarp::kPathSize];
  EXPECT_EQ(fenwarp::SettingsFilePath(name), 77);
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::FilePath), 0u) << "the folder's path is released";
}

TEST_F(SettingsSaveTest, WritesEveryValueInFullOverWhatWasThere) {
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // write permission is taken away.
  std::ofstream(file, std::ios::binary) << "[General]\r\nEmbAppType=1\r\nExportType=0\r\nOptimiseCurves=1\r\n";
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Values a hand-edited file can hold do not fit in 4 characters; cut to 4
  // they would read back as other numbers.
  globals.embAppType = 123456;
  globals.exportType = -1000;
  globals.optimiseCurves = false;
  fenwarp::SaveSettings(file.c_str());
  EXPECT_EQ(Read(), "[General]\r\nEmbAppType=123456\r\nExportType=-1000\r\nOptimiseCurves=0\r\n");
  // The save had to get past the read-only state, and it leaves the file writable by its owner.
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(SettingsSaveTest, SavedValuesComeBackAtTheNextLoad) {
  // Filled by position: after the two pointers come embAppType 8, exportType 2 and optimiseCurves
  // false.
  globals = {nullptr, nullptr, 8, 2, false, 0};
  fenwarp::SaveSettings(file.c_str());
  // Starts with an export type and a curve flag unlike the saved ones, so a load that read nothing
  // would fail.
  fenwarp::PluginGlobals loaded{nullptr, nullptr, 0, 0, true, 0};
  fenwarp::gGlobals = &loaded;
  fenwarp::LoadSettings();
  EXPECT_EQ(loaded.exportType, 2);
  EXPECT_FALSE(loaded.optimiseCurves);
  EXPECT_EQ(loaded.embAppType, 0) << "nothing is installed in this run";
  // Loading changed the target to 0 in memory only; the file still holds 8.
  EXPECT_EQ(Read(), "[General]\r\nEmbAppType=8\r\nExportType=2\r\nOptimiseCurves=0\r\n");
}

}  // namespace
}  // namespace fwtest
