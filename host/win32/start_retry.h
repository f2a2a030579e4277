// Starting a process under Wine on a loaded machine: now and again the start
// is refused with an internal error before the new process runs anything.
// Nothing has begun then, so the start is simply tried again; any other
// refusal is the caller's to report.
#pragma once

#include <windows.h>

namespace host {

// Calls `start` (which returns the BOOL of CreateProcess) until it succeeds,
// fails for another reason, or has been refused five times; GetLastError()
// afterwards is that of the last try.
template <typename Start>
BOOL StartRetryingInternalError(Start start) {
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    if (start()) return TRUE;
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kAttempts) return FALSE;
    Sleep(100 * attempt);
  }
}

}  // namespace host
