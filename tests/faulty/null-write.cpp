// A broken module for testing the host's crash report: shut-down writes
// through a null pointer while it handles the message.
#include <cstdint>

#include "plugin/shell/globals.h"

namespace fenwarp {

void ReleaseGlobalsBlock(sdk::SPBasicSuite*, PluginGlobals* record) {
  // Both volatile, so that the compiler neither sees the null nor leaves the
  // write out.
  volatile std::int32_t* volatile nowhere = nullptr;
  *nowhere = record->exportType;
}

}  // namespace fenwarp
