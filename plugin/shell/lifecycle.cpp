#include "plugin/menus/menus.h"
#include "plugin/settings/settings.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/ai_types.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

PluginGlobals* gGlobals = nullptr;

sdk::Err OnStartup(sdk::HostMessage* message) {
  // A second start-up without a shut-down: the module is running already.
  // A new record would lose the first, and the items would be added twice.
  if (gGlobals != nullptr) return sdk::kNoErr;
  void* block = nullptr;
  sdk::Err err = message->basicSuite->AllocateBlock(sizeof(PluginGlobals), &block);
  if (err != sdk::kNoErr) return err;
  gGlobals = static_cast<PluginGlobals*>(block);
  gGlobals->sendMenuItem = nullptr;
  gGlobals->settingsMenuItem = nullptr;
  gGlobals->installedAppMask = 0;
  gGlobals->embAppType = 0;
  gGlobals->exportType = 0;
  gGlobals->optimiseCurves = true;

  try {
    LoadSettings();
  } catch (const ai::Error&) {
    // No settings folder: the plug-in goes on with the defaults and the
    // lowest installed application, and a later Apply tries the folder again.
    // Failing start-up instead would cost the user both commands for the
    // whole session over settings that cannot be kept.
    ChooseTargetApp();
  }
  return AddPluginMenus(message);
}

sdk::Err OnShutdown(sdk::HostMessage* message) {
  // Shut-down neither saves the settings nor removes the menu items.
  if (gGlobals != nullptr) ReleaseGlobalsBlock(message->basicSuite, gGlobals);
  gGlobals = nullptr;
  message->globalsSlot = nullptr;
  return sdk::kNoErr;
}

sdk::Err OnUnload(sdk::HostMessage* message) {
  message->globalsSlot = gGlobals;
  return sdk::kNoErr;
}

sdk::Err OnReload(sdk::HostMessage* message) {
  // A module that still holds its record was never unloaded (a reload
  // without an unload): its record and its nesting count are still right,
  // whatever the slot holds.
  if (gGlobals != nullptr) return sdk::kNoErr;
  gGlobals = static_cast<PluginGlobals*>(message->globalsSlot);
  suiteNesting = 0;
  return sdk::kNoErr;
}

}  // namespace fenwarp
