// A broken module for testing the tests: shut-down keeps the globals record,
// which the ledger must report as left alive.
#include "plugin/shell/globals.h"

namespace fenwarp {

void ReleaseGlobalsBlock(sdk::SPBasicSuite*, PluginGlobals*) {}

}  // namespace fenwarp
