// The plug-in's menu group "EmbroideyWindowGroup" under the item "Embroidery"
// in the host's "Export Document" group, its two command items, and the
// routing of menu messages to the two commands.
#pragma once

#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/message.h"

namespace fenwarp {

// Adds the group (unless it exists) and both items; the first failing host
// call's code ends it. Called once by start-up.
sdk::Err AddPluginMenus(sdk::HostMessage* message);

// "AI Menu" with "AI Go" or "AI Update"; every other caller and selector 0.
sdk::Err RouteMenuMessage(const char* caller, const char* selector, sdk::HostMessage* message);
sdk::Err OnMenuGo(sdk::MenuMessage* message);
sdk::Err OnMenuUpdate(sdk::MenuMessage* message);

}  // namespace fenwarp
