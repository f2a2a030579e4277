// `fenwarp-host sweep SCENARIO.json`: the scenario once clean to count the
// host calls the module makes, then once per call k failing only call k, and
// once failing every call from k on, each run judged by the host's rules.
// With --system-calls the same over the module's system calls, each refused
// alone.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runner.h"
#include "scenario.h"

namespace fwhost {

// What the module told the user in a run: an alert, or the error report
// (asked for, even when the host then refused to show it). `excused` when
// the run refused the means of telling: a suite, or the error report's
// texts.
struct Told {
  bool told = false;
  bool excused = false;
};

// A faulted run held against the clean one, by what the user sees; appends
// what is wrong to `problems`. A run whose messages all answered as in the
// clean run, or 0, must have had its whole effect: the settings file as the
// clean run leaves it, the same programs started with the same command
// lines, each on a readable hand-over file with the clean run's path count.
// From the first message that answered another code on, the run failed: the
// settings file is as it was before that message or as the clean run leaves
// it, the user was told (an alert or the error report), and when that
// message was a send, it started nothing.
void JudgeEffect(const Scenario& scenario, const RunResult& clean, const RunResult& run, const Told& told,
                 std::vector<std::string>* problems);

// What a sweep fails in turn: the module's host calls (each alone, and every
// call from it on), or its system calls (each alone).
enum class SweepTarget { kHostCalls, kSystemCalls };

// The options of one faulted run of a sweep, given the clean run (which must
// outlive them): the arm, no expectations of the scenario, and a wait for as
// many starts as the clean run made when every message answered as there.
RunOptions FaultedRunOptions(const RunOptions& options, const RunResult& clean, const host::FaultArm& arm);

// Prints the report; answers the number of findings.
std::size_t SweepScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out,
                          SweepTarget target = SweepTarget::kHostCalls, std::ostream* progress = nullptr);

}  // namespace fwhost
