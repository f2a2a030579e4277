// One run of a sweep in a process of its own. Each platform starts and
// watches that process its own way (host/posix/sweep_run.cpp forks;
// host/win32/sweep_run.cpp starts the program again, asked to play just that
// run); what they share is here.
#pragma once

#include <filesystem>
#include <string>

#include "host/sweep.h"

namespace host {

// Longest a single run may take before it counts as hung.
constexpr unsigned kRunSeconds = 60;

// Plays `run` with `arm` in a process of its own and answers its outcome; a
// crash, a sanitizer's report or a hang is a problem of the outcome.
RunOutcome PlayInOwnProcess(const std::string& name, const SweepRun& run, const FaultArm& arm);

// True in a process started to play a single run, which sweeps nothing
// itself: when the run is one of sweep `name` it is played here and the
// process ends without returning. False in the process that sweeps.
bool PlaysOneRunOnly(const std::string& name, const SweepRun& run);

// This process's id, to name its run folders.
unsigned long CurrentProcessId();

const Isolation& CurrentIsolation();

// The child sends the outcome as lines: the call count, the system calls
// seen (names, blank-separated), then one problem a
// line (line ends inside a problem become blanks).
std::string EncodeOutcome(const RunOutcome& outcome);
RunOutcome DecodeOutcome(const std::string& bytes);

// A folder of the run's own under the system's temporary folder (empty when
// none can be made); the child makes everything temporary in it, and it goes
// with everything in it once the child has ended.
std::filesystem::path MakeRunFolder();
void RemoveRunFolder(const std::filesystem::path& folder);

}  // namespace host
