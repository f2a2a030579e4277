// Which target applications are installed, and which one is the target.
#include <cstring>

#include "plugin/platform/platform.h"
#include "plugin/platform/registry_key.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/globals.h"

namespace fenwarp {

bool ReadAppFolder(const TargetApp& app, char (&folder)[kSettingsPathSize]) {
  platform::UserRegistryKey key(app.registryKey);
  if (key.status() != 0 || !key.is_open()) return false;
  std::uint32_t size = sizeof folder;
  std::int32_t status =
      platform::QueryValue(key.get(), kAppPathValue, reinterpret_cast<unsigned char*>(folder), &size);
  if (status != 0 || size > sizeof folder) return false;
  // A value stored without its terminator ends where its bytes end; one that
  // fills every byte without a terminator does not fit.
  if (size < sizeof folder)
    folder[size] = '\0';
  else if (std::memchr(folder, '\0', size) == nullptr)
    return false;
  return folder[0] != '\0';
}

void DetectInstalledApps() {
  if (gGlobals == nullptr) return;
  char folder[kSettingsPathSize];
  for (const TargetApp& app : TargetApps)
    if (ReadAppFolder(app, folder)) gGlobals->installedAppMask |= app.bit;
}

void ChooseTargetApp() {
  if (gGlobals == nullptr) return;
  const std::uint32_t installed = gGlobals->installedAppMask;
  if (installed == 0) {
    gGlobals->embAppType = 0;
    return;
  }
  // A stored value sharing a bit with the mask stays, even with several bits.
  if ((static_cast<std::uint32_t>(gGlobals->embAppType) & installed) != 0) return;
  for (const TargetApp& app : TargetApps) {
    if ((installed & app.bit) != 0) {
      gGlobals->embAppType = static_cast<std::int32_t>(app.bit);
      return;
    }
  }
  // Only bits outside the table: nothing this plug-in knows is installed.
  gGlobals->embAppType = 0;
}

}  // namespace fenwarp
