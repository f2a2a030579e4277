/*
 * Shows the modal About box: ShowAboutDialog passes InitAboutDialog to the modal call, and that
 * routine ties the OK button to CloseOnOk.
 */
#include "plugin/dialogs/dialogs.h"
#include "plugin/shell/suites.h"

namespace fenwarp {

std::int32_t ShowAboutDialog(sdk::HostMessage* message) {
  // Without the suite nothing is shown.
  if (!AllHeld(sADMDialog)) return 0;
  return sADMDialog->Modal(message->pluginRef, "About Dialog", kAboutDialogId, 0, InitAboutDialog, nullptr, 0);
}

sdk::Err FWAPI InitAboutDialog(sdk::ADMDialogRef dialog) {
  if (!AllHeld(sADMDialog, sADMItem)) return sdk::kNoErr;
  sdk::ADMItemRef ok = sADMDialog->GetItem(dialog, IDC_ABOUT_OK);
  if (ok != nullptr) sADMItem->SetNotifyProc(ok, CloseOnOk);
  return sdk::kNoErr;
}

}  // namespace fenwarp
