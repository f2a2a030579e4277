// File checks on paths in the Windows form the send command builds. The
// read-only attribute is read back from the file itself, never inferred from
// a refused write (root may write read-only files).
#include <string>

#include "plugin/platform/platform.h"
#include "tests/unit/platform_fixture.h"

namespace {

namespace platform = fenwarp::platform;
using PlatformFiles = fwtest::PlatformTest;

// The same path answers 3 while its Images folder is missing and 2 once the folder is there but
// the file is not, so creating the folder between the checks is what tells the two codes apart.
TEST_F(PlatformFiles, MissingFileOrFolderGiveTheirWindowsCodes) {
  std::string file = Win("Images\\ai_export.emf");
  EXPECT_FALSE(platform::FileExists(file.c_str()));
  EXPECT_EQ(platform::LastError(), 3u) << "the Images folder is missing too";
  std::filesystem::create_directories(Local(Win("Images")));
  EXPECT_FALSE(platform::FileExists(file.c_str()));
  EXPECT_EQ(platform::LastError(), 2u);
  // A missing file fails this test with 2, which keeps it apart from the 5 that a read-only file
  // gives.
  EXPECT_FALSE(platform::FileIsReadWrite(file.c_str()));
  EXPECT_EQ(platform::LastError(), 2u);
}

TEST_F(PlatformFiles, WritableFilePassesBothTests) {
  std::string file = Win("Images\\ai_export.emf");
  WriteFile(file, "emf");
  EXPECT_TRUE(platform::FileExists(file.c_str()));
  EXPECT_TRUE(platform::FileIsReadWrite(file.c_str()));
}

TEST_F(PlatformFiles, ReadOnlyFileFailsUntilTheAttributeIsCleared) {
  std::string file = Win("Images\\ai_export.emf");
  WriteFile(file, "emf");
  MakeReadOnly(file);
  // Confirms the setup through the test's own view; if the file were still writable, the refusals
  // below would mean nothing.
  ASSERT_FALSE(OwnerMayWrite(file));
  EXPECT_TRUE(platform::FileExists(file.c_str()));
  EXPECT_FALSE(platform::FileIsReadWrite(file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);

  platform::ClearReadOnly(file.c_str());
  EXPECT_TRUE(OwnerMayWrite(file));
  EXPECT_TRUE(platform::FileIsReadWrite(file.c_str()));
  EXPECT_EQ(ReadFile(file), "emf");
  platform::ClearReadOnly(file.c_str());  // already writable: nothing changes
  EXPECT_TRUE(OwnerMayWrite(file));
}

// FileExists answers true for a folder as well, so it alone does not prove that there is a file to
// write. The read-write test is the one that refuses, with 5.
TEST_F(PlatformFiles, FolderWhereTheFileShouldBeIsNotWritableFile) {
  std::string file = Win("Images\\ai_export.emf");
  std::filesystem::create_directories(Local(file));
  EXPECT_TRUE(platform::FileExists(file.c_str()));
  EXPECT_FALSE(platform::FileIsReadWrite(file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);
}

// What Windows deletes, and what it refuses with which code.
TEST_F(PlatformFiles, RemoveFileDeletesOnlyAWritableFile) {
  // One path goes through its states in order: no folder (3), no file (2), read-only file (5),
  // writable file (deleted), and last a folder of that name (5).
  std::string file = Win("Images\\FenwarpSettings.ini");
  EXPECT_FALSE(platform::RemoveFile(file.c_str()));
  EXPECT_EQ(platform::LastError(), 3u) << "its folder is missing";
  std::filesystem::create_directories(Local(Win("Images")));
  EXPECT_FALSE(platform::RemoveFile(file.c_str()));
  EXPECT_EQ(platform::LastError(), 2u);

  WriteFile(file, "[General]\r\n");
  MakeReadOnly(file);
  EXPECT_FALSE(platform::RemoveFile(file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);
  EXPECT_EQ(ReadFile(file), "[General]\r\n");
  platform::ClearReadOnly(file.c_str());
  EXPECT_TRUE(platform::RemoveFile(file.c_str()));
  EXPECT_FALSE(platform::FileExists(file.c_str()));

  // The folder can take this name only because the file was deleted just above.
  std::filesystem::create_directories(Local(file));
  EXPECT_FALSE(platform::RemoveFile(file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);
  EXPECT_TRUE(platform::FileExists(file.c_str()));
}

// LastError tells something only right after a call that returned false. The file sits directly in
// the scratch folder, so the code kept is 2 and not 3.
TEST_F(PlatformFiles, LastErrorKeepsTheLastFailure) {
  std::string file = Win("ai_export.emf");
  EXPECT_FALSE(platform::FileExists(file.c_str()));
  WriteFile(file, "emf");
  EXPECT_TRUE(platform::FileExists(file.c_str()));
  EXPECT_EQ(platform::LastError(), 2u) << "a success does not clear the last failure";
}

}  // namespace
