#include "plugin/entry/startup.h"

#include "plugin/menus/menus.h"
#include "plugin/settings/settings.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"

namespace fenwarp {

sdk::Err OnStartup(sdk::HostMessage* message) {
  // A second start-up without a shut-down: the module is running already.
  // A new record would lose the first, and the items would be added twice.
  if (gGlobals != nullptr) return sdk::kNoErr;
  if (sdk::Err err = CreateGlobals(message->basicSuite)) return err;

  // No settings file to read or make: the plug-in goes on with the defaults
  // and the lowest installed application, and a later Apply tries the folder
  // again. Both commands are still added (losing them for the whole session
  // over settings that cannot be kept would be worse), but the start-up
  // answers the failure's code, so the host reports it: the user learns that
  // the choices of earlier runs are not in effect.
  sdk::Err settings = Guarded(LoadSettings);
  if (settings != sdk::kNoErr) ChooseTargetApp();
  sdk::Err menus = AddPluginMenus(message);
  return menus != sdk::kNoErr ? menus : settings;
}

}  // namespace fenwarp
