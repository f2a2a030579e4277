// The four embroidery applications the plug-in can hand its exports to. The
// settings dialog takes its list labels from here, detection and the send
// command the registry keys (under the current user, value "AppPath": the
// installation folder) and the executable text, which begins with a backslash
// so that it follows the folder directly.
#pragma once

#include <cstdint>

namespace fenwarp {

struct TargetApp {
  std::uint32_t bit;        // 1, 2, 4 or 8: the value of embAppType that selects it
  const char* label;        // shown in the settings dialog's list
  const char* registryKey;  // under HKEY_CURRENT_USER
  const char* executable;   // appended to the "AppPath" folder
};

constexpr int kTargetAppCount = 4;
extern const TargetApp TargetApps[kTargetAppCount];

// The row whose bit is exactly `embAppType`, or null (0, several bits, or a
// value only a hand-edited settings file can hold).
inline const TargetApp* TargetAppByBit(std::int32_t embAppType) {
  for (const TargetApp& app : TargetApps)
    if (static_cast<std::int64_t>(app.bit) == embAppType) return &app;
  return nullptr;
}

// Name of the registry value that holds an application's folder.
constexpr const char* kAppPathValue = "AppPath";

}  // namespace fenwarp
