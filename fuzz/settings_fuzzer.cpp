// libFuzzer driver: any bytes as the settings file. A disagreement with the
// profile rules is a crash, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "settings_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems = fwfuzz::CheckSettingsFile(data, size);
  for (const std::string& p : problems) std::fprintf(stderr, "settings fuzz: %s\n", p.c_str());
  if (!problems.empty()) std::abort();
  return 0;
}
