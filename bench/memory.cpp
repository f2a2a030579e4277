/*
 * Samples the process's memory in bytes from the system at each call, keeping nothing between
 * calls; on Linux, a figure whose line can't be read stays 0.
 */
#include "bench/memory.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fstream>
#include <string>
#endif

namespace fwbench {

#ifdef _WIN32

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return Memory{counters.PagefileUsage, counters.PeakPagefileUsage};
}

#else

Memory ProcessMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  std::uint64_t kb = 0;
  while (status >> key) {
    // The status file counts in kB: 2048 becomes 2097152.
    if (key == "VmRSS:" && status >> kb) m.now = kb * 1024;
    else if (key == "VmHWM:" && status >> kb) m.peak = kb * 1024;
  }
  return m;
}

#endif

}  // namespace fwbench
