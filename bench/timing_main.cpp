// Wall-clock and memory figures, on both builds (under Wine for Windows).
//
//   fenwarp_timing send N [MODULE]   one send of N selected objects through the
//                                    host's EMF writer, in this process alone:
//                                    "send N ms bytes-per-object drawing-bytes-per-object"
//   fenwarp_timing startup RUNS      load, start-up, shut-down and unload of the
//                                    plug-in and of the empty module, in pairs,
//                                    first start (no settings file) and normal start:
//                                    "startup KIND ratio-median ratio-p10 ratio-p90 module-ms empty-ms"
//
// Each send runs in a process of its own, so that its peak memory is its own;
// scripts/bench.sh runs the plug-in and the floor alternately and takes the
// floor's figures as the host's share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "bench/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int Send(int count, const std::string& module) {
  fwbench::Environment env(false);
  std::unique_ptr<fwbench::Case> send = fwbench::MakeCase("send/" + std::to_string(count), env, module);
  fwbench::Memory before = fwbench::ProcessMemory();
  send->Prepare();
  fwbench::Memory ready = fwbench::ProcessMemory();
  Clock::time_point start = Clock::now();
  send->Once();
  double ms = Ms(Clock::now() - start);
  fwbench::Memory after = fwbench::ProcessMemory();
  send->Finish();
  // What the send held at its height beyond the drawing already in memory.
  double perObject = (static_cast<double>(after.peak) - static_cast<double>(ready.now)) / count;
  double drawing = (static_cast<double>(ready.now) - static_cast<double>(before.now)) / count;
  std::printf("send %d %.3f %.1f %.1f\n", count, ms, perObject, drawing);
  return 0;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
}

// One load, start-up, shut-down and unload; the first start removes the file.
double StartOnce(fwbench::Environment& env, const std::string& module, bool first) {
  if (first) env.RemoveSettingsFile();
  else env.WriteSettingsFile();
  Clock::time_point start = Clock::now();
  {
    fwbench::Session session(env, module);
    fwbench::Require(session.Startup() == 0, "start-up failed");
    fwbench::Require(session.Shutdown() == 0, "shut-down failed");
  }
  return Ms(Clock::now() - start);
}

int Startup(int runs) {
  fwbench::Environment env(false);
  for (bool first : {true, false}) {
    std::vector<double> ratios, module, empty;
    // Alternating, with one pair first that is not counted (the file cache).
    for (int i = -1; i < runs; ++i) {
      double m = StartOnce(env, fwbench::Environment::ModulePath(), first);
      double e = StartOnce(env, fwbench::Environment::EmptyPath(), first);
      if (i < 0) continue;
      module.push_back(m);
      empty.push_back(e);
      ratios.push_back(m / e);
    }
    std::printf("startup %s %.3f %.3f %.3f %.3f %.3f\n", first ? "first" : "normal", Quantile(ratios, 0.5),
                Quantile(ratios, 0.1), Quantile(ratios, 0.9), Quantile(module, 0.5), Quantile(empty, 0.5));
  }
  env.WriteSettingsFile();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "send" && std::atoi(args[1].c_str()) >= 1)
    return Send(std::atoi(args[1].c_str()), args.size() == 3 ? args[2] : fwbench::Environment::ModulePath());
  if (args.size() == 2 && args[0] == "startup" && std::atoi(args[1].c_str()) >= 1)
    return Startup(std::atoi(args[1].c_str()));
  std::fprintf(stderr, "usage: fenwarp_timing send N [MODULE] | startup RUNS\n");
  return 2;
}
