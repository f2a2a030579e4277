// The command line of fenwarp-host. Exit codes: 0 all went well, 1 the module
// misbehaved or a check failed, 2 bad usage or a bad scenario file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fwhost {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// `args` holds the program name first, as argv does.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fwhost
