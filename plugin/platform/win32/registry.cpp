// Registry, read only, through the real API under HKEY_CURRENT_USER.
#include <windows.h>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"

namespace fenwarp::platform {

std::int32_t OpenUserKey(const char* subKey, RegistryKey* key) {
  if (key == nullptr) return static_cast<std::int32_t>(RecordFailure(kErrorInvalidParameter));
  HKEY opened = nullptr;
  // The handle gets just the right to read values, which is all QueryValue needs.
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_QUERY_VALUE, &opened);
  // Registry calls return their error code directly, so GetLastError is not consulted here.
  if (status != ERROR_SUCCESS) {
    *key = nullptr;
    return static_cast<std::int32_t>(RecordFailure(static_cast<std::uint32_t>(status)));
  }
  *key = reinterpret_cast<RegistryKey>(opened);
  return 0;
}

std::int32_t QueryValue(RegistryKey key, const char* name, unsigned char* buffer, std::uint32_t* size) {
  if (key == nullptr || size == nullptr) return static_cast<std::int32_t>(RecordFailure(kErrorInvalidParameter));
  // Goes in as the buffer's capacity and comes out as the value's size, even when the buffer is
  // too small: 256 offered for a 300-byte value fails with ERROR_MORE_DATA and leaves 300 in
  // *size. A null buffer asks for the size alone.
  DWORD count = *size;
  LONG status = RegQueryValueExA(reinterpret_cast<HKEY>(key), name, nullptr, nullptr, buffer, &count);
  *size = count;
  if (status != ERROR_SUCCESS) return static_cast<std::int32_t>(RecordFailure(static_cast<std::uint32_t>(status)));
  return 0;
}

void CloseKey(RegistryKey key) {
  if (key != nullptr) RegCloseKey(reinterpret_cast<HKEY>(key));
}

}  // namespace fenwarp::platform
