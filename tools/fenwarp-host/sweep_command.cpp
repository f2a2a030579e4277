#include "sweep_command.h"

#include "host/sweep.h"
#include "sdk/codes.h"

namespace fwhost {
namespace {

// The one code every injected failure carries, so that an answer carrying it
// can only have come from the failure.
constexpr sdk::Err kInjected = sdk::FourCC("Inj!");

// The size of the module's globals record, as the host saw it allocated at
// start-up: one block of it may stay while no shut-down has succeeded.
std::size_t GlobalsBlockSize(host::Host& h) {
  for (const host::CallRecord* r : h.transcript().Of("SP Basic Suite:AllocateBlock"))
    if (r->result == 0 && r->args.contains("size")) return r->args["size"].get<std::size_t>();
  return 0;
}

}  // namespace

std::size_t SweepScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out) {
  host::RunRules rules;
  // Answers the clean run gives by design are not failures of the sweep.
  for (const Step& step : scenario.steps)
    if (step.expect && *step.expect != 0) rules.cleanCodes.push_back(*step.expect);

  host::SweepRun run = [&](const host::FaultArm& arm) {
    host::RunOutcome outcome;
    RunOptions o = options;
    o.arm = arm;
    o.checkExpectations = arm.mode == host::FaultArm::None;
    if (arm.mode != host::FaultArm::None) o.receiptTimeoutMs = 2000;
    o.workdir.clear();  // every run in a sandbox of its own
    o.keepWorkdir = false;
    o.transcriptPath.clear();
    host::Baseline baseline;
    o.onReady = [&](host::Host& h) { baseline = host::TakeBaseline(h); };
    o.onDone = [&](host::Host& h) {
      outcome.calls = h.faults().CallsSeen();
      rules.globalsBytes = GlobalsBlockSize(h);
      host::Judge(h, arm, rules, baseline, &outcome);
    };
    RunResult result = RunScenario(scenario, o);
    for (const std::string& p : result.problems) outcome.problems.push_back(p);
    return outcome;
  };
  host::SweepReport report = host::Sweep(scenario.path, run, kInjected);
  out << host::FormatReport(report);
  return report.findings.size();
}

}  // namespace fwhost
