// The host's own checks of the module, fired on purpose: a check that never
// fires on known-bad calls proves nothing.
#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "sdk/codes.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"

namespace {

template <typename Suite>
const Suite* Acquire(host::Host& h) {
  const void* suite = nullptr;
  EXPECT_EQ(h.BasicSuite()->AcquireSuite(Suite::kName, Suite::kVersion, &suite), 0);
  return static_cast<const Suite*>(suite);
}

bool SawMisuse(const host::Host& h, const std::string& what) {
  for (const auto& m : h.misuses())
    if (m.find(what) != std::string::npos) return true;
  return false;
}

// Both suites that hand out blocks keep the same rules, each call and misuse
// named after the suite the module called.
// Both suites that hand out blocks keep the same rules, each call and misuse
// under the name of the suite the module called.
TEST(HostChecks, BlockFreedTwiceOrNeverGivenOutIsAMisuse) {
  for (const std::string suite : {"SP Basic Suite", sdk::SPBlocksSuite::kName}) {
    SCOPED_TRACE(suite);
    host::Host h;
    const auto* blocks = Acquire<sdk::SPBlocksSuite>(h);
    const bool basic = suite == "SP Basic Suite";
    auto* allocate = basic ? h.BasicSuite()->AllocateBlock : blocks->AllocateBlock;
    auto* free = basic ? h.BasicSuite()->FreeBlock : blocks->FreeBlock;
    void* block = nullptr;
    ASSERT_EQ(allocate(16, &block), 0);
    EXPECT_EQ(h.ledger().Count(host::ObjectKind::MemoryBlock), 1u);
    EXPECT_EQ(free(block), 0);
    EXPECT_TRUE(h.misuses().empty());
    EXPECT_NE(free(block), 0);
    EXPECT_TRUE(SawMisuse(h, suite + ":FreeBlock: block freed twice"));
    int local = 0;
    EXPECT_NE(free(&local), 0);
    EXPECT_TRUE(SawMisuse(h, suite + ":FreeBlock: block the host never gave out"));
    EXPECT_EQ(h.ledger().Count(host::ObjectKind::MemoryBlock), 0u);
    EXPECT_EQ(h.transcript().Of(suite + ":AllocateBlock").size(), 1u);
  }
}

TEST(HostChecks, StringAndPathReleasedTwiceOrForgedAreMisuses) {
  host::Host h;
  auto* strings = Acquire<sdk::UnicodeStringSuite>(h);
  auto* paths = Acquire<sdk::FilePathSuite>(h);
  sdk::UnicodeStringRef s = nullptr;
  ASSERT_EQ(strings->Initialize("C:\\x.emf", 0, &s), 0);
  sdk::FilePathRef p = nullptr;
  ASSERT_EQ(paths->NewFromText(s, 1, &p), 0);
  EXPECT_EQ(strings->Destroy(s), 0);
  EXPECT_NE(strings->Destroy(s), 0);
  EXPECT_TRUE(SawMisuse(h, "AI Unicode String Suite:Destroy: string released twice"));
  EXPECT_EQ(paths->Release(p), 0);
  EXPECT_NE(paths->Release(p), 0);
  EXPECT_TRUE(SawMisuse(h, "AI File Path Suite:Release: path released twice"));
  // A block handed in as a string is not a string.
  void* block = nullptr;
  ASSERT_EQ(h.BasicSuite()->AllocateBlock(8, &block), 0);
  std::int32_t length = 0;
  EXPECT_NE(strings->GetLength(reinterpret_cast<sdk::UnicodeStringRef>(block), 0, &length), 0);
  EXPECT_TRUE(SawMisuse(h, "handle is not a host string"));
  h.BasicSuite()->FreeBlock(block);
}

TEST(HostChecks, ReleasingASuiteNotHeldIsAnsweredButNotAMisuse) {
  host::Host h;
  EXPECT_NE(h.BasicSuite()->ReleaseSuite("AI Menu Suite", 8), 0);
  EXPECT_TRUE(h.misuses().empty());
  EXPECT_EQ(h.transcript().Of("ReleaseSuite").size(), 1u);
}

TEST(HostChecks, FaultsFailTheKthCallEveryCallFromKOrTheNthOfAnOperation) {
  host::Host h;
  h.faults().FailCall(2, 11);
  h.faults().FailNth("AllocateBlock", 3, 12);
  void* b[4] = {};
  EXPECT_EQ(h.BasicSuite()->AllocateBlock(1, &b[0]), 0);
  EXPECT_EQ(h.BasicSuite()->AllocateBlock(1, &b[1]), 11);
  EXPECT_EQ(h.BasicSuite()->AllocateBlock(1, &b[2]), 12);
  h.faults().FailFrom(4, 13);
  EXPECT_EQ(h.BasicSuite()->AllocateBlock(1, &b[3]), 13);
  EXPECT_EQ(h.BasicSuite()->FreeBlock(b[0]), 13);
  // Comparisons cannot fail and are not counted.
  EXPECT_EQ(h.BasicSuite()->IsEqual("a", "a"), 1);
  EXPECT_EQ(h.ledger().Count(host::ObjectKind::MemoryBlock), 1u);
  EXPECT_TRUE(h.transcript().Records()[1].injected);
}

}  // namespace
