// The Linux build's platform layer asks this hook before each call it stands
// in for; the host's executables export it (host/CMakeLists.txt), so the
// module, loaded later, finds it.
#include "host/system_calls.h"

extern "C" __attribute__((visibility("default"))) std::uint32_t FenwarpRefuseSystemCall(sdk::SystemCall call) {
  return host::DecideSystemCall(call);
}

namespace host {

void InterceptSystemCalls(void*) {}

}  // namespace host
