// Process start through CreateProcessA.
#include <windows.h>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"

namespace fenwarp::platform {

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(STARTUPINFOA) == 68, "the start-up record of 32-bit Windows is 68 bytes");
#elif defined(_WIN64)
static_assert(sizeof(STARTUPINFOA) == 104, "the start-up record of 64-bit Windows is 104 bytes");
#endif

bool StartProcess(char* commandLine) {
  if (commandLine == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    RecordFailure(GetLastError());
    return false;
  }
  // Nothing of the new process is kept: its two handles would otherwise stay
  // open in the host for as long as it runs, two more with every start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace fenwarp::platform
