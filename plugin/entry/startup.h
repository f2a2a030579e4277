// "Startup": the globals record, the settings, the menus. Here rather than
// with the rest of the lifecycle, which needs nothing above the shell.
#pragma once

#include "sdk/abi.h"
#include "sdk/message.h"

namespace fenwarp {

// Answers 0, the host's code for a refused record, or the code of adding the
// menus; the settings never fail it.
sdk::Err OnStartup(sdk::HostMessage* message);

}  // namespace fenwarp
