// A broken module for testing the tests: shut-down gives the globals record
// back twice, which the host must report as a block freed twice.
#include "plugin/shell/globals.h"
#include "sdk/sp_basic.h"

namespace fenwarp {

void ReleaseGlobalsBlock(sdk::SPBasicSuite* basic, PluginGlobals* record) {
  basic->FreeBlock(record);
  basic->FreeBlock(record);
}

}  // namespace fenwarp
