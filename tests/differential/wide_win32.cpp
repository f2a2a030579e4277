// A value written as a program using the wide registry API writes it: the
// text's characters as UTF-16 units, its count of bytes doubled.
#include <windows.h>

#include <string>

#include "host/registry.h"
#include "tests/differential/probe.h"

namespace fwprobe {

bool SetWideValue(host::ScopedRegistry&, const std::string& key, const std::string& name, std::uint32_t type,
                  const std::string& ascii) {
  std::wstring wideKey(key.begin(), key.end()), wideName(name.begin(), name.end());
  std::wstring units(ascii.begin(), ascii.end());
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return false;
  LONG status = RegSetValueExW(h, wideName.c_str(), 0, type, reinterpret_cast<const BYTE*>(units.data()),
                               static_cast<DWORD>(units.size() * sizeof(wchar_t)));
  RegCloseKey(h);
  return status == ERROR_SUCCESS;
}

}  // namespace fwprobe
