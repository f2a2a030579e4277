// A scratch folder for platform tests, its files named in the Windows form the
// plug-in builds (backslashes after the folder), plus the test's own view of
// the same files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/module_paths.h"
#include "support/scratch_folder.h"

namespace fwtest {

class PlatformTest : public ScratchTest {
 protected:
  PlatformTest() : ScratchTest("platform") {}

  // "relative" uses backslashes: Win("Images\\ai_export.emf").
  std::string Win(const std::string& relative) const { return root.string() + "\\" + relative; }

  // The same file as the test itself opens it.
  static std::filesystem::path Local(const std::string& windowsPath) { return host::RealFilePath(windowsPath); }

  static void WriteFile(const std::string& windowsPath, const std::string& bytes) {
    std::filesystem::create_directories(Local(windowsPath).parent_path());
    std::ofstream(Local(windowsPath), std::ios::binary | std::ios::trunc) << bytes;
  }

  static std::string ReadFile(const std::string& windowsPath) {
    std::ifstream in(Local(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void MakeReadOnly(const std::string& windowsPath) {
    std::filesystem::permissions(Local(windowsPath),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }

  static bool OwnerMayWrite(const std::string& windowsPath) {
    auto perms = std::filesystem::status(Local(windowsPath)).permissions();
    return (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
  }
};

}  // namespace fwtest
