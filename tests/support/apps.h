// The embroidery applications as tests name them: by their row in the host's
// catalogue (0 the first), so that a test that installs rows 0 and 2 expects
// those rows' bits and labels rather than writing them out again.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/embroidery_apps.h"

namespace fwtest {

constexpr const host::EmbroideryApp& App(int row) { return host::kEmbroideryApps[row]; }
constexpr const char* AppLabel(int row) { return App(row).label; }

// The row's bit as the settings hold it: the value of EmbAppType that
// selects the application.
constexpr std::int32_t AppBit(int row) { return static_cast<std::int32_t>(App(row).bit); }

// The bits of the rows together: the installed mask of those rows.
constexpr std::uint32_t AppBits(std::initializer_list<int> rows) {
  std::uint32_t mask = 0;
  for (int row : rows) mask |= App(row).bit;
  return mask;
}

}  // namespace fwtest
