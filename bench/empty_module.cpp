// The empty module: the entry point and nothing behind it. Start-up timed
// against it measures what the plug-in adds to loading, starting and
// shutting down, with the host's and the loader's own share taken out.
#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/message.h"

FW_EXPORT sdk::Err FWAPI PluginMain(const char*, const char*, void*) { return sdk::kNoErr; }
