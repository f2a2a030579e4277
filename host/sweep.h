// The fault sweep: run something once to count the host calls the module
// makes, then run it again failing call k, for every k — once failing only
// call k, once failing every call from k on — and hold each run to the rules
// of a well-behaved plug-in: no crash, no exception across the entry point, no
// contract misuse, the failure's code (or a code it is known to become)
// reaching the host or the failure swallowed where that is the behaviour, and
// nothing left alive in the ledger beyond what the run allows. The same
// sweep over the module's system calls (SweepSystemCalls) refuses each of
// those alone, and holds each run to the same rules.
//
// Every run is played in a child process of its own (a fork on native; on
// win32 the program started again, asked to play just that run), so that a
// crash, an abort, a sanitizer's report or a hang becomes a finding with the
// k that reproduces it instead of taking the sweep down. Each child has a
// temporary folder of its own that goes when it ends, however it ends, and
// after a child that did not end cleanly the registry keys it may have
// written are put back as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "sdk/abi.h"

namespace host {

// How one run is to fail.
struct FaultArm {
  enum Mode { None, OnlyCall, FromCall } mode = None;
  std::uint64_t k = 0;
  std::int32_t code = 0;
  // What k counts: the module's host calls, or its system calls
  // (host/system_calls.h), which are refused only one at a time (OnlyCall),
  // each with the code that call fails with; `code` is then unused. A clean
  // run of a system-call sweep watches them too, to count and name them.
  enum Target { HostCalls, SystemCalls } target = HostCalls;
};

// "clean", "only call 12", "every call from 12" or "only system call 3".
std::string Describe(const FaultArm& arm);
// Puts the arm's rule on `faults`, and starts watching the module's system
// calls when the arm's target is those.
void Arm(Faults& faults, const FaultArm& arm);
// The calls the arm's k counts that the module has made since Arm.
std::uint64_t CallsCounted(const Faults& faults, const FaultArm& arm);

// What one run did, for the sweep to judge.
struct RunOutcome {
  std::uint64_t calls = 0;           // injectable host calls (or system calls) the module made
  std::vector<std::string> systemCalls;  // in a system-call sweep: the calls, by name, in order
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
  FaultArm::Target target = FaultArm::HostCalls;
  std::uint64_t calls = 0;  // in the clean run
  std::vector<std::string> systemCalls;  // a system-call sweep's clean run's calls, by name
  std::uint64_t runs = 0;
  std::vector<SweepFinding> findings;
};

// Told after each run how many of how many are done (the total is known
// from the first, clean run on).
using SweepProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Plays the clean run, then 2 runs for each of its calls. A clean run that
// finds problems is reported as findings of the arm "clean", and the sweep
// goes on with its count.
SweepReport Sweep(const std::string& name, const SweepRun& run, std::int32_t code,
                  const SweepProgress& progress = nullptr);

// The same over the module's system calls: the clean run names them, then
// one run refuses each in turn, with the code that call fails with.
SweepReport SweepSystemCalls(const std::string& name, const SweepRun& run,
                             const SweepProgress& progress = nullptr);

// One run on its own, in a child process like a sweep's runs: a crash,
// sanitizer report or hang becomes a problem of the outcome. `what` names
// the run; on win32 it is how the child finds it again.
RunOutcome PlayIsolated(const std::string& what, const SweepRun& run, const FaultArm& arm);

// How runs are isolated in this program.
struct Isolation {
  // Trees under HKEY_CURRENT_USER ("Software\\Vendor") a run may write to:
  // put back as they were after a run whose process did not end cleanly
  // (win32; on native the registry is a file in the run's folder).
  std::vector<std::string> registryTrees;
  // Win32: arguments added to the program's own command line for a child,
  // e.g. a test filter that runs only the current test again.
  std::function<std::string()> childArguments;
};
void SetIsolation(Isolation isolation);

// One line per report: "name: N calls, R runs, F findings" ("N system
// calls" and their names for a system-call sweep), then each finding with the
// arm that reproduces it.
std::string FormatReport(const SweepReport& report);

// ---- Judging a run ----------------------------------------------------------
//
// The rules every run is held to, for SweepRun implementations: call Baseline
// after setting up the host and before the first message, and Judge after the
// last one.

// What a run may leave behind beyond the host's own state before the run.
struct RunRules {
  // Size of the module's globals record: one block of this size may stay
  // while the module has not been shut down.
  std::size_t globalsBytes = 0;
  // Codes a message may answer in the clean run besides 0 (a run that fails
  // by design).
  std::vector<sdk::Err> cleanCodes;
  // Codes a failure may honestly become besides the injected code itself,
  // 'CANT', 'PARM', '!MEM' and system error numbers (2..15999).
  std::vector<sdk::Err> honestCodes;
};

struct Baseline {
  std::vector<Ledger::Entry> live;
};
Baseline TakeBaseline(const Host& host);

// Appends to `out` every broken rule: a misuse the host saw (an exception
// across the entry point is one), a message code that the failure cannot
// honestly be, an unload or reload that did not answer 0, and every object
// alive in the ledger that was not alive at `baseline` and does not stay by
// design (the globals record before shut-down, an object whose release or
// close the host refused, suites held after a refused release, a document
// the module opened in a run that refused every call from some point on).
// Sets out->calls.
void Judge(Host& host, const FaultArm& arm, const RunRules& rules, const Baseline& baseline, RunOutcome* out);

}  // namespace host
