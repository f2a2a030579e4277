// Quick checks that keep the figures honest: the floor makes the same host
// calls as the plug-in for the measured message (so the ratio compares like
// with like), and a send's host calls do not grow with the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/cases.h"

namespace fwbench {
namespace {

// Every host call of the last message, with its arguments.
std::vector<std::string> CallsOfLastMessage(host::Host& host) {
  std::vector<std::string> calls;
  for (const host::CallRecord& r : host.transcript().Records()) {
    if (r.kind == "message") calls.clear();
    else calls.push_back(r.suite + ":" + r.op + " " + r.args.dump());
  }
  return calls;
}

Environment& Env() {
  static Environment env;
  return env;
}

TEST(Floor, MakesExactlyThePluginsHostCallsForOneMenuUpdate) {
  std::vector<std::string> calls;
  {
    // One host at a time: host calls reach the newest one.
    Session module(Env(), Environment::ModulePath(), true);
    ASSERT_EQ(module.Startup(), 0);
    ASSERT_NE(module.sendItem, nullptr);
    ASSERT_EQ(module.MenuUpdate(), 0);
    calls = CallsOfLastMessage(module.host);
    ASSERT_EQ(module.Shutdown(), 0);
    EXPECT_EQ(module.host.ledger().CountAll(), 0u) << module.host.ledger().Summary();
  }
  Session floor(Env(), Environment::FloorPath(), true);
  ASSERT_EQ(floor.MenuUpdate(), 0);
  EXPECT_EQ(calls, CallsOfLastMessage(floor.host));
  EXPECT_EQ(calls.size(), 22u + 22u + 5u);
  EXPECT_EQ(floor.host.ledger().CountAll(), 0u) << floor.host.ledger().Summary();
}

TEST(Transcript, OffKeepsNoRecordsButCountsThem) {
  Session s(Env(), Environment::FloorPath());
  ASSERT_EQ(s.MenuUpdate(), 0);
  ASSERT_EQ(s.MenuUpdate(), 0);
  EXPECT_TRUE(s.host.transcript().Records().empty());
  EXPECT_EQ(s.host.transcript().Seen(), 2u * (1 + 49));
}

TEST(Send, MakesTheSameHostCallsWhateverTheSelection) {
  std::map<std::string, int> one = HostCallsOfOneSend(Env(), 1);
  EXPECT_EQ(one["AI Action Manager Suite:PlayActionEvent"], 4) << "new document, copy, paste, export";
  EXPECT_EQ(one, HostCallsOfOneSend(Env(), 1000));
}

}  // namespace
}  // namespace fwbench
