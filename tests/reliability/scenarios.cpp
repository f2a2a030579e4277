#include "scenarios.h"

#include <fstream>
#include <iterator>

#include "host/folders.h"
#include "plugin/shell/globals.h"

namespace fwrel {

const char* const kAppKeys[4] = {"Software\\Talvenor\\Ryx 3.0", "Software\\Quenlar\\Quenlar Dax",
                                 "Software\\Talvenor\\Pellinor 2.0", "Software\\Quenlar\\Quenlar Dax - Pyl"};

void Install(Stage& stage, std::initializer_list<int> rows) {
  for (int row : rows) stage.registry.SetString(kAppKeys[row], "AppPath", "C:\\Apps\\" + std::to_string(row));
}

std::string SettingsFile(host::Host& host) { return host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

host::RunOutcome PlayScenario(const Scenario& scenario, const host::FaultArm& arm) {
  host::RunOutcome outcome;
  host::Host host;
  host::ScopedRegistry registry;
  host::Player player(host);
  if (!player.Load()) {
    outcome.problems.push_back("the module did not load: " + player.error());
    return outcome;
  }
  Stage stage{host, player, registry};
  if (scenario.setup) scenario.setup(stage);
  host::Baseline baseline = host::TakeBaseline(host);
  if (scenario.prelude) scenario.prelude(stage);

  // Calls are counted, and faults armed, from the body's first call on.
  host.faults().Clear();
  host::Arm(host.faults(), arm);
  scenario.body(stage);
  std::uint64_t bodyCalls = host.faults().CallsSeen();

  // A clean shut-down; whatever the body left behind is what is left now.
  host.faults().Clear();
  player.Send("SP Interface", "Shutdown");
  host::Judge(host, arm, scenario.rules, baseline, &outcome);
  outcome.calls = bodyCalls;
  if (scenario.check) scenario.check(stage, outcome.problems);
  return outcome;
}

}  // namespace fwrel
