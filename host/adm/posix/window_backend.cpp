// The windows backend on Linux: there is none. The dialog manager refuses it
// (UseBackend), so nothing here ever shows a window.
#include "host/adm/dialog_manager.h"

namespace host {

bool WindowsBackendBuilt() { return false; }

int RunWindowsDialog(DialogManager& manager, AdmDialog& dialog, sdk::ADMDialogInitProc, std::vector<DialogAction>) {
  // UseBackend refuses the windows backend on this build; never reached.
  manager.Close(dialog, 0);
  return 0;
}

void ShowWindowsAlert(const std::string&, bool) {}

bool WindowsDialogsAvailable(std::string* why) {
  *why = "real dialog windows need the win32 build";
  return false;
}

}  // namespace host
