#include "plugin/menus/menus.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

PluginGlobals* gGlobals = nullptr;

sdk::Err OnStartup(sdk::HostMessage* message) {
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

  return AddPluginMenus(message);
}

sdk::Err OnShutdown(sdk::HostMessage* message) {
  // Shut-down neither saves the settings nor removes the menu items.
  if (gGlobals != nullptr) message->basicSuite->FreeBlock(gGlobals);
  gGlobals = nullptr;
  message->globalsSlot = nullptr;
  return sdk::kNoErr;
}

sdk::Err OnUnload(sdk::HostMessage* message) {
  message->globalsSlot = gGlobals;
  return sdk::kNoErr;
}

sdk::Err OnReload(sdk::HostMessage* message) {
  gGlobals = static_cast<PluginGlobals*>(message->globalsSlot);
  suiteNesting = 0;
  return sdk::kNoErr;
}

}  // namespace fenwarp
