// A module named by a bare file name or a relative path is the file of that
// name in, or below, the current folder, on both builds: a host started in
// its plug-ins folder finds "Fenwarp.aip" there.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "host/module.h"

namespace {

namespace fs = std::filesystem;

class ModulePath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    folder_ = fs::temp_directory_path() / ("fenwarp-module-" + std::to_string(seed()));
    fs::create_directories(folder_ / "plugins");
    fs::copy_file(host::Module::DefaultPath(), folder_ / "plugins" / "Fenwarp.aip");
    previous_ = fs::current_path();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_, previous_;
};

TEST_F(ModulePath, BareAndRelativeNamesAreFilesOfTheCurrentFolder) {
  const struct {
    const char* from;  // the current folder, below the temporary one
    const char* name;
  } cases[] = {{"plugins", "Fenwarp.aip"}, {"", "plugins/Fenwarp.aip"}, {"plugins", "./Fenwarp.aip"}};
  for (const auto& c : cases) {
    fs::current_path(folder_ / c.from);
    host::Module module;
    std::string error;
    EXPECT_TRUE(module.Load(c.name, &error)) << c.name << " from '" << c.from << "': " << error;
    EXPECT_NE(module.entry(), nullptr) << c.name;
  }
}

TEST_F(ModulePath, MissingFileIsAnError) {
  fs::current_path(folder_);
  host::Module module;
  std::string error;
  EXPECT_FALSE(module.Load("Fenwarp.aip", &error)) << "no Fenwarp.aip in this folder";
  EXPECT_FALSE(error.empty());
}

}  // namespace
