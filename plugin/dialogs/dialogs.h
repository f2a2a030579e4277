// The "Plug-in Error" report of a failed host message, and the About box.
#pragma once

#include "plugin/resources/resource_ids.h"
#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/adm_suites.h"
#include "sdk/message.h"

namespace fenwarp {

// Template ids and names of the plug-in's dialogs.
constexpr std::int32_t kErrorDialogId = IDD_ERROR;
constexpr std::int32_t kAboutDialogId = IDD_ABOUT;
// The error-message list (plugin/resources/strings.rc).
constexpr std::int32_t kErrorStringListId = IDS_ERROR_LIST;

// User data of the "Plug-in Error" dialog.
struct ErrorDialogData {
  char message[256];
  char codeText[20];
};

// Shows `code` with its message in the "Plug-in Error" dialog; nothing for 0 or
// 'STOP', or without the dialog manager's suites. Never fails.
void ReportError(sdk::HostMessage* message, sdk::Err code);
// The message list's message for `code` into `text`: its own, or the last
// pair's for a code the list lacks. False when the list cannot be read.
bool LookUpErrorMessage(sdk::PluginRef plugin, sdk::Err code, char (&text)[256]);
std::int32_t ShowErrorDialog(sdk::HostMessage* message, ErrorDialogData* data);
sdk::Err FWAPI InitErrorDialog(sdk::ADMDialogRef dialog);

// The code as the user reads it: decimal for -65536..65535, else its four
// characters; a code whose four bytes are not all printable shows as a number.
void FormatCodeText(sdk::Err code, char (&text)[20]);

// The About box; answers what the modal call returned (1 after OK).
std::int32_t ShowAboutDialog(sdk::HostMessage* message);
sdk::Err FWAPI InitAboutDialog(sdk::ADMDialogRef dialog);

// The OK button's notifier in both dialogs: the dialog manager's own handling,
// which closes the dialog.
void FWAPI CloseOnOk(sdk::ADMItemRef item, sdk::ADMNotifierRef notifier);

}  // namespace fenwarp
