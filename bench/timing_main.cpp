// Wall-clock and memory figures, on both builds (under Wine for Windows).
//
//   fenwarp_timing send N [MODULE]   one send of N selected objects through the
//                                    host's EMF writer, in this process alone:
//                                    "send N ms bytes-per-object drawing-bytes-per-object"
//   fenwarp_timing pairs CASE PAIRS  the measured message of CASE (first-start,
//                                    start, send/N) timed for the plug-in and the
//                                    floor in PAIRS pairs, each in a fresh host:
//                                    "pairs CASE PAIRS", then a line
//                                    "module-ms floor-ms FIRST" for each pair,
//                                    FIRST the one that ran first (module, floor)
//
// Each send runs in a process of its own, so that its peak memory is its own;
// scripts/bench.sh runs the plug-in and the floor alternately and takes the
// floor's figures as the host's share. A pair's ratio is the plug-in's time
// over the floor's; which of the two runs first alternates from pair to pair,
// so that whatever the first run leaves warm or cold for the second (caches,
// the file system, the stand-in application still ending) falls on both alike.
// The pairs are printed as they were taken: bench/report.py makes the
// figures and judges them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "bench/memory.h"

#ifdef _WIN32
#include <windows.h>
#endif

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

// The measured message alone; the fresh host before it and the shut-down
// after it are not timed.
double TimeOnce(fwbench::Case& c) {
  c.Prepare();
  Clock::time_point start = Clock::now();
  c.Once();
  double ms = Ms(Clock::now() - start);
  c.Finish();
  return ms;
}

int Pairs(const std::string& name, int pairs) {
  fwbench::Environment env;
  std::unique_ptr<fwbench::Case> module = fwbench::MakeCase(name, env, fwbench::Environment::ModulePath());
  std::unique_ptr<fwbench::Case> floor = fwbench::MakeCase(name, env, fwbench::Environment::FloorPath());
  fwbench::Require(module != nullptr, "no case " + name);
  std::printf("pairs %s %d\n", name.c_str(), pairs);
  // One pair first that is not counted: the first run of each pays for what
  // the process and the system set up once.
  for (int i = -1; i < pairs; ++i) {
    bool moduleFirst = i % 2 == 0;
    double m, f;
    if (moduleFirst) {
      m = TimeOnce(*module);
      f = TimeOnce(*floor);
    } else {
      f = TimeOnce(*floor);
      m = TimeOnce(*module);
    }
    if (i >= 0) std::printf("%.4f %.4f %s\n", m, f, moduleFirst ? "module" : "floor");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // A real host runs on a desktop that is long up. Under Wine the first
  // program of a session that draws starts the desktop process, and the
  // first EMF written waits for it: that wait would fall on whichever module
  // is timed first. Asking for the desktop window waits for it here.
  GetDesktopWindow();
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "send" && std::atoi(args[1].c_str()) >= 1)
    return Send(std::atoi(args[1].c_str()), args.size() == 3 ? args[2] : fwbench::Environment::ModulePath());
  if (args.size() == 3 && args[0] == "pairs" && std::atoi(args[2].c_str()) >= 1)
    return Pairs(args[1], std::atoi(args[2].c_str()));
  std::fprintf(stderr, "usage: fenwarp_timing send N [MODULE] | pairs CASE PAIRS\n");
  return 2;
}
