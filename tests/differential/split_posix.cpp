// On Linux the arguments are what the process start hands to posix_spawn: the
// one splitter both the module and the host use.
#include "sdk/command_line.h"
#include "tests/differential/probe.h"

namespace fwprobe {

std::vector<std::vector<std::string>> SplitLines(const std::vector<std::string>& lines, const std::string&) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines) out.push_back(sdk::SplitCommandLine(line));
  return out;
}

int EchoArguments(int, char**) { return 2; }

}  // namespace fwprobe
