// fenwarp-host: runs the plug-in module without the real host.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "crash_report.h"

int main(int argc, char** argv) {
  fwhost::InstallCrashReport();
  std::vector<std::string> args(argv, argv + argc);
  return fwhost::Main(args, std::cin, std::cout, std::cerr);
}
