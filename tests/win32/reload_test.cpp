// Ten thousand unloads and reloads of the shipped module in one process, the
// way a host that purges idle plug-ins does it: what a load takes from the
// process (thread-local-storage slots, memory) must all come back at
// its unload. TLS slots belong to the whole process: a module that keeps one
// per load ends the host once none is left, whatever else is loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/player.h"
#include "sdk/codes.h"

namespace {

constexpr int kCycles = 10000;
// More than the slots a process has (1 088 on Windows and Wine).
constexpr int kThrowingLives = 1200;
// Memory the process may gain over all the cycles: heap and allocator
// bookkeeping that settles, never anything a load keeps (one kept byte per
// load would already be 10 000).
constexpr std::int64_t kMemorySlack = 64 * 1024;

// The slots still free in the process: taken until none is left, then given
// back.
int FreeTlsSlots() {
  std::vector<DWORD> taken;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
  for (DWORD slot : taken) TlsFree(slot);
  return static_cast<int>(taken.size());
}

// Private memory committed in the process, by a walk of its address space.
std::int64_t CommittedPrivateBytes() {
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
std::int64_t HeapBytesInUse() {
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

ProcessState Measure() {
  ProcessState s;
  s.freeTlsSlots = FreeTlsSlots();
  s.committed = CommittedPrivateBytes();
  s.heap = HeapBytesInUse();
  return s;
}

void ExpectFlat(const ProcessState& before, const ProcessState& after, int loads, double seconds) {
  std::printf("%d loads in %.1f s: free TLS slots %d -> %d, committed private %+lld bytes, heap in use %+lld bytes\n",
              loads, seconds, before.freeTlsSlots, after.freeTlsSlots,
              static_cast<long long>(after.committed - before.committed),
              static_cast<long long>(after.heap - before.heap));
  EXPECT_EQ(after.freeTlsSlots, before.freeTlsSlots);
  EXPECT_LE(after.committed - before.committed, kMemorySlack);
  EXPECT_LE(after.heap - before.heap, kMemorySlack);
}

// A started module unloaded and loaded again, over and over: the host parks
// the globals record and makes nothing new per cycle, so whatever the
// process gains is the module's. Measured while the module is unloaded.
TEST(Reload, TenThousandUnloadReloadCyclesLeaveTheProcessAsItWas) {
  host::Host host;
  host.transcript().SetRecording(false);  // a real host keeps no record
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  for (int n = 0; n < 20; ++n) {  // the heaps and the loader's tables settle
    ASSERT_EQ(player.Unload(), 0);
    ASSERT_EQ(player.Reload(), 0);
  }
  ASSERT_EQ(player.Unload(), 0);
  const ProcessState before = Measure();
  const DWORD start = GetTickCount();
  for (int n = 1; n <= kCycles; ++n) {
    ASSERT_EQ(player.Reload(), 0) << "cycle " << n;
    ASSERT_EQ(player.Unload(), 0) << "cycle " << n;
    // A lost slot shows at once, long before the process runs out.
    if (n == 1 || n % 500 == 0) {
      ASSERT_EQ(FreeTlsSlots(), before.freeTlsSlots) << "after " << n << " cycles";
    }
  }
  const double seconds = (GetTickCount() - start) / 1000.0;
  ExpectFlat(before, Measure(), kCycles, seconds);
  ASSERT_EQ(player.Reload(), 0);
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  for (const std::string& m : host.misuses()) ADD_FAILURE() << "misuse: " << m;
}

// One life of the module in a host of its own, which takes its bookkeeping
// with it when it goes: load, a start-up with the menu request refused (a
// code the module answers without an alert, after throwing and catching on
// the way), unload, reload, shut-down, and the unload at the host's end.
void ThrowingLife(int n) {
  host::Host host;
  host.transcript().SetRecording(false);  // a real host keeps no record
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  host.faults().FailAlways("CountMenuGroups", sdk::kSuiteNotFoundErr);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), sdk::kSuiteNotFoundErr) << "life " << n;
  host.faults().Clear();
  ASSERT_EQ(player.Unload(), 0) << "life " << n;
  ASSERT_EQ(player.Reload(), 0) << "life " << n;
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0) << "life " << n;
  ASSERT_EQ(host.ledger().CountAll(), 0u) << "life " << n << ": " << host.ledger().Summary();
  ASSERT_TRUE(host.misuses().empty()) << "life " << n << ": " << host.misuses().front();
  ASSERT_TRUE(host.alerts().empty()) << "life " << n;
}

// An exception thrown and caught inside the module makes the C++ runtime
// keep a per-thread record; a load that did so must give that back too. More
// lives than a process has slots, so a slot kept per life cannot pass.
TEST(Reload, LoadsInWhichTheModuleThrewGiveBackTheirSlot) {
  for (int n = 1; n <= 20; ++n) {
    ThrowingLife(n);
    if (HasFatalFailure()) return;
  }
  const ProcessState before = Measure();
  ASSERT_LT(before.freeTlsSlots, kThrowingLives);
  const DWORD start = GetTickCount();
  for (int n = 1; n <= kThrowingLives; ++n) {
    ThrowingLife(n);
    if (HasFatalFailure()) return;
    if (n == 1 || n % 100 == 0) {
      ASSERT_EQ(FreeTlsSlots(), before.freeTlsSlots) << "after " << n << " lives";
    }
  }
  ExpectFlat(before, Measure(), 2 * kThrowingLives, (GetTickCount() - start) / 1000.0);
}

}  // namespace
