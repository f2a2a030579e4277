// Quick checks that keep the figures honest: for every measured message the
// floor makes the plug-in's host calls with the same arguments (so the ratio
// compares like with like), also as far as the plug-in goes when the host
// refuses any one of them, and leaves what the plug-in leaves; and a send's
// host calls do not grow with the selection.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/cases.h"
#include "host/standin.h"

namespace fwbench {
namespace {

// A code no host operation gives of its own accord.
constexpr std::int32_t kRefused = 0x52465344;  // 'RFSD'

Environment& Env() {
  static Environment env;
  return env;
}

// One host call as the checks compare it: suite, operation and arguments.
std::string CallText(const host::CallRecord& record) {
  return record.suite + ":" + record.op + " " + record.args.dump();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  std::vector<std::string> calls;  // the measured message's host calls, with their arguments
  std::string settings;            // the settings file afterwards
  std::string commandLine;         // what the started application was given, if any
};

Outcome RunOnce(const std::string& name, const std::string& module) {
  Outcome run;
  // Each start of the application leaves a receipt of its own: the run's is
  // the one beyond those already there.
  std::vector<nlohmann::json> earlier;
  host::ReadReceipts(Env().TargetProgram(), &earlier, nullptr);
  std::unique_ptr<Case> c = MakeCase(name, Env(), module, true);
  c->Prepare();
  const auto& records = c->session().host.transcript().Records();
  std::size_t from = records.size();
  c->Once();
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].kind == "call") run.calls.push_back(CallText(records[i]));
  run.settings = Slurp(Env().SettingsFile());
  if (name.rfind("send/", 0) == 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<nlohmann::json> all;
    while (host::ReadReceipts(Env().TargetProgram(), &all, nullptr) && all.size() <= earlier.size() &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (all.size() > earlier.size()) run.commandLine = host::ReceiptCommandLine(all.back());
  }
  EXPECT_TRUE(c->session().host.misuses().empty()) << module << ": " << c->session().host.misuses()[0];
  c->Finish();
  return run;
}

class FloorTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FloorTest, MakesExactlyThePluginsHostCallsAndLeavesTheSameFiles) {
  Outcome plugin = RunOnce(GetParam(), Environment::ModulePath());
  Outcome floor = RunOnce(GetParam(), Environment::FloorPath());
  ASSERT_FALSE(plugin.calls.empty());
  std::size_t same = 0;
  while (same < plugin.calls.size() && same < floor.calls.size() && plugin.calls[same] == floor.calls[same]) ++same;
  EXPECT_EQ(same, plugin.calls.size()) << "first difference at call " << same << ": plug-in "
                                       << (same < plugin.calls.size() ? plugin.calls[same] : "(none)") << ", floor "
                                       << (same < floor.calls.size() ? floor.calls[same] : "(none)");
  EXPECT_EQ(plugin.calls.size(), floor.calls.size());
  EXPECT_EQ(plugin.settings, floor.settings);
  EXPECT_EQ(plugin.commandLine, floor.commandLine);
  if (std::string(GetParam()).rfind("send/", 0) == 0) {
    EXPECT_NE(plugin.commandLine, "") << "no application started";
  }
}

INSTANTIATE_TEST_SUITE_P(EachMeasuredMessage, FloorTest, ::testing::Values("update", "first-start", "start", "send/3"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The measured message of one module with the host refusing its `refused`-th
// call that can fail: the host calls from the message's first on, and where
// the refused one is among them (calls.size() when none was).
struct RefusedRun {
  std::vector<std::string> calls;
  std::size_t refusedAt = 0;
};

RefusedRun RunRefusing(const std::string& name, const std::string& module, std::uint64_t refused) {
  RefusedRun run;
  std::unique_ptr<Case> c = MakeCase(name, Env(), module, true);
  c->Prepare();
  host::Host& h = c->session().host;
  const auto& records = h.transcript().Records();
  std::size_t from = records.size();
  h.faults().FailCall(h.faults().CallsSeen() + refused, kRefused);
  if (name.rfind("send/", 0) == 0) c->session().Send();
  else if (name == "update") c->session().MenuUpdate();
  else c->session().Startup();
  h.faults().Clear();
  std::optional<std::size_t> refusedAt;
  for (std::size_t i = from; i < records.size(); ++i) {
    if (records[i].kind != "call") continue;
    if (records[i].injected) refusedAt = run.calls.size();
    run.calls.push_back(CallText(records[i]));
  }
  run.refusedAt = refusedAt.value_or(run.calls.size());
  // The module stays mapped between sessions: it ends each one as the host
  // would, so that the next starts from a module at rest.
  c->session().Shutdown();
  Env().WaitForApplications();
  return run;
}

// The first entry of `part` from `partFrom` on that is not in `whole` from
// `wholeFrom` on in the same order as the ones before it; part.size() when
// every one is.
std::size_t FirstOutOfOrder(const std::vector<std::string>& part, std::size_t partFrom,
                            const std::vector<std::string>& whole, std::size_t wholeFrom) {
  std::size_t at = wholeFrom;
  for (std::size_t i = partFrom; i < part.size(); ++i) {
    while (at < whole.size() && whole[at] != part[i]) ++at;
    if (at == whole.size()) return i;
    ++at;
  }
  return part.size();
}

// "The same host calls" holds for every answer, not only for success: with
// any one call refused, the floor makes the plug-in's calls up to the refused
// one and, after it, none the plug-in does not make too. A floor that went on
// past a refusal the plug-in stops at would be measured doing less than the
// plug-in's work in a way no module could.
TEST_P(FloorTest, StopsWhereThePluginStopsWhenAnyOneHostCallIsRefused) {
  const std::string name = GetParam();
  std::uint64_t refusable = 0;
  {
    std::unique_ptr<Case> c = MakeCase(name, Env(), Environment::ModulePath(), false);
    c->Prepare();
    std::uint64_t before = c->session().host.faults().CallsSeen();
    c->Once();
    refusable = c->session().host.faults().CallsSeen() - before;
    c->Finish();
  }
  ASSERT_GT(refusable, 0u);
  for (std::uint64_t k = 1; k <= refusable; ++k) {
    RefusedRun plugin = RunRefusing(name, Environment::ModulePath(), k);
    RefusedRun floor = RunRefusing(name, Environment::FloorPath(), k);
    ASSERT_LT(plugin.refusedAt, plugin.calls.size()) << "call " << k << " was not refused";
    std::size_t same = 0;
    while (same <= plugin.refusedAt && same < floor.calls.size() && plugin.calls[same] == floor.calls[same]) ++same;
    EXPECT_EQ(same, plugin.refusedAt + 1)
        << "call " << k << " refused (" << plugin.calls[plugin.refusedAt] << "): first difference at " << same
        << ", floor " << (same < floor.calls.size() ? floor.calls[same] : "(none)");
    if (same != plugin.refusedAt + 1) continue;
    std::size_t after = plugin.refusedAt + 1;
    std::size_t stray = FirstOutOfOrder(floor.calls, after, plugin.calls, after);
    EXPECT_EQ(stray, floor.calls.size())
        << "call " << k << " refused (" << plugin.calls[plugin.refusedAt] << "): the floor went on with "
        << (stray < floor.calls.size() ? floor.calls[stray] : "") << ", which the plug-in does not make there";
  }
}

TEST(FloorTest, FirstStartWritesTheDefaultsAsThePluginDoes) {
  Outcome floor = RunOnce("first-start", Environment::FloorPath());
  EXPECT_NE(floor.settings.find("EmbAppType=0"), std::string::npos) << floor.settings;
  EXPECT_NE(floor.settings.find("OptimiseCurves=1"), std::string::npos) << floor.settings;
}

// Start-up makes a read-only settings file writable, so that a later Apply
// can save: work on the file system that no host call shows.
TEST(FloorTest, StartMakesAReadOnlySettingsFileWritableAsThePluginDoes) {
  namespace fs = std::filesystem;
  for (const std::string& module : {Environment::ModulePath(), Environment::FloorPath()}) {
    std::unique_ptr<Case> c = MakeCase("start", Env(), module);
    c->Prepare();
    fs::permissions(Env().SettingsFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    c->Once();
    EXPECT_NE(fs::status(Env().SettingsFile()).permissions() & fs::perms::owner_write, fs::perms::none) << module;
    fs::permissions(Env().SettingsFile(), fs::perms::owner_write, fs::perm_options::add);
    c->Finish();
  }
}

TEST(Transcript, OffKeepsNoRecordsButCountsThem) {
  std::unique_ptr<Case> c = MakeCase("update", Env(), Environment::FloorPath());
  c->Prepare();
  std::uint64_t seen = c->session().host.transcript().Seen();
  c->Once();
  EXPECT_TRUE(c->session().host.transcript().Records().empty());
  EXPECT_EQ(c->session().host.transcript().Seen() - seen, 1u + 49u);
  c->Finish();
}

TEST(Send, MakesTheSameHostCallsWhateverTheSelection) {
  std::map<std::string, int> one = HostCallsOfOneSend(Env(), Environment::ModulePath(), 1);
  EXPECT_EQ(one["AI Action Manager Suite:PlayActionEvent"], 4) << "new document, copy, paste, export";
  EXPECT_EQ(one, HostCallsOfOneSend(Env(), Environment::ModulePath(), 1000));
}

}  // namespace
}  // namespace fwbench
