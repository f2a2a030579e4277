// Which target applications are installed, and which one is the target.
#include <cstring>

#include "plugin/platform/platform.h"
#include "plugin/platform/registry_key.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/globals.h"

namespace fenwarp {
namespace {

// The system's "no such key or value" and "the value needs more room": an
// application that is not installed, or whose folder cannot be used.
constexpr std::int32_t kErrorFileNotFound = 2;
constexpr std::int32_t kErrorMoreData = 234;

bool CouldNotRead(std::int32_t status) {
  return status != 0 && status != kErrorFileNotFound && status != kErrorMoreData;
}

// One reading of the key; `status` is the system's code of what failed.
bool ReadAppFolderOnce(const TargetApp& app, char (&folder)[kPathSize], std::int32_t* status) {
  *status = 0;
  platform::UserRegistryKey key(app.registryKey);
  if (key.status() != 0) return *status = key.status(), false;
  if (!key.is_open()) return false;
  std::uint32_t size = sizeof folder;
  *status = platform::QueryValue(key.get(), kAppPathValue, reinterpret_cast<unsigned char*>(folder), &size);
  if (*status != 0 || size > sizeof folder) return false;
  // A value stored without its terminator ends where its bytes end; one that
  // fills every byte without a terminator does not fit.
  if (size < sizeof folder)
    folder[size] = '\0';
  else if (std::memchr(folder, '\0', size) == nullptr)
    return false;
  return folder[0] != '\0';
}

}  // namespace

bool ReadAppFolder(const TargetApp& app, char (&folder)[kPathSize], std::int32_t* failure) {
  std::int32_t status = 0;
  bool read = ReadAppFolderOnce(app, folder, &status);
  // A key that is there but could not be read is read once more: a registry
  // another program holds for a moment says no once, not twice.
  if (!read && CouldNotRead(status)) read = ReadAppFolderOnce(app, folder, &status);
  if (failure != nullptr) *failure = !read && CouldNotRead(status) ? status : 0;
  return read;
}

std::int32_t DetectInstalledApps() {
  if (gGlobals == nullptr) return 0;
  char folder[kPathSize];
  std::int32_t first = 0;
  for (const TargetApp& app : TargetApps) {
    std::int32_t failure = 0;
    if (ReadAppFolder(app, folder, &failure)) gGlobals->installedAppMask |= app.bit;
    if (first == 0) first = failure;
  }
  return first;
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
