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

// Allocates the record from the host with its defaults (no items, nothing
// installed or chosen, export type 0, curves optimised) into gGlobals.
// Answers 0, or the host's code with gGlobals untouched.
sdk::Err CreateGlobals(sdk::SPBasicSuite* basic);

// The lifecycle handlers that need nothing above the shell (start-up, which
// loads the settings and adds the menus, is the entry's). Each answers 0.
sdk::Err OnShutdown(sdk::HostMessage* message);
sdk::Err OnUnload(sdk::HostMessage* message);
sdk::Err OnReload(sdk::HostMessage* message);

}  // namespace fenwarp
