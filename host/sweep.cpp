#include "host/sweep.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "host/sweep_run.h"
#include "host/system_calls.h"
#include "sdk/codes.h"

namespace host {
namespace {

std::string CodeText(sdk::Err code) {
  std::string out = std::to_string(code);
  char four[5];
  if (sdk::FourCCText(code, four)) out += " '" + std::string(four) + "'";
  return out;
}

bool IsSystemCode(sdk::Err code) { return code >= 2 && code < 16000; }

// The code a system call of this name is refused with.
std::uint32_t SystemCallCode(const std::string& name) {
  for (int i = 0; i < sdk::kSystemCallCount; ++i)
    if (name == sdk::kSystemCallNames[i]) return RefusalCode(static_cast<sdk::SystemCall>(i));
  return 0;
}

// Operations that give an object back to the host, by the host's naming
// (closing a document gives it back).
bool IsRelease(const std::string& op) {
  for (const char* prefix : {"Free", "Release", "Destroy", "Dispose", "Delete", "Close"})
    if (op.rfind(prefix, 0) == 0) return true;
  return false;
}

// Handle names ("#n") of the objects whose release the run refused.
void CollectRefused(const nlohmann::json& args, std::set<std::string>* names) {
  for (const auto& item : args.items())
    if (item.value().is_string()) names->insert(item.value().get<std::string>());
}

}  // namespace

std::string Describe(const FaultArm& arm) {
  switch (arm.mode) {
    case FaultArm::None: return "clean";
    case FaultArm::OnlyCall:
      return (arm.target == FaultArm::SystemCalls ? "only system call " : "only call ") + std::to_string(arm.k);
    case FaultArm::FromCall: return "every call from " + std::to_string(arm.k);
  }
  return "?";
}

void Arm(Faults& faults, const FaultArm& arm) {
  if (arm.target == FaultArm::SystemCalls) {
    WatchSystemCalls(arm.mode == FaultArm::OnlyCall ? arm.k : 0);
    return;
  }
  if (arm.mode == FaultArm::OnlyCall) faults.FailCall(arm.k, arm.code);
  if (arm.mode == FaultArm::FromCall) faults.FailFrom(arm.k, arm.code);
}

std::uint64_t CallsCounted(const Faults& faults, const FaultArm& arm) {
  return arm.target == FaultArm::SystemCalls ? SystemCallsSeen().size() : faults.CallsSeen();
}

SweepReport Sweep(const std::string& name, const SweepRun& run, std::int32_t code, const SweepProgress& progress) {
  SweepReport report;
  report.name = name;
  if (PlaysOneRunOnly(name, run)) return report;
  auto record = [&](const FaultArm& arm, const RunOutcome& outcome) {
    ++report.runs;
    if (arm.mode == FaultArm::None) report.calls = outcome.calls;
    for (const std::string& p : outcome.problems) report.findings.push_back({arm, p});
    if (progress) progress(report.runs, 1 + 2 * report.calls);
  };

  FaultArm clean;
  RunOutcome first = PlayInOwnProcess(name, run, clean);
  record(clean, first);

  for (std::uint64_t k = 1; k <= report.calls; ++k) {
    for (FaultArm::Mode mode : {FaultArm::OnlyCall, FaultArm::FromCall}) {
      FaultArm arm{mode, k, code};
      RunOutcome outcome = PlayInOwnProcess(name, run, arm);
      record(arm, outcome);
      // A run that makes more calls than the clean one is fine (a failure can
      // take a longer road); one that made none at all did not run.
      if (outcome.calls == 0 && outcome.problems.empty())
        report.findings.push_back({arm, "the run made no host call"});
    }
  }
  return report;
}

SweepReport SweepSystemCalls(const std::string& name, const SweepRun& run, const SweepProgress& progress) {
  SweepReport report;
  report.name = name;
  report.target = FaultArm::SystemCalls;
  if (PlaysOneRunOnly(name, run)) return report;
  auto record = [&](const FaultArm& arm, const RunOutcome& outcome) {
    ++report.runs;
    for (const std::string& p : outcome.problems) report.findings.push_back({arm, p});
    if (progress) progress(report.runs, 1 + report.calls);
  };
  FaultArm clean;
  clean.target = FaultArm::SystemCalls;
  RunOutcome first = PlayInOwnProcess(name, run, clean);
  report.calls = first.systemCalls.size();
  record(clean, first);
  report.systemCalls = first.systemCalls;
  for (std::uint64_t k = 1; k <= report.calls; ++k) {
    FaultArm arm{FaultArm::OnlyCall, k, 0, FaultArm::SystemCalls};
    RunOutcome outcome = PlayInOwnProcess(name, run, arm);
    record(arm, outcome);
    // The refused call must be the one the clean run made there: a run
    // that takes another road up to it is no run of this sweep's.
    if (outcome.problems.empty() && (outcome.systemCalls.size() < k ||
                                     outcome.systemCalls[k - 1] != report.systemCalls[k - 1]))
      report.findings.push_back({arm, "the run did not make the clean run's system call " + std::to_string(k) +
                                          " (" + report.systemCalls[k - 1] + ")"});
  }
  return report;
}

std::string FormatReport(const SweepReport& report) {
  std::ostringstream out;
  const bool system = report.target == FaultArm::SystemCalls;
  out << report.name << ": " << report.calls << (system ? " system calls, " : " calls, ") << report.runs
      << " runs, " << report.findings.size() << " findings\n";
  if (system && !report.systemCalls.empty()) {
    out << "  calls:";
    for (const std::string& c : report.systemCalls) out << " " << c;
    out << "\n";
  }
  for (const SweepFinding& f : report.findings) {
    out << "  " << report.name << " [" << Describe(f.arm);
    if (system && f.arm.mode == FaultArm::OnlyCall && f.arm.k >= 1 && f.arm.k <= report.systemCalls.size())
      out << ", " << report.systemCalls[f.arm.k - 1] << " refused with " << SystemCallCode(report.systemCalls[f.arm.k - 1]);
    out << "]: " << f.problem << "\n";
  }
  return out.str();
}

Baseline TakeBaseline(const Host& host) { return Baseline{const_cast<Host&>(host).ledger().Live()}; }

void Judge(Host& host, const FaultArm& arm, const RunRules& rules, const Baseline& baseline, RunOutcome* out) {
  out->calls = CallsCounted(host.faults(), arm);
  if (arm.target == FaultArm::SystemCalls) out->systemCalls = SystemCallsSeen();
  for (const std::string& m : host.misuses()) out->problems.push_back("misuse: " + m);

  // Codes the messages answered.
  bool shutdownDone = false;
  bool releaseRefused = false;
  std::set<std::string> refused;
  for (const CallRecord& r : host.transcript().Records()) {
    if (r.kind == "call") {
      if (r.injected && IsRelease(r.op)) {
        if (r.op == "ReleaseSuite") releaseRefused = true;
        CollectRefused(r.args, &refused);
      }
      continue;
    }
    auto code = static_cast<sdk::Err>(r.result);
    const std::string what = r.suite + "/" + r.op;
    if (r.op == "Unload" || r.op == "Reload") {
      if (code != 0) out->problems.push_back(what + " answered " + CodeText(code) + ", not 0");
      continue;
    }
    // Shut-down frees the record whatever it answers: only the host refusing
    // the free itself (a refused release, below) keeps it.
    if (r.op == "Shutdown") shutdownDone = true;
    if (r.op == "Startup") shutdownDone = false;
    if (code == 0) continue;
    bool allowed = std::find(rules.cleanCodes.begin(), rules.cleanCodes.end(), code) != rules.cleanCodes.end();
    if (arm.mode != FaultArm::None) {
      allowed = allowed || code == arm.code || code == sdk::kCantErr || code == sdk::kParmErr ||
                code == sdk::kOutOfMemoryErr || IsSystemCode(code) ||
                std::find(rules.honestCodes.begin(), rules.honestCodes.end(), code) != rules.honestCodes.end();
    }
    if (!allowed) out->problems.push_back(what + " answered " + CodeText(code) + ", which no failure of this run explains");
  }

  // What is alive now and was not before the run.
  std::set<std::pair<int, const void*>> before;
  for (const Ledger::Entry& e : baseline.live) before.insert({static_cast<int>(e.kind), e.handle});
  bool globalsSeen = false;
  std::size_t suitesHeld = 0;
  for (const Ledger::Entry& e : host.ledger().Live()) {
    if (before.count({static_cast<int>(e.kind), e.handle})) continue;
    // The module gave it back and the host said no: it is the host's now.
    if (e.kind != ObjectKind::Suite && refused.count(HandleName(e.handle))) continue;
    switch (e.kind) {
      case ObjectKind::MemoryBlock:
        if (!shutdownDone && !globalsSeen && rules.globalsBytes != 0 &&
            e.detail == std::to_string(rules.globalsBytes) + " bytes") {
          globalsSeen = true;
          continue;
        }
        break;
      case ObjectKind::Document:
        // A document the module opened is closed on every path; when the host
        // refuses every call from some point on, the module may have no way
        // left even to learn which document to close. The runs that refuse
        // one call alone hold it to closing the document all the same.
        if (arm.mode == FaultArm::FromCall) continue;
        break;
      case ObjectKind::Suite:
        if (releaseRefused) continue;
        ++suitesHeld;
        break;
      default:
        break;
    }
    if (e.kind == ObjectKind::Suite) continue;  // summed up below
    out->problems.push_back(std::string("left alive: ") + KindName(e.kind) + " (" + e.detail + ")");
  }
  if (suitesHeld != 0)
    out->problems.push_back("left alive: " + std::to_string(suitesHeld) + " held suites with no refused release");
}

}  // namespace host
