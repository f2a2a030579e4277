// Ten thousand unloads and reloads of the shipped module in one process, the
// way a host that purges idle plug-ins does it: what a load takes from the
// process (thread-local-storage slots, memory) must all come back at
// its unload. TLS slots belong to the whole process: a module that keeps one
// per load ends the host once none is left, whatever else is loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/preload.h"
#include "host/player.h"
#include "sdk/codes.h"
#include "tests/win32/process_state.h"

namespace {

using fwtest::FreeTlsSlots;
using fwtest::Measure;
using fwtest::ProcessState;

constexpr int kCycles = 10000;
// More than the slots a process has (1 088 on Windows and Wine).
constexpr int kThrowingLives = 1200;
// Memory the process may gain over all the cycles: heap and allocator
// bookkeeping that settles, never anything a load keeps (one kept byte per
// load would already be 10 000).
constexpr std::int64_t kMemorySlack = 64 * 1024;

// What else is in the process when the module loads: nothing, or the shared
// GCC runtime another plug-in brought, loaded first and kept.
struct Neighbour {
  const char* name;
  const char* library;  // null for none
};

void PrintTo(const Neighbour& n, std::ostream* os) { *os << n.name; }

class Reload : public ::testing::TestWithParam<Neighbour> {
 protected:
  void SetUp() override {
    std::string error;
    if (GetParam().library != nullptr) {
      ASSERT_TRUE(neighbour_.Load(GetParam().library, &error)) << error;
    }
  }

 private:
  host::PreloadedLibrary neighbour_;
};

// A started module unloaded and loaded again, over and over: the host parks
// the globals record and makes nothing new per cycle, so whatever the
// process gains is the module's. Measured while the module is unloaded.
TEST_P(Reload, TenThousandUnloadReloadCyclesLeaveTheProcessAsItWas) {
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
  fwtest::ExpectFlat(before, Measure(), kCycles, seconds, kMemorySlack);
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
TEST_P(Reload, LoadsInWhichTheModuleThrewGiveBackTheirSlot) {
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
  fwtest::ExpectFlat(before, Measure(), 2 * kThrowingLives, (GetTickCount() - start) / 1000.0, kMemorySlack);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, Reload,
                         ::testing::Values(Neighbour{"alone", nullptr},
                                           Neighbour{"beside_gcc_runtime", FENWARP_GCC_RUNTIME_DLL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
