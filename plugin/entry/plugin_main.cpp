// The module's only export. Routes each host message by caller and selector,
// wraps every message but "SP Access" in the acquisition and release of the
// host suites, and reports a failed message. No exception leaves it: one that
// reached the host would cross a C boundary and take the host down.
#include "plugin/shell/alerts.h"
#include "plugin/dialogs/dialogs.h"
#include "plugin/entry/dispatch.h"
#include "plugin/entry/startup.h"
#include "plugin/menus/menus.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"
#include "sdk/message.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

const MessageLookup lookUpMessage = LookUpErrorMessage;

namespace {

bool Equal(const char* a, const char* b) { return sBasic->IsEqual(a, b) != 0; }

sdk::Err OnAbout(sdk::HostMessage* message) {
  ShowAboutDialog(message);
  return sdk::kNoErr;
}

sdk::Err RouteInterfaceMessage(const char* selector, sdk::HostMessage* message) {
  if (Equal(selector, sdk::selector::kStartup)) return OnStartup(message);
  if (Equal(selector, sdk::selector::kAbout)) return OnAbout(message);
  if (Equal(selector, sdk::selector::kShutdown)) return OnShutdown(message);
  return sdk::kNoErr;
}

bool IsReported(sdk::Err code) {
  return code != sdk::kNoErr && code != sdk::kUnreportedErr && code != sdk::kSuiteNotFoundErr;
}

}  // namespace

sdk::Err Dispatch(const char* caller, const char* selector, void* rawMessage) noexcept {
  auto* message = static_cast<sdk::HostMessage*>(rawMessage);
  sBasic = message->basicSuite;

  if (Equal(caller, sdk::caller::kAccess)) {
    if (Equal(selector, sdk::selector::kUnload)) return OnUnload(message);
    if (Equal(selector, sdk::selector::kReload)) return OnReload(message);
    return sdk::kNoErr;
  }

  // A failure an alert has told is not reported again.
  bool outerTold = ExchangeFailureTold(false);
  sdk::Err result = AcquireHostSuites(message->basicSuite, message->pluginRef);
  if (result == sdk::kNoErr) {
    result = GuardedNoThrow([&] {
      if (Equal(caller, sdk::caller::kInterface)) return RouteInterfaceMessage(selector, message);
      return RouteMenuMessage(caller, selector, message);
    });
  } else if (Equal(caller, sdk::caller::kInterface) && Equal(selector, sdk::selector::kShutdown)) {
    // Shut-down frees the record through the basic suite alone; skipping it
    // for want of another suite would lose the block once a new start-up
    // makes the next one. The acquisition's code still goes back.
    OnShutdown(message);
  }
  bool told = ExchangeFailureTold(outerTold);
  if (IsReported(result) && !told) GuardedNoThrow([&] { ReportError(message, result); });
  ReleaseHostSuites(message->basicSuite);
  return result;
}

}  // namespace fenwarp

FW_EXPORT sdk::Err FWAPI PluginMain(const char* caller, const char* selector, void* message) {
  return fenwarp::Dispatch(caller, selector, message);
}
