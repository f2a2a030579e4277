// What a load of the module may take from the host's process and must give
// back: thread-local-storage slots (a resource of the whole process, shared
// with every other module) and memory.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fwtest {

// The slots still free in the process: taken until none is left, then given
// back.
inline int FreeTlsSlots() {
  std::vector<DWORD> taken;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
  for (DWORD slot : taken) TlsFree(slot);
  return static_cast<int>(taken.size());
}

// Private memory committed in the process, by a walk of its address space.
inline std::int64_t CommittedPrivateBytes() {
  std::int64_t sum = 0;
  MEMORY_BASIC_INFORMATION region;
  for (auto* at = static_cast<char*>(nullptr); VirtualQuery(at, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) sum += static_cast<std::int64_t>(region.RegionSize);
    char* next = static_cast<char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return sum;
}

// Bytes in use in the process's heaps (the C runtime allocates from them).
inline std::int64_t HeapBytesInUse() {
  HANDLE heaps[256];
  DWORD count = GetProcessHeaps(256, heaps);
  std::int64_t sum = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) sum += static_cast<std::int64_t>(entry.cbData);
    HeapUnlock(heaps[i]);
  }
  return sum;
}

struct ProcessState {
  int freeTlsSlots = 0;
  std::int64_t committed = 0;
  std::int64_t heap = 0;
};

inline ProcessState Measure() {
  ProcessState s;
  s.freeTlsSlots = FreeTlsSlots();
  s.committed = CommittedPrivateBytes();
  s.heap = HeapBytesInUse();
  return s;
}

// No slot lost, and no more memory gained than `slack`: heap and allocator
// bookkeeping that settles, never anything a load keeps.
inline void ExpectFlat(const ProcessState& before, const ProcessState& after, int loads, double seconds,
                       std::int64_t slack) {
  std::printf("%d loads in %.1f s: free TLS slots %d -> %d, committed private %+lld bytes, heap in use %+lld bytes\n",
              loads, seconds, before.freeTlsSlots, after.freeTlsSlots,
              static_cast<long long>(after.committed - before.committed),
              static_cast<long long>(after.heap - before.heap));
  EXPECT_EQ(after.freeTlsSlots, before.freeTlsSlots);
  EXPECT_LE(after.committed - before.committed, slack);
  EXPECT_LE(after.heap - before.heap, slack);
}

}  // namespace fwtest
