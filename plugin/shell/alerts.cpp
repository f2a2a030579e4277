#include "plugin/shell/alerts.h"

#include <cstdint>

#include "plugin/shell/suites.h"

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
  // Only a code beyond the numbers, of four printable characters, has a
  // readable form of its own.
  if (shown < -65536 || shown > 65535) {
    auto u = static_cast<std::uint32_t>(shown);
    char readable[5] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                        static_cast<char>(u), '\0'};
    bool printable = true;
    for (int i = 0; i < 4; ++i) printable = printable && readable[i] >= 0x20 && readable[i] <= 0x7E;
    if (printable) tail.append(" ('").append(readable).append("')");
  }
  char advice[256];
  if (lookUpMessage(plugin, cause, advice) && advice[0] != '\0') tail.append(": ").append(advice);
  return tail;
}

}  // namespace fenwarp
