// The error convention of the code that wraps host calls: failures travel as
// ai::Error inside an operation and become codes again at its edge.
#pragma once

#include "sdk/ai_types.h"
#include "sdk/codes.h"

namespace fenwarp {

// Returns when `condition` holds, else throws ai::Error(code).
inline void ThrowIfFalse(bool condition, sdk::Err code) {
  if (!condition) throw ai::Error(code);
}

// Returns when the host result is 0, else throws it unchanged.
inline void ThrowIfError(sdk::Err result) {
  if (result != sdk::kNoErr) throw ai::Error(result);
}

}  // namespace fenwarp
