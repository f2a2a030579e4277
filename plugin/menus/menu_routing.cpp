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
  if (message->menuItem == nullptr) return sdk::kNoErr;
  // An item chosen while the module holds no record (the host lost it, or
  // sends commands outside start-up and shut-down): no command can run, and
  // the host is told so rather than answered as if one had.
  if (gGlobals == nullptr) return sdk::kCantErr;
  // The dialog answers 0 unless settings the user applied could not be saved.
  if (message->menuItem == gGlobals->settingsMenuItem) return ShowSettingsDialog(&message->d);
  if (message->menuItem == gGlobals->sendMenuItem) return SendToEmbApplication(message);
  return sdk::kNoErr;
}

sdk::Err OnMenuUpdate(sdk::MenuMessage*) { return sdk::kNoErr; }

}  // namespace fenwarp
