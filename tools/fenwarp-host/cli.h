// The command line of fenwarp-host. Exit codes: 0 all went well, 1 the module
// misbehaved or a check failed, 2 bad usage or a bad scenario file, 3 (Windows
// builds) the process crashed (crash_report.h).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace fwhost {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCrashed = 3;

// `args` holds the program name first, as argv does; a scenario named "-" is
// read from `in`.
int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);  // nothing on input

}  // namespace fwhost
