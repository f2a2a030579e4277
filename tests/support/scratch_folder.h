// A fresh folder of a test's (or a run's) own in the temporary folder,
// removed with everything in it when it goes, read-only files included.
// Its name holds a blank, the process's id and a random number, so that paths
// with blanks are the ordinary case and two runs of one test at once never
// share (and delete) each other's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fwtest {

class ScratchFolder {
 public:
  // "fenwarp <label> <process>-<random>".
  explicit ScratchFolder(const std::string& label) {
    namespace fs = std::filesystem;
    static std::random_device random;
    #if defined(_WIN32)
    const std::string process = std::to_string(_getpid());
#else
    const std::string process = std::to_string(getpid());
#endif
    do path_ = fs::temp_directory_path() / ("fenwarp " + label + " " + process + "-" + std::to_string(random() % 1000000u));
    while (!fs::create_directory(path_));
  }
  ~ScratchFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A test may leave files or folders it made read-only.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string In(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A test with a scratch folder of its own, `root`.
class ScratchTest : public ::testing::Test {
 protected:
  explicit ScratchTest(const std::string& label) : scratch_(label), root(scratch_.path()) {}

 private:
  ScratchFolder scratch_;

 protected:
  const std::filesystem::path root;
};

}  // namespace fwtest
