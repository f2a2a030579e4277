// Windows error numbers the platform layer answers with, and the store behind
// LastError(). Each operation that fails records its code here at the moment
// of failure, so a host call made in between cannot change what the plug-in
// later reports.
#pragma once

#include <cstdint>

namespace fenwarp::platform {

enum WinError : std::uint32_t {
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  kErrorGenFailure = 31,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorBadExeFormat = 193,
  kErrorFilenameTooLong = 206,
  kErrorMoreData = 234,
};

// Remember `code` as the last failure; answers it for use in a return.
std::uint32_t RecordFailure(std::uint32_t code);

}  // namespace fenwarp::platform
