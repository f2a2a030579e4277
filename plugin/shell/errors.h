// The error convention of the code that wraps host calls: failures travel as
// ai::Error inside an operation and become codes again at its edge.
#pragma once

#include <new>
#include <type_traits>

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

// The edge of an operation that another subsystem calls: runs `body` and
// answers what it answers (0 for a body that answers nothing), or the code of
// the ai::Error that ended it. Any other exception passes on to the caller:
// only the entry point decides what an unexpected one means.
template <typename Body>
sdk::Err Guarded(Body&& body) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return sdk::kNoErr;
    } else {
      return body();
    }
  } catch (const ai::Error& e) {
    return e.Code();
  }
}

// The edge of the module itself, where no exception may leave: as Guarded,
// and besides an exhausted allocation is '!MEM' and anything else 'CANT'.
template <typename Body>
sdk::Err GuardedNoThrow(Body&& body) noexcept {
  try {
    return Guarded(body);
  } catch (const std::bad_alloc&) {
    return sdk::kOutOfMemoryErr;
  } catch (...) {
    return sdk::kCantErr;
  }
}

}  // namespace fenwarp
