#include "host/sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "sdk/codes.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/win32/registry_tree.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace host {
namespace {

namespace fs = std::filesystem;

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

Isolation& TheIsolation() {
  static Isolation isolation;
  return isolation;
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

// A folder of the run's own under the system's temporary folder; the child
// makes everything temporary in it, and it goes with everything in it once
// the child has ended.
fs::path MakeRunFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = fs::current_path(ec);
  static unsigned counter = 0;
#if defined(_WIN32)
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = base / ("fenwarp-run-" + std::to_string(pid) + "-" + std::to_string(++counter));
    if (fs::create_directory(candidate, ec)) return candidate;
  }
  return {};
}

void RemoveRunFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // An application the run started may still hold a file for a moment.
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
    if (!fs::exists(folder, ec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

#if defined(_WIN32)

constexpr const char* kChildVariable = "FENWARP_SWEEP_CHILD";

// The run a child process is to play: the file for its outcome, the arm and
// the run's name, tab-separated in the environment.
struct ChildOrder {
  std::string outcomeFile;
  FaultArm arm;
  std::string name;
};

std::string EncodeOrder(const ChildOrder& o) {
  return o.outcomeFile + "\t" + std::to_string(static_cast<int>(o.arm.mode)) + "\t" + std::to_string(o.arm.k) +
         "\t" + std::to_string(o.arm.code) + "\t" + o.name;
}

const ChildOrder* TheOrder() {
  static const ChildOrder* order = [] () -> const ChildOrder* {
    const char* text = std::getenv(kChildVariable);
    if (text == nullptr || *text == '\0') return nullptr;
    std::vector<std::string> parts;
    std::string rest = text;
    for (int i = 0; i < 4; ++i) {
      std::size_t tab = rest.find('\t');
      if (tab == std::string::npos) return nullptr;
      parts.push_back(rest.substr(0, tab));
      rest.erase(0, tab + 1);
    }
    auto* o = new ChildOrder;
    o->outcomeFile = parts[0];
    o->arm.mode = static_cast<FaultArm::Mode>(std::atoi(parts[1].c_str()));
    o->arm.k = std::strtoull(parts[2].c_str(), nullptr, 10);
    o->arm.code = static_cast<std::int32_t>(std::strtol(parts[3].c_str(), nullptr, 10));
    o->name = rest;
    return o;
  }();
  return order;
}

bool SameArm(const FaultArm& a, const FaultArm& b) { return a.mode == b.mode && a.k == b.k && a.code == b.code; }

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
  DWORD code = info->ExceptionRecord->ExceptionCode;
  std::fprintf(stderr, "fault sweep: crash (exception 0x%08lx) in %s, %s\n", static_cast<unsigned long>(code),
               TheOrder()->name.c_str(), Describe(TheOrder()->arm).c_str());
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

// In the child: plays the run it was started for, leaves the outcome and
// ends at once, before anything of the rest of the program runs.
[[noreturn]] void PlayOrderAndEnd(const SweepRun& run) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnCrash);
  RunOutcome outcome = run(TheOrder()->arm);
  {
    std::ofstream out(TheOrder()->outcomeFile, std::ios::binary | std::ios::trunc);
    out << Encode(outcome);
  }
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), 0);
  std::abort();
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The parent's environment with `changes` (name, value) put in, as a block
// for CreateProcessW.
std::vector<wchar_t> Environment(const std::vector<std::pair<std::wstring, std::wstring>>& changes) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* at = block; at != nullptr && *at != L'\0'; at += wcslen(at) + 1) {
    std::wstring entry = at;
    bool replaced = false;
    for (const auto& [name, value] : changes) {
      (void)value;
      replaced = replaced || (entry.size() > name.size() && entry[name.size()] == L'=' &&
                              _wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0);
    }
    if (!replaced) entries.push_back(entry);
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : changes) entries.push_back(name + L"=" + value);
  std::vector<wchar_t> out;
  for (const std::wstring& e : entries) {
    out.insert(out.end(), e.begin(), e.end());
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

// What HKEY_CURRENT_USER holds under one tree, to be put back after a child
// that could not give back what it wrote.
class RegistryTree {
 public:
  explicit RegistryTree(std::string key) : key_(std::move(key)) { exists_ = Read(key_, &root_); }

  void Restore() const {
    DeleteRegistryTree(HKEY_CURRENT_USER, key_);
    if (exists_) Write(key_, root_);
  }

 private:
  struct Value {
    std::string name;
    DWORD type;
    std::vector<unsigned char> bytes;
  };
  struct Node {
    std::vector<Value> values;
    std::vector<std::pair<std::string, Node>> children;
  };

  static bool Read(const std::string& key, Node* node) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    for (DWORD i = 0;; ++i) {
      char name[16384];
      DWORD nameSize = sizeof name, type = 0, size = 0;
      if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
      Value v{std::string(name, nameSize), type, std::vector<unsigned char>(size)};
      nameSize = sizeof name;
      if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, v.bytes.data(), &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        node->values.push_back(std::move(v));
      }
    }
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      DWORD size = sizeof name;
      if (RegEnumKeyExA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    RegCloseKey(h);
    for (const std::string& n : names) {
      node->children.emplace_back(n, Node{});
      Read(key + "\\" + n, &node->children.back().second);
    }
    return true;
  }

  static void Write(const std::string& key, const Node& node) {
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (const Value& v : node.values)
      RegSetValueExA(h, v.name.c_str(), 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
    RegCloseKey(h);
    for (const auto& [name, child] : node.children) Write(key + "\\" + name, child);
  }

  std::string key_;
  bool exists_ = false;
  Node root_;
};

RunOutcome PlayOne(const std::string& name, const SweepRun& run, const FaultArm& arm) {
  RunOutcome outcome;
  if (TheOrder() != nullptr) {
    // A child plays only the run it was started for; the others of the
    // program's sweeps are the parent's.
    if (TheOrder()->name == name && SameArm(TheOrder()->arm, arm)) PlayOrderAndEnd(run);
    outcome.problems.push_back("not the run this child plays");
    return outcome;
  }
  fs::path folder = MakeRunFolder();
  if (folder.empty()) {
    outcome.problems.push_back("the sweep could not make a folder for the run");
    return outcome;
  }
  std::error_code ec;
  fs::create_directories(folder / "tmp", ec);
  const std::string outcomeFile = (folder / "outcome.txt").string();
  std::vector<RegistryTree> saved;
  for (const std::string& tree : TheIsolation().registryTrees) saved.emplace_back(tree);

  std::wstring line = GetCommandLineW();
  if (TheIsolation().childArguments) line += L" " + Wide(TheIsolation().childArguments());
  std::wstring tmp = (folder / "tmp").wstring();
  std::vector<wchar_t> environment =
      Environment({{L"TMP", tmp}, {L"TEMP", tmp}, {Wide(kChildVariable), Wide(EncodeOrder({outcomeFile, arm, name}))}});
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nul;  // a test program's own report of the child is noise
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::vector<wchar_t> mutableLine(line.begin(), line.end());
  mutableLine.push_back(L'\0');
  std::fflush(nullptr);
  BOOL started = CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                environment.data(), nullptr, &startup, &process);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) {
    outcome.problems.push_back("the sweep could not start a child for the run (system error " +
                               std::to_string(GetLastError()) + ")");
    RemoveRunFolder(folder);
    return outcome;
  }
  DWORD waited = WaitForSingleObject(process.hProcess, kRunSeconds * 1000);
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
    outcome.problems.push_back("hung (no end within " + std::to_string(kRunSeconds) + " s)");
  } else if (!GetExitCodeProcess(process.hProcess, &code) || code != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "crashed (exit code 0x%08lx%s)", static_cast<unsigned long>(code),
                  code == 3 ? ", an abort" : "");
    outcome.problems.push_back(text);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (outcome.problems.empty()) {
    std::ifstream in(outcomeFile, std::ios::binary);
    if (!in)
      outcome.problems.push_back("the run's process ended without its outcome");
    else
      outcome = Decode(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  if (waited != WAIT_OBJECT_0 || code != 0)
    for (const RegistryTree& tree : saved) tree.Restore();
  RemoveRunFolder(folder);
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

RunOutcome PlayOne(const std::string& name, const SweepRun& run, const FaultArm& arm) {
  RunOutcome outcome;
  fs::path folder = MakeRunFolder();
  if (folder.empty()) {
    outcome.problems.push_back("the sweep could not make a folder for the run");
    return outcome;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    outcome.problems.push_back("the sweep could not make a pipe");
    RemoveRunFolder(folder);
    return outcome;
  }
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    outcome.problems.push_back("the sweep could not fork");
    RemoveRunFolder(folder);
    return outcome;
  }
  if (child == 0) {
    close(pipeFds[0]);
    alarm(kRunSeconds);
    setenv("TMPDIR", folder.c_str(), 1);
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
  RemoveRunFolder(folder);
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

void SetIsolation(Isolation isolation) { TheIsolation() = std::move(isolation); }

SweepReport Sweep(const std::string& name, const SweepRun& run, std::int32_t code) {
  SweepReport report;
  report.name = name;
#if defined(_WIN32)
  // A child plays the one run it was started for and ends there; one
  // started for a run of another sweep has nothing to do here.
  if (TheOrder() != nullptr) {
    if (TheOrder()->name == name) PlayOne(name, run, TheOrder()->arm);
    return report;
  }
#endif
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
