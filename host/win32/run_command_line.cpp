// Starting a command line on Windows: CreateProcess takes it as it is, the
// way the module's own process start hands it over.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "host/standin.h"

namespace host {

int RunCommandLine(const std::string& commandLine, std::string* error, int timeoutMs) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    *error = "cannot start " + commandLine + " (system error " + std::to_string(GetLastError()) + ")";
    return -1;
  }
  DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutMs));
  DWORD code = 0;
  bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code);
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!ended) {
    *error = commandLine + " did not end within " + std::to_string(timeoutMs) + " ms";
    return -1;
  }
  return static_cast<int>(code);
}

bool StartedProgramsRunning(const std::vector<std::string>& exePaths) {
  // A process whose parent is this one, started from one of the programs
  // (by its full name); an ended one whose handles are all closed is no
  // longer listed, and one still listed has ended when its handle is signalled.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  bool running = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !running; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID != self || entry.th32ProcessID == self) continue;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    char name[MAX_PATH * 4];
    DWORD size = sizeof name;
    if (QueryFullProcessImageNameA(process, 0, name, &size) && WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
      for (const std::string& exe : exePaths) running = running || lstrcmpiA(name, exe.c_str()) == 0;
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return running;
}

}  // namespace host
