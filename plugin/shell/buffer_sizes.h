// Buffer sizes that more than one room relies on, so that what one room
// reads fits the buffer another room hands it on in.
#pragma once

#include <cstddef>

namespace fenwarp {

// Every narrow path buffer, terminator included: an application's folder
// (read in settings/, handed over by export/), the hand-over file and the
// settings file's full name.
constexpr std::size_t kPathSize = 256;

}  // namespace fenwarp
