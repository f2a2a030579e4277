#include "host/sweep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "sdk/codes.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace host {
namespace {

// Longest a single run may take before it counts as hung.
constexpr unsigned kRunSeconds = 60;

std::string CodeText(sdk::Err code) {
  auto u = static_cast<std::uint32_t>(code);
  char four[5] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                  static_cast<char>(u), 0};
  bool printable = true;
  for (int i = 0; i < 4; ++i) printable = printable && four[i] >= 0x20 && four[i] < 0x7F;
  std::string out = std::to_string(code);
  if (printable) out += " '" + std::string(four) + "'";
  return out;
}

#if defined(_WIN32)

// The run being played, for the last words of a crashed sweep.
char gCurrentRun[256];

LONG WINAPI PrintCurrentRun(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "fault sweep: crash (exception 0x%08lx) in %s\n",
               static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode), gCurrentRun);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

RunOutcome PlayOne(const std::string& name, const SweepRun& run, const FaultArm& arm) {
  std::snprintf(gCurrentRun, sizeof gCurrentRun, "%s, %s", name.c_str(), Describe(arm).c_str());
  LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(PrintCurrentRun);
  RunOutcome outcome = run(arm);
  SetUnhandledExceptionFilter(previous);
  return outcome;
}

#else

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The child sends the outcome as lines: the call count, then one problem a
// line (line ends inside a problem become blanks).
std::string Encode(const RunOutcome& outcome) {
  std::string out = std::to_string(outcome.calls) + "\n";
  for (std::string p : outcome.problems) {
    std::replace(p.begin(), p.end(), '\n', ' ');
    out += p + "\n";
  }
  return out;
}

RunOutcome Decode(const std::string& bytes) {
  RunOutcome outcome;
  std::istringstream in(bytes);
  std::string line;
  if (std::getline(in, line)) outcome.calls = std::strtoull(line.c_str(), nullptr, 10);
  while (std::getline(in, line)) outcome.problems.push_back(line);
  return outcome;
}

RunOutcome PlayOne(const std::string& name, const SweepRun& run, const FaultArm& arm) {
  RunOutcome outcome;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    outcome.problems.push_back("the sweep could not make a pipe");
    return outcome;
  }
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    outcome.problems.push_back("the sweep could not fork");
    return outcome;
  }
  if (child == 0) {
    close(pipeFds[0]);
    alarm(kRunSeconds);
    RunOutcome mine = run(arm);
    bool sent = WriteAll(pipeFds[1], Encode(mine));
    close(pipeFds[1]);
    // No destructors of the parent's objects, no atexit handlers: the child
    // only reports. The sanitizers' leak check still runs from _exit's path
    // only when asked, so leaks are the ledger's business here.
    std::fflush(nullptr);
    _exit(sent ? 0 : 3);
  }
  close(pipeFds[1]);
  std::string bytes = ReadAll(pipeFds[0]);
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    outcome.problems.push_back(sig == SIGALRM ? "hung (no end within " + std::to_string(kRunSeconds) + " s)"
                                              : "crashed (signal " + std::to_string(sig) + ")");
    return outcome;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.problems.push_back("the run's process ended with status " + std::to_string(WEXITSTATUS(status)) +
                               " (a sanitizer's report is above)");
    return outcome;
  }
  (void)name;
  return Decode(bytes);
}

#endif

bool IsSystemCode(sdk::Err code) { return code >= 2 && code < 16000; }

// Operations that give an object back to the host, by the host's naming.
bool IsRelease(const std::string& op) {
  for (const char* prefix : {"Free", "Release", "Destroy", "Dispose", "Delete"})
    if (op.rfind(prefix, 0) == 0) return true;
  return false;
}

// Handle names ("#n") of the objects whose release the run refused.
void CollectRefused(const nlohmann::json& args, std::set<std::string>* names) {
  for (const auto& item : args.items())
    if (item.value().is_string()) names->insert(item.value().get<std::string>());
}

}  // namespace

RunOutcome PlayIsolated(const std::string& what, const SweepRun& run, const FaultArm& arm) {
  return PlayOne(what, run, arm);
}

std::string Describe(const FaultArm& arm) {
  switch (arm.mode) {
    case FaultArm::None: return "clean";
    case FaultArm::OnlyCall: return "only call " + std::to_string(arm.k);
    case FaultArm::FromCall: return "every call from " + std::to_string(arm.k);
  }
  return "?";
}

void Arm(Faults& faults, const FaultArm& arm) {
  if (arm.mode == FaultArm::OnlyCall) faults.FailCall(arm.k, arm.code);
  if (arm.mode == FaultArm::FromCall) faults.FailFrom(arm.k, arm.code);
}

SweepReport Sweep(const std::string& name, const SweepRun& run, std::int32_t code) {
  SweepReport report;
  report.name = name;
  auto record = [&](const FaultArm& arm, const RunOutcome& outcome) {
    ++report.runs;
    for (const std::string& p : outcome.problems) report.findings.push_back({arm, p});
  };

  FaultArm clean;
  RunOutcome first = PlayOne(name, run, clean);
  record(clean, first);
  report.calls = first.calls;

  for (std::uint64_t k = 1; k <= report.calls; ++k) {
    for (FaultArm::Mode mode : {FaultArm::OnlyCall, FaultArm::FromCall}) {
      FaultArm arm{mode, k, code};
      RunOutcome outcome = PlayOne(name, run, arm);
      record(arm, outcome);
      // A run that makes more calls than the clean one is fine (a failure can
      // take a longer road); one that made none at all did not run.
      if (outcome.calls == 0 && outcome.problems.empty())
        report.findings.push_back({arm, "the run made no host call"});
    }
  }
  return report;
}

std::string FormatReport(const SweepReport& report) {
  std::ostringstream out;
  out << report.name << ": " << report.calls << " calls, " << report.runs << " runs, " << report.findings.size()
      << " findings\n";
  for (const SweepFinding& f : report.findings)
    out << "  " << report.name << " [" << Describe(f.arm) << "]: " << f.problem << "\n";
  return out.str();
}

Baseline TakeBaseline(const Host& host) { return Baseline{const_cast<Host&>(host).ledger().Live()}; }

void Judge(Host& host, const FaultArm& arm, const RunRules& rules, const Baseline& baseline, RunOutcome* out) {
  out->calls = host.faults().CallsSeen();
  for (const std::string& m : host.misuses()) out->problems.push_back("misuse: " + m);

  // Codes the messages answered.
  std::size_t failedMessages = 0;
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
    if (r.op == "Shutdown") shutdownDone = code == 0;
    if (r.op == "Startup") shutdownDone = false;
    if (code == 0) continue;
    ++failedMessages;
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
  std::size_t documentsExcused = 0;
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
        // The temporary document of a failed selection export stays open:
        // at most one for each failed message.
        if (documentsExcused < failedMessages) {
          ++documentsExcused;
          continue;
        }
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
