// Instruction counts: runs one case RUNS times for one module (the plug-in or
// the floor) in this process, under callgrind with collection on only around
// the measured message, so that the set-up and tear-down of each run are not
// counted. Outside valgrind the requests do nothing. bench/report.py
// separates the module's own instructions from the host's and the platform
// layer's by call context; with one module to a process, every PluginMain in
// the output is that module's.
//
//   valgrind --tool=callgrind --collect-atstart=no --separate-callers=N
//       fenwarp_icount CASE RUNS plugin|floor
//   fenwarp_icount --calls SELECTED [MODULE]   host calls of one send, by operation
#include <cstdio>
#include <cstdlib>
#include <string>

#include <valgrind/callgrind.h>

#include "bench/cases.h"

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--calls") {
    fwbench::Environment env;
    std::string module = argc == 4 ? argv[3] : fwbench::Environment::ModulePath();
    int total = 0;
    for (const auto& [op, n] : fwbench::HostCallsOfOneSend(env, module, std::atoi(argv[2]))) {
      std::printf("%s\t%d\n", op.c_str(), n);
      total += n;
    }
    std::printf("total\t%d\n", total);
    return 0;
  }
  std::string which = argc == 4 ? argv[3] : "";
  if (argc != 4 || (which != "plugin" && which != "floor")) {
    std::fprintf(stderr, "usage: %s CASE RUNS plugin|floor (CASE: update, first-start, start, send/N) | --calls N [MODULE]\n",
                 argv[0]);
    return 2;
  }
  long runs = std::strtol(argv[2], nullptr, 10);
  if (runs < 1) return std::fprintf(stderr, "RUNS must be at least 1\n"), 2;

  fwbench::Environment env;
  std::unique_ptr<fwbench::Case> c = fwbench::MakeCase(
      argv[1], env, which == "plugin" ? fwbench::Environment::ModulePath() : fwbench::Environment::FloorPath());
  if (!c) return std::fprintf(stderr, "no case %s\n", argv[1]), 2;
  // One run first, uncounted: lazy binding and first-use allocations of the
  // host would otherwise be counted once in the figures.
  for (long i = -1; i < runs; ++i) {
    c->Prepare();
    if (i >= 0) CALLGRIND_TOGGLE_COLLECT;
    c->Once();
    if (i >= 0) CALLGRIND_TOGGLE_COLLECT;
    c->Finish();
  }
  std::printf("%s %ld\n", argv[1], runs);
  return 0;
}
