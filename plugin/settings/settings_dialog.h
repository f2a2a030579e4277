// The "Export Settings" dialog: the target application among the installed
// ones, the export type and curve optimisation. It works on the settings
// fields of PluginGlobals directly and writes the settings file only when it
// is closed with Apply.
#pragma once

#include "sdk/abi.h"
#include "sdk/adm_suites.h"
#include "sdk/message.h"

namespace fenwarp {

// Runs the dialog; after Apply saves the three settings. Answers 0, or, when
// they could not be saved after Apply, the host's code (no folder), 'CANT'
// (a name longer than 255 characters) or the system's error of the write,
// after an alert that names the file. Cancel writes nothing and undoes
// nothing.
sdk::Err ShowSettingsDialog(sdk::HostMessage* message);

// Fills the controls from PluginGlobals; answers 0.
sdk::Err FWAPI InitSettingsDialog(sdk::ADMDialogRef dialog);

// Copies the controls back into PluginGlobals each time the user acts.
void FWAPI OnSettingsDialogNotify(sdk::ADMDialogRef dialog, sdk::ADMNotifierRef notifier);

}  // namespace fenwarp
