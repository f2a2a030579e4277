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

  // No settings folder: the plug-in goes on with the defaults and the lowest
  // installed application, and a later Apply tries the folder again. Failing
  // start-up instead would cost the user both commands for the whole session
  // over settings that cannot be kept.
  if (Guarded(LoadSettings) != sdk::kNoErr) ChooseTargetApp();
  return AddPluginMenus(message);
}

}  // namespace fenwarp
