#include "sweep_command.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

#include "host/embroidery_apps.h"
#include "host/standin.h"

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

Told WhatWasTold(host::Host& h) {
  Told t;
  for (const host::CallRecord& r : h.transcript().Records()) {
    if (r.kind != "call") continue;
    if (r.op == "MessageAlert" || r.op == "ErrorAlert") t.told = true;
    if (r.op == "Modal" && r.args.value("name", std::string()) == "Error Dialog") t.told = true;
    // A refused acquisition leaves the message without the suites it would
    // tell the user through.
    if (r.injected && (r.op == "AcquireSuite" || r.op == "GetIndexString")) t.excused = true;
  }
  return t;
}

constexpr const char* kSendItem = "choose 'Send to Emb Application'";

std::string StepText(const StepOutcome& s) { return s.place + " (" + s.what + ")"; }

// The hand-over files the started applications saw: present, a readable
// EMF, and how many paths it holds (-1 when not readable).
std::vector<long> EmfPaths(const RunResult& r) {
  std::vector<long> paths;
  for (const InstalledApp& app : r.apps)
    for (const nlohmann::json& receipt : app.receipts) {
      const nlohmann::json emf = receipt.value("emf", nlohmann::json::object());
      bool readable = emf.value("exists", false) && !emf.contains("error") && emf.contains("paths");
      paths.push_back(readable ? emf["paths"].get<long>() : -1);
    }
  return paths;
}

// The command lines started, with the run's own work folder as "{workdir}"
// (every run has a folder of its own).
std::vector<std::string> Started(const RunResult& r) {
  std::vector<std::string> lines;
  for (const InstalledApp& app : r.apps)
    for (const nlohmann::json& receipt : app.receipts) {
      std::string line = host::ReceiptCommandLine(receipt);
      for (std::size_t at = line.find(r.workdir); !r.workdir.empty() && at != std::string::npos;
           at = line.find(r.workdir, at))
        line.replace(at, r.workdir.size(), "{workdir}");
      lines.push_back(line);
    }
  return lines;
}

// The top-level step a place ("steps[2].nested[0]") belongs to.
std::size_t TopStep(const std::string& place) {
  return static_cast<std::size_t>(std::strtoul(place.c_str() + std::min<std::size_t>(place.size(), 6), nullptr, 10));
}

std::string Text(const std::optional<std::string>& settings) {
  return settings ? nlohmann::json(*settings).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  : std::string("none");
}

std::string List(const std::vector<std::string>& lines) {
  return nlohmann::json(lines).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JudgeEffect(const Scenario& s, const RunResult& clean, const RunResult& run, const Told& told,
                 std::vector<std::string>* problems) {
  std::map<std::string, Code> cleanAnswers;
  for (const StepOutcome& step : clean.steps) cleanAnswers[step.place] = step.result;
  const StepOutcome* diverged = nullptr;
  bool sendBefore = false;
  for (const StepOutcome& step : run.steps) {
    auto it = cleanAnswers.find(step.place);
    // A message that answered 0 is held to the clean run's effect.
    if (it != cleanAnswers.end() && (it->second == step.result || step.result == 0)) {
      sendBefore = sendBefore || step.what == kSendItem;
      continue;
    }
    diverged = &step;
    break;
  }
  if (diverged == nullptr && run.steps.size() < clean.steps.size()) {
    problems->push_back("a step of the clean run was not played");
    return;
  }
  const std::vector<std::string> started = Started(run), cleanStarted = Started(clean);
  if (diverged == nullptr) {
    const std::string answered = "answered as the clean run or 0, but ";
    if (run.settingsText != clean.settingsText)
      problems->push_back(answered + "left the settings file as " + Text(run.settingsText) + ", not " +
                          Text(clean.settingsText));
    if (started != cleanStarted)
      problems->push_back(answered + "started " + List(started) + ", not " + List(cleanStarted));
    else if (EmfPaths(run) != EmfPaths(clean))
      problems->push_back(answered + "the started application did not find the clean run's EMF (paths " +
                          nlohmann::json(EmfPaths(run)).dump() + ", not " + nlohmann::json(EmfPaths(clean)).dump() +
                          ")");
    return;
  }
  const std::string where = StepText(*diverged);
  // As it was before the message that failed, or as that message leaves it
  // in the clean run (or as the whole clean run does).
  std::size_t top = TopStep(diverged->place);
  std::optional<std::string> before = top < run.settingsBeforeStep.size() ? run.settingsBeforeStep[top] : s.settingsFile;
  std::optional<std::string> cleanAfter =
      top + 1 < clean.settingsBeforeStep.size() ? clean.settingsBeforeStep[top + 1] : clean.settingsText;
  if (run.settingsText != before && run.settingsText != cleanAfter && run.settingsText != clean.settingsText)
    problems->push_back(where + " answered " + CodeText(diverged->result) + " and left the settings file as " +
                        Text(run.settingsText) + ": neither as it was (" + Text(before) +
                        ") nor as the clean run leaves it (" + Text(cleanAfter) + ")");
  if (!told.told && !told.excused)
    problems->push_back(where + " answered " + CodeText(diverged->result) +
                        " and the user saw neither an alert nor the error report");
  // Starts of sends that answered as in the clean run stay theirs.
  if (diverged->what == kSendItem) {
    std::size_t allowed = 0;
    if (sendBefore) allowed = cleanStarted.size();
    if (started.size() > allowed)
      problems->push_back(where + " answered " + CodeText(diverged->result) + " but started " + List(started));
  }
}

RunOptions FaultedRunOptions(const RunOptions& options, const RunResult& clean, const host::FaultArm& arm) {
  RunOptions o = options;
  o.arm = arm;
  o.checkExpectations = arm.mode == host::FaultArm::None;
  // A started application gets as long as in a plain run: the wait ends as
  // soon as nothing the run started is still running, so a run that started
  // nothing costs no time, and a slow start on a loaded machine is not taken
  // for no start.
  if (arm.mode != host::FaultArm::None) {
    // Sends that answered as in the clean run started what it started.
    o.startsToWaitFor = [&](const std::vector<StepOutcome>& steps) -> std::size_t {
      std::map<std::string, Code> answers;
      for (const StepOutcome& step : steps) answers[step.place] = step.result;
      for (const StepOutcome& step : clean.steps) {
        auto it = answers.find(step.place);
        if (it == answers.end() || it->second != step.result) return 0;
      }
      return Started(clean).size();
    };
  }
  return o;
}

std::size_t SweepScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out,
                          SweepTarget target, std::ostream* progress) {
  host::RunRules rules;
  // Answers the clean run gives by design are not failures of the sweep.
  for (const Step& step : scenario.steps)
    if (step.expect && *step.expect != 0) rules.cleanCodes.push_back(*step.expect);

  // The clean run's effect, the yardstick of every faulted run. Played here
  // once, before the sweep's children are made, so that they all have it.
  RunOptions cleanOptions = options;
  cleanOptions.workdir.clear();
  cleanOptions.keepWorkdir = false;
  cleanOptions.transcriptPath.clear();
  cleanOptions.transcriptOut = nullptr;
  const RunResult clean = RunScenario(scenario, cleanOptions);

  // The trees of the applications' vendors, and those of the keys the
  // scenario writes itself.
  host::Isolation isolation;
  isolation.registryTrees = host::EmbroideryVendorTrees();
  for (const RegistryValue& v : scenario.registry) {
    std::string tree(host::VendorTree(v.key));
    if (std::find(isolation.registryTrees.begin(), isolation.registryTrees.end(), tree) == isolation.registryTrees.end())
      isolation.registryTrees.push_back(tree);
  }
  host::SetIsolation(isolation);

  host::SweepRun run = [&](const host::FaultArm& arm) {
    host::RunOutcome outcome;
    RunOptions o = FaultedRunOptions(options, clean, arm);
    o.workdir.clear();  // every run in a sandbox of its own
    o.keepWorkdir = false;
    o.transcriptPath.clear();
    o.transcriptOut = nullptr;
    host::Baseline baseline;
    Told told;
    o.onReady = [&](host::Host& h) { baseline = host::TakeBaseline(h); };
    o.onDone = [&](host::Host& h) {
      outcome.calls = h.faults().CallsSeen();
      rules.globalsBytes = GlobalsBlockSize(h);
      host::Judge(h, arm, rules, baseline, &outcome);
      told = WhatWasTold(h);
    };
    RunResult result = RunScenario(scenario, o);
    for (const std::string& p : result.problems) outcome.problems.push_back(p);
    if (arm.mode != host::FaultArm::None && !result.badScenario) JudgeEffect(scenario, clean, result, told, &outcome.problems);
    return outcome;
  };
  // A sweep takes from seconds to minutes: a line at most once a second, and
  // the last one, say how far it is.
  auto last = std::chrono::steady_clock::now();
  host::SweepProgress told = [&](std::uint64_t done, std::uint64_t total) {
    auto now = std::chrono::steady_clock::now();
    if (done < total && now - last < std::chrono::seconds(1)) return;
    last = now;
    *progress << "sweep: " << done << " of " << total << " runs done" << std::endl;
  };
  host::SweepReport report = target == SweepTarget::kSystemCalls
                                  ? host::SweepSystemCalls(scenario.path, run, progress ? told : nullptr)
                                  : host::Sweep(scenario.path, run, kInjected, progress ? told : nullptr);
  out << host::FormatReport(report);
  return report.findings.size();
}

}  // namespace fwhost
