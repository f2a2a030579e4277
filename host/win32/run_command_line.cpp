// Starting a command line on Windows: CreateProcess takes it as it is, the
// way the module's own process start hands it over.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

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

}  // namespace host
