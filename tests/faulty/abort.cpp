// A broken module for testing the host's crash report: shut-down aborts
// while it handles the message, as an assertion or std::terminate does.
#include <cstdlib>

#include "plugin/shell/globals.h"

namespace fenwarp {

void ReleaseGlobalsBlock(sdk::SPBasicSuite*, PluginGlobals*) { std::abort(); }

}  // namespace fenwarp
