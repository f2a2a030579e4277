// Profile (INI) files through the real profile-string API.
#include <windows.h>
// <windows.h> names its own WriteProfileString a macro; ours is a function.
#undef WriteProfileString

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"

namespace fenwarp::platform {

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  if (section == nullptr || key == nullptr || file == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, file);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* file) {
  // A null key would delete the whole section, which nothing asks for.
  if (section == nullptr || key == nullptr || file == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (WritePrivateProfileStringA(section, key, value, file)) return true;
  RecordFailure(GetLastError());
  return false;
}

}  // namespace fenwarp::platform
