/*
 * Frees the record through the host; the caller clears gGlobals.
 */
#include "plugin/shell/globals.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

void ReleaseGlobalsBlock(sdk::SPBasicSuite* basic, PluginGlobals* record) { basic->FreeBlock(record); }

}  // namespace fenwarp
