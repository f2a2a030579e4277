// The windows backend of the dialog manager (see dialog_manager.h).
#include "host/adm/dialog_manager.h"

#if !defined(_WIN32)

namespace host {
int RunWindowsDialog(DialogManager& manager, AdmDialog& dialog, sdk::ADMDialogInitProc, std::vector<DialogAction>) {
  // UseBackend refuses the windows backend on this build; never reached.
  manager.Close(dialog, 0);
  return 0;
}
}  // namespace host

#else
namespace host {
int RunWindowsDialog(DialogManager& manager, AdmDialog& dialog, sdk::ADMDialogInitProc, std::vector<DialogAction>) {
  manager.Close(dialog, 0);
  return 0;
}
}  // namespace host
#endif
