// Routing of host messages, suite acquisition around them, nesting, and the
// acquisition failures, through the built module.
#include <cstring>
#include <filesystem>

#include "host/adm/dialog_manager.h"

#include "plugin/shell/globals.h"
#include "sdk/codes.h"
#include "support/case_name.h"
#include "support/module_fixture.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fwtest {
namespace {

// Sends messages to the built module and judges it by what the host recorded: the transcript of
// calls, the alerts and the ledger of objects still held. An outermost message that is not an
// access message acquires a table of kRows suites, runs its handler and releases them, while a
// nested one reuses what is held. Counts in the transcript add up over a whole test, so the second
// message's acquisitions are calls 23 to 44. Faults are placed by that running count, and later
// tests use it to break one chosen row of one chosen message.
constexpr std::size_t kRows = 22;

struct RouteCase {
  const char* caller;
  const char* selector;
  // True when the message takes the whole suite table; there is no partial case, so the expected
  // count is either 22 or 0.
  bool acquires;
};

class RoutingTest : public ModuleTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RoutingTest, AnswersZeroAndWrapsOnlyNonAccessMessages) {
  const RouteCase& c = GetParam();
  EXPECT_EQ(player.Send(c.caller, c.selector), 0);
  EXPECT_EQ(CountCalls("AcquireSuite"), c.acquires ? kRows : 0u);
  EXPECT_EQ(CountCalls("ReleaseSuite"), c.acquires ? kRows : 0u);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  EXPECT_TRUE(host.alerts().empty());
}

// Unknown callers and selectors are answered with 0 as well, and still pay for the full
// acquisition unless the caller is "SP Access".
INSTANTIATE_TEST_SUITE_P(Table, RoutingTest,
                         ::testing::Values(RouteCase{"SP Access", "Unload", false},
                                           RouteCase{"SP Access", "Reload", false},
                                           RouteCase{"SP Access", "Anything", false},
                                           RouteCase{"SP Interface", "Anything", true},
                                           RouteCase{"AI Menu", "AI Update", true},
                                           RouteCase{"AI Menu", "Something else", true},
                                           RouteCase{"Another Caller", "AI Go", true}),
                         [](const auto& info) { return fwtest::CaseName(std::string(info.param.caller) + " " + info.param.selector); });

TEST_F(ModuleTest, SuitesAreAcquiredAndReleasedInTableOrder) {
  ASSERT_EQ(player.Send("SP Interface", "Anything"), 0);
  auto acquired = host.transcript().Of("AcquireSuite");
  auto released = host.transcript().Of("ReleaseSuite");
  ASSERT_EQ(acquired.size(), kRows);
  ASSERT_EQ(released.size(), kRows);
  // Release is expected in the same order as acquisition, not in reverse. The index is the row
  // number that the tests below refer to.
  const char* expected[kRows] = {"SP Blocks Suite",        "AI MdMemory Suite",      "SP Access Suite",
                                 "AI Fixed Math Suite",    "AI Art Suite",           "AI User Suite",
                                 "AI Undo Suite",          "AI Unicode String Suite", "AI Art Set Suite",
                                 "AI Document List Suite", "AI Document Suite",      "AI Matching Art Suite",
                                 "AI File Path Suite",     "AI Folders Suite",       "AI Menu Suite",
                                 "AI Action Manager Suite", "ADM Basic Suite",       "ADM Dialog Suite",
                                 "ADM Item Suite",         "ADM Icon Suite",         "ADM List Suite",
                                 "ADM Entry Suite"};
  // Paired with the names by index: row 4, "AI Art Suite", is asked for in version 13.
  const int versions[kRows] = {2, 1, 3, 2, 13, 6, 4, 6, 6, 5, 10, 5, 2, 3, 8, 3, 2, 10, 7, 1, 1, 2};
  for (std::size_t i = 0; i < kRows; ++i) {
    EXPECT_EQ(acquired[i]->args["name"], expected[i]) << "row " << i;
    EXPECT_EQ(acquired[i]->args["version"], versions[i]) << "row " << i;
    EXPECT_EQ(released[i]->args["name"], expected[i]) << "row " << i;
  }
}

TEST_F(ModuleTest, NestedMessageAcquiresNothingAndOuterReleasesOnce) {
  bool nestedRan = false;
  // Start-up's allocation happens inside the handler, so the suites are held.
  host.AfterCall("SP Basic Suite:AllocateBlock", [&] {
    EXPECT_EQ(player.Send("SP Interface", "Anything"), 0);
    EXPECT_EQ(player.SendMenu("AI Update", nullptr), 0);
    nestedRan = true;
  });
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // Without this check the counts below would also hold if the hook had never run.
  ASSERT_TRUE(nestedRan);
  // Three messages were handled, but only the outer one may touch the suites.
  EXPECT_EQ(CountCalls("AcquireSuite"), kRows);
  EXPECT_EQ(CountCalls("ReleaseSuite"), kRows);
  // Only suites are counted, since the record that start-up allocated rightly outlives the
  // message.
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u);
  // The next outermost message acquires everything again.
  ASSERT_EQ(player.Send("SP Interface", "Anything"), 0);
  EXPECT_EQ(CountCalls("AcquireSuite"), 2 * kRows);
}

TEST_F(ModuleTest, MissingRowSixStopsAcquisitionWithoutAlertOrHandler) {
  // The version has to match the one row 6 asks for, which is 4.
  host.Withhold("AI Undo Suite", 4);
  EXPECT_EQ(player.Send("SP Interface", "Startup"), sdk::kSuiteNotFoundErr);
  auto acquired = host.transcript().Of("AcquireSuite");
  ASSERT_EQ(acquired.size(), 7u);  // rows 0..6, nothing after the failed row
  EXPECT_EQ(acquired.back()->args["name"], "AI Undo Suite");
  // The ADM suites start at row 16, so at row 6 this message has not yet acquired the one an alert
  // goes through.
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(CountCalls("AllocateBlock"), 0u) << "no handler may run";
  EXPECT_GE(CountCalls("ReleaseSuite"), 1u) << "release runs after a failed acquisition";
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

TEST_F(ModuleTest, MissingRowTwentyShowsAcquisitionAlertWithHostCode) {
  // Row 20 comes after row 16, "ADM Basic Suite", so this time an alert can be shown.
  host.Withhold("ADM List Suite", 1);
  EXPECT_EQ(player.Send("SP Interface", "Anything"), sdk::kSuiteNotFoundErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].kind, "acquisition");
  // The number and the quoted code are the same value: the characters of 'S!Fd' are the bytes 53
  // 21 46 64 in hex, which read as one big-endian number give 1394689636.
  EXPECT_EQ(host.alerts()[0].text, "Error: 1394689636, suite: ADM List Suite, version: 1! ('S!Fd'): The host lacks a service the plug-in needs. Use a supported version of the host.");
  // Rows 0 to 20 make 21 calls, the refused one included.
  EXPECT_EQ(CountCalls("AcquireSuite"), 21u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u) << host.ledger().Summary();
}

TEST_F(ModuleTest, InjectedAcquisitionCodeReachesTheHostUnchanged) {
  host.faults().FailNth("AcquireSuite", 18, 1);  // row 17, "ADM Dialog Suite"; 1 is never reported
  EXPECT_EQ(player.Send("AI Menu", "AI Update"), 1);
  // The acquisition alert is separate from the error dialog, so it appears even for code 1, which
  // opens no such dialog.
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Error: 1, suite: ADM Dialog Suite, version: 10! The command could not be finished. Try again; if it fails "
            "again, restart the host.");
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u);
}

// A refused release leaves the suite with the module: it stays usable, so the
// next message that finds a suite missing can still say so through it.
TEST_F(ModuleTest, ARefusedReleaseKeepsTheSuiteForALaterAcquisitionAlert) {
  host.faults().FailNth("ReleaseSuite", 17, 77);        // row 16, "ADM Basic Suite"
  // The first message uses calls 1 to 22, so call 37 is the second message's row 14. That row
  // comes before row 16, so the second message has not acquired "ADM Basic Suite" itself, and the
  // alert can only go through the one kept from the first.
  host.faults().FailNth("AcquireSuite", kRows + 15, 78);  // the next message's row 14, "AI Menu Suite"
  // A refused release does not change the answer of the message it follows.
  EXPECT_EQ(player.Send("SP Interface", "Anything"), 0);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(player.Send("AI Menu", "AI Update"), 78);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].kind, "acquisition");
  // With a start position of 0, rfind can match only at the beginning, so this tests the prefix
  // and leaves the rest of the text open.
  EXPECT_EQ(host.alerts()[0].text.rfind("Error: 78, suite: AI Menu Suite, version: 8!", 0), 0u)
      << host.alerts()[0].text;
}

// Every message is matched by the host's own comparison of its caller and
// selector, never by the module's: the host decides what is equal.
TEST_F(ModuleTest, CallersAndSelectorsAreMatchedThroughTheHost) {
  struct Message {
    const char* caller;
    const char* selector;
  } messages[] = {{"SP Interface", "Startup"}, {"SP Access", "Unload"}, {"SP Access", "Reload"},
                  {"AI Menu", "AI Update"},    {"SP Interface", "Shutdown"}};
  for (const Message& m : messages) player.Send(m.caller, m.selector);
  const auto& records = host.transcript().Records();
  // Kept across messages, so each search goes on from where the last one stopped and repeated
  // selectors cannot match an earlier record.
  std::size_t i = 0;
  for (const Message& m : messages) {
    SCOPED_TRACE(std::string(m.caller) + "/" + m.selector);
    while (i < records.size() && !(records[i].kind == "message" && records[i].op == m.selector)) ++i;
    ASSERT_LT(i, records.size());
    bool caller = false, selector = false;
    // The comparisons belonging to a message are the records between it and the next message
    // record.
    for (++i; i < records.size() && records[i].kind != "message"; ++i) {
      if (records[i].op != "IsEqual") continue;
      // Only argument "a" is looked at, so the module has to pass the message's own string first
      // and its constant second. One matching call among several is enough.
      caller = caller || records[i].args["a"] == m.caller;
      selector = selector || records[i].args["a"] == m.selector;
    }
    EXPECT_TRUE(caller) << "the caller was not compared through IsEqual";
    EXPECT_TRUE(selector) << "the selector was not compared through IsEqual";
  }
}

// Reads the globals record the host holds for the module.
fenwarp::PluginGlobals RecordAt(void* slot) {
  fenwarp::PluginGlobals g;
  std::memcpy(&g, slot, sizeof g);
  return g;
}

// Asks the system's loader whether the module is still in the process, without loading it.
bool ModuleStillMapped(const std::string& path) {
#if defined(_WIN32)
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  // GetModuleHandle takes no reference, so there is nothing to give back on this path.
  return GetModuleHandleA(name.c_str()) != nullptr;
#else
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // Even with RTLD_NOLOAD a successful dlopen adds a reference; unless it is dropped, the check
  // itself would keep the module loaded.
  if (h != nullptr) dlclose(h);
  return h != nullptr;
#endif
}

TEST_F(ModuleTest, GlobalsSurviveARealUnloadAndReload) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(player.Unload(), 0);
  void* parked = player.globalsSlot();
  ASSERT_NE(parked, nullptr);
  EXPECT_FALSE(ModuleStillMapped(player.module().path())) << "the module's code must really go";
  // Copied out now, because the module takes the record back on reload and could change it before
  // the comparison.
  fenwarp::PluginGlobals before = RecordAt(parked);
  EXPECT_EQ(before.embAppType, 0);
  EXPECT_EQ(before.exportType, 0);
  EXPECT_TRUE(before.optimiseCurves);

  ASSERT_EQ(player.Reload(), 0);
  ASSERT_EQ(player.Send("SP Interface", "Anything"), 0);
  // A count left above 0 would make this message look nested, and the total would stay at 22.
  EXPECT_EQ(CountCalls("AcquireSuite"), 2 * kRows) << "after reload the nesting count starts at 0";
  // The second unload parks the record again, so that its address and bytes can be compared with
  // the first time.
  ASSERT_EQ(player.Unload(), 0);
  EXPECT_EQ(player.globalsSlot(), parked) << "the same record comes back";
  EXPECT_EQ(std::memcmp(&before, player.globalsSlot(), sizeof before), 0);
  ASSERT_EQ(player.Reload(), 0);
  // One block means that the reload took up the old record and allocated no other.
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::MemoryBlock), 1u);
}

TEST_F(ModuleTest, ShutdownFreesTheRecordAndClearsTheSlot) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::MemoryBlock), 1u);
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(player.globalsSlot(), nullptr);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  // Unloading now parks a null pointer: the module holds no record any more.
  ASSERT_EQ(player.Unload(), 0);
  EXPECT_EQ(player.globalsSlot(), nullptr);
}

// Shut-down frees the record through the basic suite alone: a refused suite
// ends it with the host's code, but a new start-up would otherwise make a
// second record and lose the first.
TEST_F(ModuleTest, ShutdownWithARefusedSuiteStillFreesTheRecord) {
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // Start-up used calls 1 to 22, so call 24 is the shut-down's second, with row 0 already held.
  // The empty ledger below shows that this suite is released too.
  host.faults().FailNth("AcquireSuite", kRows + 2, 77);  // the shut-down's row 1
  EXPECT_EQ(player.Send("SP Interface", "Shutdown"), 77);
  EXPECT_EQ(player.globalsSlot(), nullptr);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

TEST_F(ModuleTest, RefusedAllocationEndsStartupWithTheHostCode) {
  host.faults().FailAlways("SP Basic Suite:AllocateBlock", sdk::kOutOfMemoryErr);
  EXPECT_EQ(player.Send("SP Interface", "Startup"), sdk::kOutOfMemoryErr);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  // Reported once; no setting read, no file written, no menu added.
  const auto& shown = host.Get<host::DialogManager>().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Item(3).text, "!MEM");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_EQ(CountCalls("AddMenuItem"), 0u);
  EXPECT_EQ(CountCalls("FindFolder"), 0u);
  // Shut-down must also work after a start-up that failed, when there is no record.
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(CountCalls("SP Basic Suite:FreeBlock"), 0u) << "no record, nothing to free";
}

}  // namespace
}  // namespace fwtest
