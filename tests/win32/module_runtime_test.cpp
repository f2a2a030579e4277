// The module's C++ runtime in a process it shares with others: its unwinding
// beside another runtime's, and the exception record it keeps for each thread
// of the host's that runs its code.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "host/host.h"
#include "host/player.h"
#include "host/preload.h"
#include "sdk/codes.h"
#include "tests/win32/process_state.h"

namespace {

// A start-up whose menu request is refused, and the shut-down after it: the
// module throws, catches, and answers the code without an alert, and the
// shut-down leaves it as before the start-up.
constexpr const char* kRefused = "CountMenuGroups";
constexpr sdk::Err kRefusedCode = sdk::kSuiteNotFoundErr;

sdk::Err RefusedStartup(host::Host& host, host::Player& player) {
  host.faults().FailAlways(kRefused, kRefusedCode);
  sdk::Err answer = player.Send("SP Interface", "Startup");
  host.faults().Clear();
  sdk::Err shutdown = player.Send("SP Interface", "Shutdown");
  return shutdown != sdk::kNoErr ? shutdown : answer;
}

bool IsLoaded(const char* library) {
  return GetModuleHandleA(std::filesystem::path(library).filename().string().c_str()) != nullptr;
}

void ExpectCleanEnd(host::Host& host) {
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  for (const std::string& m : host.misuses()) ADD_FAILURE() << "misuse: " << m;
  EXPECT_TRUE(host.alerts().empty());
}

// The shared GCC runtime another plug-in brought, or the C++ library that
// imports it, loaded before the module or after it: the module's exceptions
// unwind through its own code either way, and the library goes when its
// owner lets it go, the module still loaded. The 32-bit GCC runtime never
// goes (its own start-up code takes a reference on itself), so the C++
// library is the one that shows a reference the module would keep.
struct Order {
  const char* name;
  const char* library;
  bool first;
  bool goesWhenReleased;
};

void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

class NeighbourRuntime : public ::testing::TestWithParam<Order> {};

TEST_P(NeighbourRuntime, TheModuleUnwindsByItselfAndHoldsNoReferenceToIt) {
  const Order& order = GetParam();
  ASSERT_FALSE(IsLoaded(order.library));
  host::PreloadedLibrary neighbour;
  std::string error;
  if (order.first) {
    ASSERT_TRUE(neighbour.Load(order.library, &error)) << error;
  }
  host::Host host;
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  if (!order.first) {
    ASSERT_TRUE(neighbour.Load(order.library, &error)) << error;
  }
  EXPECT_EQ(RefusedStartup(host, player), kRefusedCode);

  neighbour.Release();
  if (order.goesWhenReleased) {
    EXPECT_FALSE(IsLoaded(order.library)) << "the module keeps the library loaded";
  }
  EXPECT_EQ(RefusedStartup(host, player), kRefusedCode);
  ASSERT_EQ(player.Unload(), 0);
  ASSERT_EQ(player.Reload(), 0);
  EXPECT_EQ(RefusedStartup(host, player), kRefusedCode);
  ExpectCleanEnd(host);
}

// And the library stays loaded while its owner keeps it, whatever the
// module's loads and unloads.
TEST_P(NeighbourRuntime, TheModuleNeverUnloadsIt) {
  const Order& order = GetParam();
  host::PreloadedLibrary neighbour;
  std::string error;
  if (order.first) {
    ASSERT_TRUE(neighbour.Load(order.library, &error)) << error;
  }
  {
    host::Host host;
    host::Player player(host);
    ASSERT_TRUE(player.Load()) << player.error();
    if (!order.first) {
      ASSERT_TRUE(neighbour.Load(order.library, &error)) << error;
    }
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(RefusedStartup(host, player), kRefusedCode);
      ASSERT_EQ(player.Unload(), 0);
      EXPECT_TRUE(IsLoaded(order.library)) << "after unload " << n + 1;
      ASSERT_EQ(player.Reload(), 0);
    }
    ExpectCleanEnd(host);
  }
  EXPECT_TRUE(IsLoaded(order.library));
  neighbour.Release();
  if (order.goesWhenReleased) {
    EXPECT_FALSE(IsLoaded(order.library));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NeighbourRuntime,
    ::testing::Values(Order{"gcc_runtime_first", FENWARP_GCC_RUNTIME_DLL, true, false},
                      Order{"gcc_runtime_after", FENWARP_GCC_RUNTIME_DLL, false, false},
                      Order{"cxx_runtime_first", FENWARP_CXX_RUNTIME_DLL, true, true},
                      Order{"cxx_runtime_after", FENWARP_CXX_RUNTIME_DLL, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A thread of the host's own that runs what it is handed, one job at a time,
// until it is told to end.
class HostThread {
 public:
  HostThread() {
    ready_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &HostThread::Main, this, 0, nullptr);
  }
  ~HostThread() { End(); }
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  bool ok() const { return ready_ != nullptr && done_ != nullptr && thread_ != nullptr; }

  // Runs `job` on this thread and waits for it.
  void Run(std::function<void()> job) {
    job_ = std::move(job);
    SetEvent(ready_);
    WaitForSingleObject(done_, INFINITE);
  }

  // The thread leaves (the loaded modules hear of it) and is waited for.
  void End() {
    if (thread_ == nullptr) return;
    Run(nullptr);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(done_);
    thread_ = ready_ = done_ = nullptr;
  }

 private:
  static DWORD WINAPI Main(void* self) {
    auto* me = static_cast<HostThread*>(self);
    for (;;) {
      WaitForSingleObject(me->ready_, INFINITE);
      std::function<void()> job = std::move(me->job_);
      bool last = !job;
      if (job) job();
      SetEvent(me->done_);
      if (last) return 0;
    }
  }

  HANDLE ready_ = nullptr;
  HANDLE done_ = nullptr;
  HANDLE thread_ = nullptr;
  std::function<void()> job_;
};

// One life of the module with exceptions thrown and caught on three threads:
// the host's main thread and a second one in turn, the second one ending
// with the module loaded; a third thread's record still live when the module
// is unloaded, and that thread throwing again after the reload.
void ThreadedLife(int n) {
  host::Host host;
  host.transcript().SetRecording(false);  // a real host keeps no record
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  sdk::Err onMain = 0, onSecond = 0, onMainAgain = 0, onThird = 0, onThirdAfterReload = 0;
  {
    HostThread second;
    ASSERT_TRUE(second.ok());
    onMain = RefusedStartup(host, player);
    second.Run([&] { onSecond = RefusedStartup(host, player); });
    onMainAgain = RefusedStartup(host, player);
  }  // the second thread ends
  HostThread third;
  ASSERT_TRUE(third.ok());
  third.Run([&] { onThird = RefusedStartup(host, player); });
  ASSERT_EQ(player.Unload(), 0) << "life " << n;
  ASSERT_EQ(player.Reload(), 0) << "life " << n;
  third.Run([&] { onThirdAfterReload = RefusedStartup(host, player); });
  third.End();
  for (sdk::Err answer : {onMain, onSecond, onMainAgain, onThird, onThirdAfterReload})
    ASSERT_EQ(answer, kRefusedCode) << "life " << n;
  ASSERT_EQ(host.ledger().CountAll(), 0u) << "life " << n << ": " << host.ledger().Summary();
  ASSERT_TRUE(host.misuses().empty()) << "life " << n << ": " << host.misuses().front();
  ASSERT_TRUE(host.alerts().empty()) << "life " << n;
}

// Every record is given back, by the thread that ends or by the unload, and
// the slot with the unload: a record kept per life shows as heap, a slot kept
// per life as a slot. Threads made and ended cost the process nothing of
// their own once they are gone.
TEST(ThreadRecords, EveryThreadsRecordComesBackByItsEndOrTheUnload) {
  constexpr int kLives = 400;
  // Four records of some 16 bytes each per life, and the heap's own
  // bookkeeping: one record kept per life goes past this within 300 lives.
  constexpr std::int64_t kSlack = 4 * 1024;
  for (int n = 1; n <= 20; ++n) {  // the heaps and the loader's tables settle
    ThreadedLife(n);
    if (HasFatalFailure()) return;
  }
  const fwtest::ProcessState before = fwtest::Measure();
  const DWORD start = GetTickCount();
  for (int n = 1; n <= kLives; ++n) {
    ThreadedLife(n);
    if (HasFatalFailure()) return;
    if (n == 1 || n % 100 == 0) {
      ASSERT_EQ(fwtest::FreeTlsSlots(), before.freeTlsSlots) << "after " << n << " lives";
    }
  }
  fwtest::ExpectFlat(before, fwtest::Measure(), 2 * kLives, (GetTickCount() - start) / 1000.0, kSlack);
}

// Threads that throw and end one after another while the module stays
// loaded, as a host's worker threads come and go in a long session: each
// takes its record with it, so the unload has nothing of theirs left to free.
// The host keeps bookkeeping of its own for every start-up (the objects it
// retired), so what the threads cost is what the same start-ups cost more
// on threads that end than on the host's main thread.
TEST(ThreadRecords, AThreadThatEndsTakesItsRecordWithIt) {
  constexpr int kThreads = 500;
  constexpr std::int64_t kSlack = 4 * 1024;  // one record kept per thread is 8 000 bytes
  host::Host host;
  host.transcript().SetRecording(false);
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  auto onMain = [&] { ASSERT_EQ(RefusedStartup(host, player), kRefusedCode); };
  auto onAThreadThatEnds = [&] {
    sdk::Err answer = 0;
    HostThread thread;
    ASSERT_TRUE(thread.ok());
    thread.Run([&] { answer = RefusedStartup(host, player); });
    thread.End();
    ASSERT_EQ(answer, kRefusedCode);
  };
  auto repeat = [&](const std::function<void()>& body, int times) {
    for (int n = 0; n < times && !HasFatalFailure(); ++n) body();
  };
  repeat(onAThreadThatEnds, 20);  // the heaps settle
  repeat(onMain, 20);
  const fwtest::ProcessState start = fwtest::Measure();
  repeat(onMain, kThreads);
  const fwtest::ProcessState mainOnly = fwtest::Measure();
  repeat(onAThreadThatEnds, kThreads);
  const fwtest::ProcessState threads = fwtest::Measure();
  ASSERT_FALSE(HasFatalFailure());
  std::int64_t hostsOwn = mainOnly.heap - start.heap;
  std::printf("%d start-ups on the main thread: heap in use %+lld bytes; on as many threads: %+lld bytes\n",
              kThreads, static_cast<long long>(hostsOwn), static_cast<long long>(threads.heap - mainOnly.heap));
  EXPECT_EQ(threads.freeTlsSlots, start.freeTlsSlots);
  EXPECT_LE(threads.heap - mainOnly.heap - hostsOwn, kSlack);
  ASSERT_EQ(player.Unload(), 0);
  ExpectCleanEnd(host);
}

}  // namespace
