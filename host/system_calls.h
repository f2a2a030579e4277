// The module's system calls (sdk/system_calls.h), watched and refused one at
// a time: on Windows through forwarders the host puts in the loaded module's
// import table (host/win32/system_calls.cpp), on Linux through the platform
// layer's hook (host/posix/system_calls.cpp). Both see the same calls, by
// their Windows names, for the same run.
//
// The forwarders and the hook are plain functions the module calls without
// a host at hand, so the watch is the process's own: one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/system_calls.h"

namespace host {

// The code a refused call fails with: what the system says when that call
// really fails (a value it cannot read 1359, a settings file another
// program holds 32, a full disk 112, a folder the user may not read 5).
std::uint32_t RefusalCode(sdk::SystemCall call);

// From now on every system call of the module is counted and named, and the
// k-th (1-based; 0 none) is refused with its RefusalCode.
void WatchSystemCalls(std::uint64_t refuseAt);
// Every call of `call` from now on is refused with its RefusalCode, until
// the next WatchSystemCalls or StopWatchingSystemCalls; the calls are
// counted and named as they are with WatchSystemCalls.
void RefuseEverySystemCall(sdk::SystemCall call);
// Calls go ahead uncounted again; what was seen stays readable.
void StopWatchingSystemCalls();
// The calls seen since WatchSystemCalls, in order, by name.
const std::vector<std::string>& SystemCallsSeen();

// Decides one call: 0 to go ahead, or the code to fail with. For the
// forwarders and the hook.
std::uint32_t DecideSystemCall(sdk::SystemCall call);

// A module just loaded (Module::Load): on Windows its import table gets the
// forwarders, so that it can be watched; on Linux nothing is needed.
void InterceptSystemCalls(void* moduleHandle);

}  // namespace host
