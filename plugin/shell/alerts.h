// Alerts that tell the user of a failure. Each names what failed; one with a
// code adds the code's readable form and the advice of the module's message
// list for the cause met. A failure told in an alert is not reported again in
// the "Plug-in Error" dialog: one failure, one dialog.
#pragma once

#include <string>

#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/message.h"

namespace fenwarp {

// The one way the module shows an alert: the host's message alert or its
// error alert, and whether it tells the current host message's failure. A
// notice does not: the message goes on, and a failure it ends with is still
// reported. Nothing without the ADM Basic suite.
enum class AlertKind {
  kNotice,   // the message alert, telling no failure
  kFailure,  // the message alert, telling the failure
  kError,    // the error alert, telling the failure
};
void ShowAlert(AlertKind kind, const char* text) noexcept;

// Whether the current host message has told its failure, set to `told`;
// Dispatch clears it for each message and puts back what an outer one had.
bool ExchangeFailureTold(bool told);

// The message list's message for a code (dialogs/error_report.cpp); the
// entry point names it, so that this room needs none above it.
using MessageLookup = bool (*)(sdk::PluginRef plugin, sdk::Err code, char (&text)[256]);
extern const MessageLookup lookUpMessage;

// What follows a code the alert shows: " ('CANT')" for a four-character
// code, then ": " and the message list's advice for `cause` (the message of
// its last pair for a cause the list lacks). Only the readable form without
// the list.
std::string CodeAdvice(sdk::PluginRef plugin, sdk::Err shown, sdk::Err cause);
inline std::string CodeAdvice(sdk::PluginRef plugin, sdk::Err code) { return CodeAdvice(plugin, code, code); }

}  // namespace fenwarp
