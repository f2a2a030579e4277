// The settings fuzzer's corpus and every crash it found, replayed through the
// fuzzer's own entry point on the normal builds (on win32 against the real
// profile functions): no crash, nothing past a buffer, and every value read
// is what the profile rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings_target.h"

namespace {

namespace fs = std::filesystem;

TEST(SettingsReplay, EveryCorpusFileReadsByTheRules) {
  std::vector<fs::path> files;
  for (const char* dir : {"", "../crashes"}) {
    fs::path p = fs::path(FENWARP_SETTINGS_CORPUS) / dir;
    if (!fs::is_directory(p)) continue;
    for (const auto& entry : fs::directory_iterator(p))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 5u) << "the corpus is missing";
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& p :
         fwfuzz::CheckSettingsFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
      ADD_FAILURE() << file.filename().string() << ": " << p;
  }
  fwfuzz::EndSettingsChecks();
}

}  // namespace
