#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

PluginGlobals* gGlobals = nullptr;

sdk::Err CreateGlobals(sdk::SPBasicSuite* basic) {
  void* block = nullptr;
  sdk::Err err = basic->AllocateBlock(sizeof(PluginGlobals), &block);
  if (err != sdk::kNoErr) return err;
  gGlobals = static_cast<PluginGlobals*>(block);
  gGlobals->sendMenuItem = nullptr;
  gGlobals->settingsMenuItem = nullptr;
  gGlobals->installedAppMask = 0;
  gGlobals->embAppType = 0;
  gGlobals->exportType = 0;
  gGlobals->optimiseCurves = true;
  return sdk::kNoErr;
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
