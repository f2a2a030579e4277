#include "plugin/platform/last_error.h"

#include "plugin/platform/platform.h"

namespace fenwarp::platform {
namespace {

// The host calls the plug-in on one thread only, so one value suffices.
std::uint32_t gLastError = 0;

}  // namespace

std::uint32_t RecordFailure(std::uint32_t code) {
  gLastError = code;
  return code;
}

std::uint32_t LastError() { return gLastError; }

}  // namespace fenwarp::platform
