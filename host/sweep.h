// The fault sweep: run something once to count the host calls the module
// makes, then run it again failing call k, for every k — once failing only
// call k, once failing every call from k on — and hold each run to the rules
// of a well-behaved plug-in: no crash, no exception across the entry point, no
// contract misuse, the failure's code (or a code it is known to become)
// reaching the host or the failure swallowed where that is the behaviour, and
// nothing left alive in the ledger beyond what the run allows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// How one run is to fail.
struct FaultArm {
  enum Mode { None, OnlyCall, FromCall } mode = None;
  std::uint64_t k = 0;
  std::int32_t code = 0;
};

// What one run did, for the sweep to judge.
struct RunOutcome {
  std::uint64_t calls = 0;           // injectable host calls the module made
  std::vector<std::string> problems; // anything the run itself found wrong
};

// Sets up a fresh Host, arms `arm` on its faults, plays the run, and reports.
using SweepRun = std::function<RunOutcome(const FaultArm& arm)>;

struct SweepFinding {
  FaultArm arm;
  std::string problem;
};

struct SweepReport {
  std::string name;
  std::uint64_t calls = 0;  // in the clean run
  std::uint64_t runs = 0;
  std::vector<SweepFinding> findings;
};

SweepReport Sweep(const std::string& name, const SweepRun& run, std::int32_t code);

}  // namespace host
