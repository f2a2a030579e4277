// The seam through which a host that tests the module refuses the calls this
// layer stands in for (sdk/system_calls.h). Each operation asks it where its
// Windows twin makes the call, and fails as that call fails.
#pragma once

#include <cstdint>

#include "sdk/system_calls.h"

// Weak: a program that defines no hook leaves it null, and every call goes ahead.
extern "C" __attribute__((weak)) std::uint32_t FenwarpRefuseSystemCall(sdk::SystemCall call);

namespace fenwarp::platform::posix {

// 0 when the call may go ahead, else the Windows code it fails with.
inline std::uint32_t Refused(sdk::SystemCall call) {
  return FenwarpRefuseSystemCall != nullptr ? FenwarpRefuseSystemCall(call) : 0;
}

}  // namespace fenwarp::platform::posix
