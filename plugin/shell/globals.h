// The one record that outlives a single message. It lives in host memory from
// start-up to shut-down and is parked with the host while the module's code is
// unloaded. Every subsystem reads and writes its fields in place.
#pragma once

#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/message.h"

namespace fenwarp {

struct PluginGlobals {
  sdk::MenuItemHandle sendMenuItem;      // "Send to Emb Application"
  sdk::MenuItemHandle settingsMenuItem;  // "Export Settings"
  std::int32_t embAppType;               // 0 or one bit of TargetApps
  std::int32_t exportType;               // 0, 1 or 2
  bool optimiseCurves;
  std::uint32_t installedAppMask;        // one bit per installed application
};

// The globals pointer: null until start-up succeeds, and after shut-down.
extern PluginGlobals* gGlobals;

// Gives the record's block back to the host; the answer is not looked at.
// In a source of its own, so that the deliberately broken builds that prove
// the fault sweep and the ledger catch a bad release can put theirs in its
// place (tests/faulty/).
void ReleaseGlobalsBlock(sdk::SPBasicSuite* basic, PluginGlobals* record);

// Lifecycle handlers. Each answers a 32-bit code, 0 for success.
sdk::Err OnStartup(sdk::HostMessage* message);
sdk::Err OnShutdown(sdk::HostMessage* message);
sdk::Err OnUnload(sdk::HostMessage* message);
sdk::Err OnReload(sdk::HostMessage* message);

}  // namespace fenwarp
