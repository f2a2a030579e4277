// A module named by a bare file name or a relative path is the file of that
// name in, or below, the current folder, on both builds: a host started in
// its plug-ins folder finds "Fenwarp.aip" there.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/module.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class ModulePath : public fwtest::ScratchTest {
 protected:
  ModulePath() : ScratchTest("module") {}
  void SetUp() override {
    fs::create_directories(root / "plugins");
    fs::copy_file(host::Module::DefaultPath(), root / "plugins" / "Fenwarp.aip");
    previous_ = fs::current_path();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  fs::path previous_;
};

TEST_F(ModulePath, BareAndRelativeNamesAreFilesOfTheCurrentFolder) {
  const struct {
    const char* from;  // the current folder, below the temporary one
    const char* name;
  } cases[] = {{"plugins", "Fenwarp.aip"}, {"", "plugins/Fenwarp.aip"}, {"plugins", "./Fenwarp.aip"}};
  for (const auto& c : cases) {
    fs::current_path(root / c.from);
    host::Module module;
    std::string error;
    EXPECT_TRUE(module.Load(c.name, &error)) << c.name << " from '" << c.from << "': " << error;
    EXPECT_NE(module.entry(), nullptr) << c.name;
  }
}

TEST_F(ModulePath, MissingFileIsAnError) {
  fs::current_path(root);
  host::Module module;
  std::string error;
  EXPECT_FALSE(module.Load("Fenwarp.aip", &error)) << "no Fenwarp.aip in this folder";
  EXPECT_FALSE(error.empty());
}

}  // namespace
