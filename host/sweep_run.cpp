// What both platforms' run processes share: the run's folder and the outcome
// as the child sends it back.
#include "host/sweep_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace host {
namespace {

namespace fs = std::filesystem;

// The function-local static is built on first use, so SetIsolation works even when called during
// another file's static initialization.
Isolation& TheIsolation() {
  static Isolation isolation;
  return isolation;
}

}  // namespace

void SetIsolation(Isolation isolation) { TheIsolation() = std::move(isolation); }
const Isolation& CurrentIsolation() { return TheIsolation(); }

RunOutcome PlayIsolated(const std::string& what, const SweepRun& run, const FaultArm& arm) {
  return PlayInOwnProcess(what, run, arm);
}

// Position gives each line its meaning: the count first, then the names, then the problems. The
// names line is written even when there are none, otherwise DecodeOutcome would take the first
// problem for names.
std::string EncodeOutcome(const RunOutcome& outcome) {
  std::string out = std::to_string(outcome.calls) + "\n";
  for (const std::string& name : outcome.systemCalls) out += name + " ";
  out += "\n";
  for (std::string p : outcome.problems) {
    // p is a copy, so the caller's outcome keeps its line ends; one left in here would decode as
    // two problems.
    std::replace(p.begin(), p.end(), '\n', ' ');
    out += p + "\n";
  }
  return out;
}

// Lines that never arrived leave their defaults, so empty input decodes to 0 calls, no names and
// no problems.
RunOutcome DecodeOutcome(const std::string& bytes) {
  RunOutcome outcome;
  std::istringstream in(bytes);
  std::string line;
  if (std::getline(in, line)) outcome.calls = std::strtoull(line.c_str(), nullptr, 10);
  if (std::getline(in, line)) {
    std::istringstream names(line);
    for (std::string name; names >> name;) outcome.systemCalls.push_back(name);
  }
  while (std::getline(in, line)) outcome.problems.push_back(line);
  return outcome;
}

fs::path MakeRunFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = fs::current_path(ec);
  static unsigned counter = 0;
  const unsigned long pid = CurrentProcessId();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = base / ("fenwarp-run-" + std::to_string(pid) + "-" + std::to_string(++counter));
    // create_directory answers false without an error when the folder already exists, so a
    // leftover from an earlier process with the same id just moves on to the next number: 42-1,
    // then 42-2.
    if (fs::create_directory(candidate, ec)) return candidate;
  }
  return {};
}

void RemoveRunFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // An application the run started may still hold a file for a moment.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Write permission is added first because Windows will not delete a read-only file. With 100
    // attempts 20 ms apart, the waiting totals about two seconds before the folder is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
    if (!fs::exists(folder, ec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace host
