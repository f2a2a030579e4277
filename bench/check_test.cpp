// Quick checks that keep the figures honest: for every measured message the
// floor makes the plug-in's host calls with the same arguments (so the ratio
// compares like with like) and leaves what the plug-in leaves, and a send's
// host calls do not grow with the selection.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/cases.h"
#include "host/standin.h"

namespace fwbench {
namespace {

Environment& Env() {
  static Environment env;
  return env;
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
    if (records[i].kind == "call") run.calls.push_back(records[i].suite + ":" + records[i].op + " " + records[i].args.dump());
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

TEST(FloorTest, FirstStartWritesTheDefaultsAsThePluginDoes) {
  Outcome floor = RunOnce("first-start", Environment::FloorPath());
  EXPECT_NE(floor.settings.find("EmbAppType=0"), std::string::npos) << floor.settings;
  EXPECT_NE(floor.settings.find("OptimiseCurves=1"), std::string::npos) << floor.settings;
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
