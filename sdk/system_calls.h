// The operating system's calls the module's platform layer makes, by the
// names the Windows API gives them, and the hook through which a host that
// tests the module may refuse them one at a time.
//
// On Windows the module imports these calls (kernel32, advapi32) and a host
// may put forwarders of its own in the loaded module's import table: the
// module is the shipped file, unchanged. The Linux build's platform layer
// stands in for each call, and asks the hook below before each one; the hook
// is not part of the shipped module's contract (the Windows module has one
// export and imports nothing from its host).
#pragma once

#include <cstdint>

namespace sdk {

// In the order of the table below. A call made only on a path that follows
// another (SetFileAttributesA after GetFileAttributesA, CloseHandle after a
// start) is still a call of its own.
enum class SystemCall : std::int32_t {
  kRegOpenKeyExA,
  kRegQueryValueExA,
  kRegCloseKey,
  kGetPrivateProfileStringA,
  kWritePrivateProfileStringA,
  kGetFileAttributesA,
  kSetFileAttributesA,
  kDeleteFileA,
  kCreateProcessA,
  kCloseHandle,
};

inline constexpr const char* kSystemCallNames[] = {
    "RegOpenKeyExA",      "RegQueryValueExA",   "RegCloseKey",    "GetPrivateProfileStringA",
    "WritePrivateProfileStringA", "GetFileAttributesA", "SetFileAttributesA", "DeleteFileA", "CreateProcessA",
    "CloseHandle",
};
inline constexpr int kSystemCallCount = sizeof kSystemCallNames / sizeof kSystemCallNames[0];
static_assert(kSystemCallCount == static_cast<int>(SystemCall::kCloseHandle) + 1, "one name for each call");

inline constexpr const char* SystemCallName(SystemCall call) { return kSystemCallNames[static_cast<int>(call)]; }

}  // namespace sdk

// The Linux build's hook, defined by a host program and exported from its
// executable (a module loaded by a program without it sees none). Called
// before each call the platform layer stands in for; answers 0 to let the
// call go ahead, or the Windows error code it is to fail with, as the
// Windows call fails: nothing done, the code as its result or last error.
// A release (RegCloseKey, CloseHandle) that is refused still releases.
extern "C" std::uint32_t FenwarpRefuseSystemCall(sdk::SystemCall call);
