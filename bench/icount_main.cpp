// Instruction counts: runs one case N times under callgrind with collection
// switched on only around the measured work, so set-up and tear-down of each
// run are not counted. Outside valgrind the requests do nothing.
//
//   valgrind --tool=callgrind --collect-atstart=no fenwarp_icount CASE N
//   fenwarp_icount --calls SELECTED     host calls of one send, by operation
#include <cstdio>
#include <cstdlib>
#include <string>

#include <valgrind/callgrind.h>

#include "bench/cases.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--calls") {
    // The host calls of one send by operation, then their total.
    fwbench::Environment env;
    int total = 0;
    for (const auto& [op, n] : fwbench::HostCallsOfOneSend(env, std::atoi(argv[2]))) {
      std::printf("%s\t%d\n", op.c_str(), n);
      total += n;
    }
    std::printf("total\t%d\n", total);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CASE RUNS\ncases:", argv[0]);
    for (const auto& c : fwbench::Cases()) std::fprintf(stderr, " %s", c.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const fwbench::CaseInfo* info = fwbench::FindCase(argv[1]);
  if (info == nullptr) return std::fprintf(stderr, "no case %s\n", argv[1]), 2;
  long runs = std::strtol(argv[2], nullptr, 10);
  if (runs < 1) return std::fprintf(stderr, "RUNS must be at least 1\n"), 2;

  fwbench::Environment env;
  std::unique_ptr<fwbench::Case> c = info->make(env);
  // One run first, uncounted: lazy binding and first-use allocations of the
  // host would otherwise be charged to the case.
  c->Prepare();
  c->Once();
  c->Finish();
  for (long i = 0; i < runs; ++i) {
    c->Prepare();
    CALLGRIND_TOGGLE_COLLECT;
    c->Once();
    CALLGRIND_TOGGLE_COLLECT;
    c->Finish();
  }
  std::printf("%s %ld\n", info->name.c_str(), runs);
  return 0;
}
