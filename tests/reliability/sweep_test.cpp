// The fault sweep over the module's main roads: every host call of each run
// is failed in turn (only that call, and every call from it on), and each run
// is held to the rules in host/sweep.h. A finding prints the scenario and the
// call number that reproduces it.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/adm/dialog_manager.h"
#include "host/documents/documents.h"
#include "host/menus.h"
#include "host/standin.h"
#include "plugin/shell/globals.h"
#include "scenarios.h"
#include "support/apps.h"
#include "sdk/codes.h"

namespace fwrel {
namespace {

const std::string kDefaultFile = SettingsText(0, 0, 1);
// The user's choice of the third row, which the scenarios with it install.
const std::string kUserFile = SettingsText(fwtest::AppBit(2), 2, 0);

host::RunRules Rules(std::vector<sdk::Err> cleanCodes = {}) {
  host::RunRules rules;
  rules.globalsBytes = sizeof(fenwarp::PluginGlobals);
  rules.cleanCodes = std::move(cleanCodes);
  return rules;
}

void Startup(Stage& s) { s.player.Send("SP Interface", "Startup"); }


void Send(Stage& s) { s.player.SendMenu("AI Go", s.host.Get<host::Menus>().ItemByText("Send to Emb Application")); }

// A send that answered 0 left the hand-over file and started the application.
void HandedOver(Stage& s, std::vector<std::string>& problems) {
  const std::string folder = PellinorFolder(s) + "/";
  for (const host::CallRecord& r : s.host.transcript().Records()) {
    if (r.kind != "message" || r.op != "AI Go" || r.result != 0) continue;
    if (ReadFile(folder + "Images/ai_export.emf").empty())
      problems.push_back("the send answered 0 but left no hand-over file");
    nlohmann::json receipt;
    std::string error;
    if (!host::WaitForReceipt(folder + kPellinor.program, 20000, &receipt, &error))
      problems.push_back("the send answered 0 but the application did not run: " + error);
  }
}

Scenario SendScenario(const std::string& name, std::initializer_list<int> selected) {
  std::vector<int> chosen(selected);
  return {name,
          [chosen](Stage& s) {
            InstallPellinor(s);
            WriteFile(SettingsFile(s.host), SettingsText(kPellinor.bit, 1, 1));
            host::DocumentSpec spec;
            host::SampleDrawing("three shapes", &spec);
            for (int i : chosen) spec.art[static_cast<std::size_t>(i)].selected = true;
            s.host.Get<host::Documents>().Open(spec);
          },
          Startup, Send, HandedOver, Rules()};
}

// The settings dialog with a change of every control, closed by `button`
// (1 Apply, 2 Cancel). The file afterwards holds the old values or, after an
// Apply that answered, the new ones; never a mix of the two beyond what a
// refused folder leaves (nothing written).
Scenario DialogScenario(const std::string& name, int button) {
  using host::DialogAction;
  return {name,
          [](Stage& s) {
            Install(s, {0, 2});
            WriteFile(SettingsFile(s.host), kUserFile);
          },
          Startup,
          [button](Stage& s) {
            s.host.Get<host::DialogManager>().Script(
                "FenwarpSettingsDialog", {DialogAction::Select(3, fwtest::AppLabel(0)), DialogAction::Radio(5),
                                          DialogAction::Toggle(7), DialogAction::Push(button)});
            s.player.SendMenu("AI Go", s.host.Get<host::Menus>().ItemByText("Export Settings"));
          },
          [button](Stage& s, std::vector<std::string>& problems) {
            std::string now = ReadFile(SettingsFile(s.host));
            if (button == 2 && now != kUserFile) problems.push_back("Cancel changed the settings file: " + now);
            if (button == 1 && now != kUserFile && now.find("[General]\r\n") != 0)
              problems.push_back("Apply left the settings file as: " + now);
          },
          Rules()};
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;

  // First run: no settings file; it is created whole or not at all.
  all.push_back({"startup-first-run", [](Stage& s) { Install(s, {1, 3}); }, nullptr, Startup,
                 [](Stage& s, std::vector<std::string>& problems) {
                   std::string bytes = ReadFile(SettingsFile(s.host));
                   if (!bytes.empty() && bytes != kDefaultFile)
                     problems.push_back("settings file left as: " + bytes);
                 },
                 Rules()});

  // A settings file the user has: start-up only reads it.
  all.push_back({"startup-with-settings",
                 [](Stage& s) {
                   Install(s, {0, 2});
                   WriteFile(SettingsFile(s.host), kUserFile);
                 },
                 nullptr, Startup,
                 [](Stage& s, std::vector<std::string>& problems) {
                   if (ReadFile(SettingsFile(s.host)) != kUserFile) problems.push_back("start-up changed the settings file");
                 },
                 Rules()});

  all.push_back({"about", [](Stage& s) { Install(s, {0}); }, Startup,
                 [](Stage& s) { s.player.Send("SP Interface", "About"); }, nullptr, Rules()});

  all.push_back({"shutdown", [](Stage& s) { Install(s, {0}); }, Startup,
                 [](Stage& s) { s.player.Send("SP Interface", "Shutdown"); }, nullptr, Rules()});

  all.push_back(SendScenario("send-selection", {0, 2}));
  all.push_back(SendScenario("send-document", {}));

  all.push_back(DialogScenario("settings-apply", 1));
  all.push_back(DialogScenario("settings-cancel", 2));

  // Nothing installed: the send fails by design, with its alert and the report.
  all.push_back({"send-not-installed",
                 [](Stage& s) {
                   host::DocumentSpec spec;
                   host::SampleDrawing("three shapes", &spec);
                   s.host.Get<host::Documents>().Open(spec);
                 },
                 Startup, Send, nullptr, Rules({sdk::kParmErr, sdk::kCantErr})});

  // Another plug-in already has the group's name: start-up fails by design and
  // the failure goes through the error report.
  all.push_back({"failed-message-report",
                 [](Stage& s) {
                   Install(s, {0});
                   s.host.Get<host::Menus>().AddGroup("EmbroideyWindowGroup");
                 },
                 nullptr, Startup, nullptr, Rules({host::kMenuGroupExistsErr})});
  return all;
}

class FaultSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, EveryCallFailedInTurn) {
  const Scenario& scenario = GetParam();
  host::SweepReport report = host::Sweep(scenario.name, RunOf(scenario), kInjected);
  std::printf("%s", host::FormatReport(report).c_str());
  EXPECT_GT(report.calls, 0u);
  EXPECT_EQ(report.runs, 1 + 2 * report.calls);
  EXPECT_TRUE(report.findings.empty()) << host::FormatReport(report);
}

std::string TestName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultSweep, ::testing::ValuesIn(Scenarios()), TestName);

// The same scenarios with the module's system calls refused one at a time:
// the registry, the settings file, the file checks, the process start.
class SystemCallSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(SystemCallSweep, EverySystemCallRefusedInTurn) {
  const Scenario& scenario = GetParam();
  host::SweepReport report = host::SweepSystemCalls(scenario.name, RunOf(scenario));
  std::printf("%s", host::FormatReport(report).c_str());
  EXPECT_EQ(report.runs, 1 + report.calls);
  EXPECT_TRUE(report.findings.empty()) << host::FormatReport(report);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SystemCallSweep, ::testing::ValuesIn(Scenarios()), TestName);

Scenario Named(const std::string& name) {
  for (Scenario& s : Scenarios())
    if (s.name == name) return s;
  ADD_FAILURE() << "no scenario " << name;
  return {};
}

// Both builds make the same system calls, by their Windows names: the Linux
// platform layer stands in for each call where the Windows one makes it.
TEST(SystemCallSweep, TheCallsAreTheWindowsCallsOnEveryBuild) {
  const std::vector<std::string> open = {"RegOpenKeyExA"};
  const std::vector<std::string> read = {"RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey"};
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* scenario;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      // Two of the four applications installed (the first and the third),
      // then the user's settings file: it exists, it exists and is writable,
      // three values.
      {"startup-with-settings",
       join({read, open, read, open,
             {"GetFileAttributesA", "GetFileAttributesA", "GetFileAttributesA", "GetPrivateProfileStringA", "GetPrivateProfileStringA",
              "GetPrivateProfileStringA"}})},
      // No file yet: the three defaults are written.
      {"startup-first-run",
       join({open, read, open, read,
             {"GetFileAttributesA", "WritePrivateProfileStringA", "WritePrivateProfileStringA",
              "WritePrivateProfileStringA"}})},
      // The send: the application's folder, the hand-over file's checks
      // before and after the export, the start and its two handles.
      {"send-document",
       join({read, {"GetFileAttributesA", "GetFileAttributesA", "GetFileAttributesA", "CreateProcessA", "CloseHandle",
                    "CloseHandle"}})},
  };
  for (const Case& c : cases) {
    host::RunOutcome outcome =
        host::PlayIsolated(c.scenario, RunOf(Named(c.scenario)), host::FaultArm{host::FaultArm::None, 0, 0,
                                                                                  host::FaultArm::SystemCalls});
    EXPECT_TRUE(outcome.problems.empty()) << c.scenario;
    EXPECT_EQ(outcome.systemCalls, c.calls) << c.scenario;
  }
}

}  // namespace
}  // namespace fwrel
