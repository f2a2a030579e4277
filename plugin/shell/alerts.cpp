/*
 * Shows alerts through the ADM Basic suite and keeps one flag, which ShowAlert raises and
 * ExchangeFailureTold swaps.
 */
#include "plugin/shell/alerts.h"

#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

bool failureTold = false;

}  // namespace

void ShowAlert(AlertKind kind, const char* text) noexcept {
  // Leaves the flag as it was, so an alert that never appeared does not count as told.
  if (!AllHeld(sADMBasic)) return;
  if (kind == AlertKind::kError)
    sADMBasic->ErrorAlert(text);
  else
    sADMBasic->MessageAlert(text);
  if (kind != AlertKind::kNotice) failureTold = true;
}

bool ExchangeFailureTold(bool told) {
  bool was = failureTold;
  failureTold = told;
  return was;
}

std::string CodeAdvice(sdk::PluginRef plugin, sdk::Err shown, sdk::Err cause) {
  std::string tail;
  char readable[5];
  if (sdk::FourCCText(shown, readable)) tail.append(" ('").append(readable).append("')");
  char advice[256];
  // Empty advice is skipped, so no colon dangles.
  if (lookUpMessage(plugin, cause, advice) && advice[0] != '\0') tail.append(": ").append(advice);
  return tail;
}

}  // namespace fenwarp
