// A fresh temporary folder for platform tests, named in the Windows form the
// plug-in builds (backslashes after the folder), plus the test's own view of
// the same files. Removed with everything in it at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "host/module_paths.h"

namespace fwtest {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() /
              ("fenwarp-platform-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder_, ignored);
  }

  // "relative" uses backslashes: Win("Images\\ai_export.emf").
  std::string Win(const std::string& relative) const { return folder_.string() + "\\" + relative; }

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

  std::filesystem::path folder_;
};

}  // namespace fwtest
