// The routing of host messages.
#pragma once

#include "sdk/abi.h"

namespace fenwarp {

// Everything PluginMain does; never throws.
sdk::Err Dispatch(const char* caller, const char* selector, void* message) noexcept;

}  // namespace fenwarp
