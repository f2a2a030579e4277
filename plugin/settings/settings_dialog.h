// The "Export Settings" dialog: the target application among the installed
// ones, the export type and curve optimisation. It works on the settings
// fields of PluginGlobals directly and writes the settings file only when it
// is closed with Apply.
#pragma once

#include "sdk/abi.h"
#include "sdk/adm_suites.h"
#include "sdk/message.h"

namespace fenwarp {

// Runs the dialog; after Apply saves the three settings. Answers 0, or the
// host's code when it gives no settings file name after Apply (nothing is
// then written or shown). Cancel writes nothing and undoes nothing.
sdk::Err ShowSettingsDialog(sdk::HostMessage* message);

// Fills the controls from PluginGlobals; answers 0.
sdk::Err FWAPI InitSettingsDialog(sdk::ADMDialogRef dialog);

// Copies the controls back into PluginGlobals each time the user acts.
void FWAPI OnSettingsDialogNotify(sdk::ADMDialogRef dialog, sdk::ADMNotifierRef notifier);

}  // namespace fenwarp
