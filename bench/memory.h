// The process's memory, for figures per object: what it holds now and the
// most it has held. Linux: resident set (VmRSS, VmHWM). Windows: committed
// private memory (PagefileUsage, PeakPagefileUsage), which is what runs out
// first in a 32-bit process.
#pragma once

#include <cstdint>

namespace fwbench {

struct Memory {
  std::uint64_t now = 0;
  std::uint64_t peak = 0;
};

Memory ProcessMemory();

}  // namespace fwbench
