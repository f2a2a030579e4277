// The module's system calls on Windows: each import of the loaded module
// that names one of them (by name, in any library's import descriptor) is
// pointed at a forwarder here. A forwarder calls the function the import
// held, or fails as that function fails: nothing done, the code as its
// result or through SetLastError. A refused release still releases.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "host/system_calls.h"
#include "host/win32/start_retry.h"

namespace host {
namespace {

using sdk::SystemCall;

// What each import held before the forwarder took its place; the same
// function for every load, as the system resolves it.
void* gReal[sdk::kSystemCallCount] = {};

template <typename F>
F Real(SystemCall call) {
  return reinterpret_cast<F>(gReal[static_cast<int>(call)]);
}

LONG WINAPI ForwardRegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY key) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kRegOpenKeyExA)) {
    if (key != nullptr) *key = nullptr;
    return static_cast<LONG>(code);
  }
  return Real<decltype(&RegOpenKeyExA)>(SystemCall::kRegOpenKeyExA)(root, subKey, options, access, key);
}

LONG WINAPI ForwardRegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD size) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kRegQueryValueExA)) return static_cast<LONG>(code);
  return Real<decltype(&RegQueryValueExA)>(SystemCall::kRegQueryValueExA)(key, name, reserved, type, data, size);
}

LONG WINAPI ForwardRegCloseKey(HKEY key) {
  std::uint32_t code = DecideSystemCall(SystemCall::kRegCloseKey);
  LONG result = Real<decltype(&RegCloseKey)>(SystemCall::kRegCloseKey)(key);
  return code != 0 ? static_cast<LONG>(code) : result;
}

DWORD WINAPI ForwardGetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                             DWORD size, LPCSTR file) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kGetPrivateProfileStringA)) {
    // A file the system cannot open reads as the default, as given.
    DWORD n = 0;
    if (buffer != nullptr && size != 0) {
      const char* text = defaultValue != nullptr ? defaultValue : "";
      n = static_cast<DWORD>(std::min<std::size_t>(std::strlen(text), size - 1));
      std::memcpy(buffer, text, n);
      buffer[n] = '\0';
    }
    SetLastError(code);
    return n;
  }
  return Real<decltype(&GetPrivateProfileStringA)>(SystemCall::kGetPrivateProfileStringA)(section, key, defaultValue,
                                                                                           buffer, size, file);
}

BOOL WINAPI ForwardWritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kWritePrivateProfileStringA)) {
    SetLastError(code);
    return FALSE;
  }
  return Real<decltype(&WritePrivateProfileStringA)>(SystemCall::kWritePrivateProfileStringA)(section, key, value,
                                                                                               file);
}

DWORD WINAPI ForwardGetFileAttributesA(LPCSTR path) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kGetFileAttributesA)) {
    SetLastError(code);
    return INVALID_FILE_ATTRIBUTES;
  }
  return Real<decltype(&GetFileAttributesA)>(SystemCall::kGetFileAttributesA)(path);
}

BOOL WINAPI ForwardSetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kSetFileAttributesA)) {
    SetLastError(code);
    return FALSE;
  }
  return Real<decltype(&SetFileAttributesA)>(SystemCall::kSetFileAttributesA)(path, attributes);
}

BOOL WINAPI ForwardDeleteFileA(LPCSTR path) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kDeleteFileA)) {
    SetLastError(code);
    return FALSE;
  }
  return Real<decltype(&DeleteFileA)>(SystemCall::kDeleteFileA)(path);
}

BOOL WINAPI ForwardCreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                  LPSECURITY_ATTRIBUTES threadAttributes, BOOL inherit, DWORD flags,
                                  LPVOID environment, LPCSTR folder, LPSTARTUPINFOA startup,
                                  LPPROCESS_INFORMATION process) {
  if (std::uint32_t code = DecideSystemCall(SystemCall::kCreateProcessA)) {
    SetLastError(code);
    return FALSE;
  }
  // Wine's own refusal of a start on a loaded machine is the test machine's,
  // not a refusal the module is being tested with: the module sees one start.
  return StartRetryingInternalError([&] {
    return Real<decltype(&CreateProcessA)>(SystemCall::kCreateProcessA)(
        application, commandLine, processAttributes, threadAttributes, inherit, flags, environment, folder, startup,
        process);
  });
}

BOOL WINAPI ForwardCloseHandle(HANDLE handle) {
  std::uint32_t code = DecideSystemCall(SystemCall::kCloseHandle);
  BOOL result = Real<decltype(&CloseHandle)>(SystemCall::kCloseHandle)(handle);
  if (code == 0) return result;
  SetLastError(code);
  return FALSE;
}

// In the order of sdk::SystemCall.
void* const kForwarders[] = {
    reinterpret_cast<void*>(&ForwardRegOpenKeyExA),
    reinterpret_cast<void*>(&ForwardRegQueryValueExA),
    reinterpret_cast<void*>(&ForwardRegCloseKey),
    reinterpret_cast<void*>(&ForwardGetPrivateProfileStringA),
    reinterpret_cast<void*>(&ForwardWritePrivateProfileStringA),
    reinterpret_cast<void*>(&ForwardGetFileAttributesA),
    reinterpret_cast<void*>(&ForwardSetFileAttributesA),
    reinterpret_cast<void*>(&ForwardDeleteFileA),
    reinterpret_cast<void*>(&ForwardCreateProcessA),
    reinterpret_cast<void*>(&ForwardCloseHandle),
};
static_assert(sizeof kForwarders / sizeof kForwarders[0] == sdk::kSystemCallCount, "a forwarder for each call");

int CallNamed(const char* name) {
  for (int i = 0; i < sdk::kSystemCallCount; ++i)
    if (std::strcmp(sdk::kSystemCallNames[i], name) == 0) return i;
  return -1;
}

void Patch(void** slot, void* value) {
  DWORD old = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

void InterceptSystemCalls(void* moduleHandle) {
  auto* base = static_cast<unsigned char*>(moduleHandle);
  if (base == nullptr) return;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
    // The names are read from the lookup table, which the loader leaves as
    // it is; the address table beside it holds what the loader resolved.
    if (d->OriginalFirstThunk == 0) continue;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      int call = CallNamed(reinterpret_cast<const char*>(byName->Name));
      if (call < 0) continue;
      void** slot = reinterpret_cast<void**>(&slots->u1.Function);
      if (*slot == kForwarders[call]) continue;
      gReal[call] = *slot;
      Patch(slot, kForwarders[call]);
    }
  }
}

}  // namespace host
