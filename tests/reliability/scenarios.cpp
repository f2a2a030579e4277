#include "scenarios.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "host/folders.h"
#include "host/standin.h"
#include "host/system_calls.h"
#include "plugin/shell/globals.h"
#include "support/apps.h"

namespace fwrel {
namespace {

// Runs are played in child processes; on Windows a child is this program
// again, running only the current test, and the application keys go back
// as they were after a child that crashed.
const bool kIsolationSet = [] {
  host::SetIsolation({host::EmbroideryVendorTrees(), [] {
                        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
                        return test == nullptr ? std::string()
                                               : std::string("--gtest_filter=") + test->test_suite_name() + "." +
                                                     test->name();
                      }});
  return true;
}();

}  // namespace

void Install(Stage& stage, std::initializer_list<int> rows) {
  for (int row : rows)
    stage.registry.SetString(fwtest::App(row).registryKey, "AppPath", "C:\\Apps\\" + std::to_string(row));
}

std::string SettingsFile(host::Host& host) { return host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"); }

std::string SettingsText(std::int64_t embAppType, int exportType, int optimise) {
  return "[General]\r\nEmbAppType=" + std::to_string(embAppType) + "\r\nExportType=" + std::to_string(exportType) +
         "\r\nOptimiseCurves=" + std::to_string(optimise) + "\r\n";
}

std::string PellinorFolder(const Stage& stage) { return stage.sandbox + "/Pellinor 2 Apps"; }

std::string InstallPellinor(Stage& stage) {
  namespace fs = std::filesystem;
  fs::path folder = PellinorFolder(stage);
  fs::create_directories(folder / "Images");
  host::InstallStandinApp(folder.string(), kPellinor.program);
  stage.registry.SetString(kPellinor.registryKey, "AppPath", ModuleForm(folder.string()));
  return (folder / "Images" / "ai_export.emf").string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

host::RunOutcome PlayScenario(const Scenario& scenario, const host::FaultArm& arm) {
  host::RunOutcome outcome;
  Stage stage("sweep");
  if (!stage.Load(&outcome)) return outcome;
  host::Host& host = stage.host;
  if (scenario.setup) scenario.setup(stage);
  host::Baseline baseline = host::TakeBaseline(host);
  if (scenario.prelude) scenario.prelude(stage);

  // Calls are counted, and faults armed, from the body's first call on.
  host.faults().Clear();
  host::Arm(host.faults(), arm);
  scenario.body(stage);
  std::uint64_t bodyCalls = host::CallsCounted(host.faults(), arm);

  // A clean shut-down; whatever the body left behind is what is left now.
  host.faults().Clear();
  host::StopWatchingSystemCalls();
  stage.player.Send("SP Interface", "Shutdown");
  host::Judge(host, arm, scenario.rules, baseline, &outcome);
  outcome.calls = bodyCalls;
  if (scenario.check) scenario.check(stage, outcome.problems);
  return outcome;
}

}  // namespace fwrel
