#include "plugin/shell/alerts.h"

#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

bool failureTold = false;

}  // namespace

void TellFailure(const std::string& text) {
  if (!AllHeld(sADMBasic)) return;
  sADMBasic->MessageAlert(text.c_str());
  failureTold = true;
}

void TellFailureAsError(const std::string& text) {
  if (!AllHeld(sADMBasic)) return;
  sADMBasic->ErrorAlert(text.c_str());
  failureTold = true;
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
  if (lookUpMessage(plugin, cause, advice) && advice[0] != '\0') tail.append(": ").append(advice);
  return tail;
}

}  // namespace fenwarp
