// Wall-clock figures: every case of cases.cpp as a Google Benchmark.
#include <benchmark/benchmark.h>

#include "bench/cases.h"

// Registers one benchmark per case and then runs those the command line selects; env lives in main
// because the registered lambdas hold it by reference and run only later, inside
// RunSpecifiedBenchmarks.
int main(int argc, char** argv) {
  fwbench::Environment env;
  for (const fwbench::CaseInfo& info : fwbench::Cases()) {
    benchmark::RegisterBenchmark(info.name.c_str(), [&env, &info](benchmark::State& state) {
      std::unique_ptr<fwbench::Case> c = info.make(env);
      for (auto _ : state) {
        // With untimedSetup, the clock stops around Prepare and Finish on each iteration;
        // otherwise the loop runs Once alone.
        if (info.untimedSetup) {
          state.PauseTiming();
          c->Prepare();
          state.ResumeTiming();
        }
        c->Once();
        if (info.untimedSetup) {
          state.PauseTiming();
          c->Finish();
          state.ResumeTiming();
        }
      }
    });
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
