// What the shell promises the host beyond routing: how an early-stopped
// release leaves the suites, that a release's code never becomes the
// message's answer, how a failed acquisition is reported, and the order of the
// menu-group search.
#include <string>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/menus.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

TEST_F(ModuleTest, RefusedReleaseStopsTheLoopAndLaterRowsStayHeld) {
  host.faults().FailNth("ReleaseSuite", 11, sdk::kCantErr);  // row 10, "AI Document Suite"
  EXPECT_EQ(player.Send("SP Interface", "Anything"), 0) << "a release's code is not the message's answer";
  EXPECT_EQ(CountCalls("ReleaseSuite"), 11u) << "nothing is released after the refused row";
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 12u) << "rows 10 to 21 are still held";
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty()) << "a release failure is not reported";

  // The held rows keep their pointers: a failed acquisition in a row before
  // "ADM Basic Suite" now finds that suite held and shows the alert.
  host.Withhold("AI Undo Suite", 4);
  EXPECT_EQ(player.Send("SP Interface", "Anything"), sdk::kSuiteNotFoundErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].kind, "acquisition");
  EXPECT_EQ(host.alerts()[0].text, "Error: 1394689636, suite: AI Undo Suite, version: 4! ('S!Fd'): The host lacks a service the plug-in needs. Use a supported version of the host.");
}

// A reportable code is told once, in the acquisition alert with the code's
// advice, not again in the "Plug-in Error" dialog; a second message that
// meets the same refusal alerts no more, and a refusal after the suite came
// back is told again.
TEST_F(ModuleTest, ReportableAcquisitionCodeIsToldOnceInTheAlert) {
  host.faults().FailNth("AcquireSuite", 21, sdk::kCantErr);  // row 20, "ADM List Suite"
  EXPECT_EQ(player.Send("SP Interface", "Anything"), sdk::kCantErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Error: 1128353364, suite: ADM List Suite, version: 1! ('CANT'): The command could not be finished. Try again; if it fails again, restart the host.");
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty()) << "one failure, one dialog";
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u) << host.ledger().Summary();

  host.faults().FailNth("AcquireSuite", CountCalls("AcquireSuite") + 21, sdk::kCantErr);
  EXPECT_EQ(player.Send("SP Interface", "Anything"), sdk::kCantErr);
  EXPECT_EQ(host.alerts().size(), 1u) << "the same refusal again";
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty());

  // Faults count their calls afresh once cleared.
  host.faults().Clear();
  std::size_t before = CountCalls("AcquireSuite");
  EXPECT_EQ(player.Send("SP Interface", "Anything"), 0);
  host.faults().FailNth("AcquireSuite", CountCalls("AcquireSuite") - before + 21, sdk::kCantErr);
  EXPECT_EQ(player.Send("SP Interface", "Anything"), sdk::kCantErr);
  EXPECT_EQ(host.alerts().size(), 2u) << "a refusal after the suite came back is news";
}

std::vector<int> GroupIndicesAsked(host::Host& host) {
  std::vector<int> indices;
  for (const auto* r : host.transcript().Of("GetNthMenuGroup")) indices.push_back(r->args["index"].get<int>());
  return indices;
}

TEST_F(ModuleTest, MenuGroupSearchRunsFromTheLastGroupDown) {
  auto& menus = host.Get<host::Menus>();
  for (const char* name : {"Other A", "Other B", "Other C"}) ASSERT_TRUE(menus.AddGroup(name));
  const int count = static_cast<int>(menus.groups().size());
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  std::vector<int> expected;
  for (int i = count - 1; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(GroupIndicesAsked(host), expected) << "no group of the plug-in's name: every group, last first";
  ShutdownClean();
}

TEST_F(ModuleTest, MenuGroupSearchStopsAtTheLastGroupOfThePluginsName) {
  auto& menus = host.Get<host::Menus>();
  ASSERT_TRUE(menus.AddGroup("Other A"));
  ASSERT_TRUE(menus.AddGroup("EmbroideyWindowGroup"));
  const int count = static_cast<int>(menus.groups().size());
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(GroupIndicesAsked(host), std::vector<int>{count - 1});
  EXPECT_EQ(CountCalls("AddMenuGroupAsSubMenu"), 0u);
  ShutdownClean();
}

}  // namespace
}  // namespace fwtest
