#include "plugin/export/send_command.h"
#include "plugin/menus/menus.h"
#include "plugin/settings/settings_dialog.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

sdk::Err RouteMenuMessage(const char* caller, const char* selector, sdk::HostMessage* message) {
  sdk::SPBasicSuite* basic = message->basicSuite;
  if (basic->IsEqual(caller, sdk::caller::kMenu) == 0) return sdk::kNoErr;
  auto* menu = reinterpret_cast<sdk::MenuMessage*>(message);
  if (basic->IsEqual(selector, sdk::selector::kGo) != 0) return OnMenuGo(menu);
  if (basic->IsEqual(selector, sdk::selector::kUpdate) != 0) return OnMenuUpdate(menu);
  return sdk::kNoErr;
}

sdk::Err OnMenuGo(sdk::MenuMessage* message) {
  // Handles are compared by value; names and texts play no part.
  if (gGlobals == nullptr || message->menuItem == nullptr) return sdk::kNoErr;
  if (message->menuItem == gGlobals->settingsMenuItem) {
    ShowSettingsDialog(&message->d);  // its answer never reaches the host
    return sdk::kNoErr;
  }
  if (message->menuItem == gGlobals->sendMenuItem) return SendToEmbApplication(message);
  return sdk::kNoErr;
}

sdk::Err OnMenuUpdate(sdk::MenuMessage*) { return sdk::kNoErr; }

}  // namespace fenwarp
