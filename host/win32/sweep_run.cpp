// A sweep's run on Windows: the program is started again with the run's
// order in its environment, plays just that run, leaves its outcome in a
// file and ends; a crash ends it through an exception filter. Registry trees
// a run may write are put back after a child that did not end cleanly.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/sweep_run.h"
#include "host/win32/registry_tree.h"
#include "host/win32/start_retry.h"

namespace host {
namespace {

namespace fs = std::filesystem;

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
         "\t" + std::to_string(o.arm.code) + "\t" + std::to_string(static_cast<int>(o.arm.target)) + "\t" + o.name;
}

const ChildOrder* TheOrder() {
  static const ChildOrder* order = [] () -> const ChildOrder* {
    const char* text = std::getenv(kChildVariable);
    if (text == nullptr || *text == '\0') return nullptr;
    std::vector<std::string> parts;
    std::string rest = text;
    for (int i = 0; i < 5; ++i) {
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
    o->arm.target = static_cast<FaultArm::Target>(std::atoi(parts[4].c_str()));
    o->name = rest;
    return o;
  }();
  return order;
}

bool SameArm(const FaultArm& a, const FaultArm& b) {
  return a.mode == b.mode && a.k == b.k && a.code == b.code && a.target == b.target;
}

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
    out << EncodeOutcome(outcome);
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

}  // namespace

RunOutcome PlayInOwnProcess(const std::string& name, const SweepRun& run, const FaultArm& arm) {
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
  for (const std::string& tree : CurrentIsolation().registryTrees) saved.emplace_back(tree);

  std::wstring line = GetCommandLineW();
  if (CurrentIsolation().childArguments) line += L" " + Wide(CurrentIsolation().childArguments());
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
  BOOL started = StartRetryingInternalError([&] {
    return CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                          environment.data(), nullptr, &startup, &process);
  });
  DWORD startError = started ? 0 : GetLastError();
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) {
    outcome.problems.push_back("the sweep could not start a child for the run (system error " +
                               std::to_string(startError) + ")");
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
      outcome = DecodeOutcome(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  if (waited != WAIT_OBJECT_0 || code != 0)
    for (const RegistryTree& tree : saved) tree.Restore();
  RemoveRunFolder(folder);
  return outcome;
}

bool PlaysOneRunOnly(const std::string& name, const SweepRun& run) {
  // A child plays the one run it was started for and ends there; one
  // started for a run of another sweep has nothing to do here.
  if (TheOrder() == nullptr) return false;
  if (TheOrder()->name == name) PlayOrderAndEnd(run);
  return true;
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

}  // namespace host
