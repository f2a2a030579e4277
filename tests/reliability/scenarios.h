// Runs of the module for the fault sweep: what the host holds before the
// module's first message, the messages played clean to get there, the
// messages played with the fault armed, and what must hold afterwards.
#pragma once

#include "support/paths.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/embroidery_apps.h"
#include "host/host.h"
#include "host/player.h"
#include "host/registry.h"
#include "host/sweep.h"
#include "sdk/codes.h"

namespace fwrel {

// What every run starts from: a fresh host and registry, and a scratch
// folder of the run's own (its name holds `label`), removed after it.
struct Stage {
  explicit Stage(const std::string& label) : scratch(label), sandbox(scratch.path().string()) {}
  // Loads the module; when it does not load, says so in `outcome`.
  bool Load(host::RunOutcome* outcome) {
    if (player.Load()) return true;
    outcome->problems.push_back("the module did not load: " + player.error());
    return false;
  }

  host::Host host;
  host::ScopedRegistry registry;
  host::Player player{host};
  fwtest::ScratchFolder scratch;
  const std::string sandbox;
};

// The code the tests' refusals answer: one no part of the host or the module
// makes by itself, so that wherever it comes back it came from the refusal.
inline constexpr sdk::Err kInjected = sdk::FourCC("Inj!");

struct Scenario {
  std::string name;
  std::function<void(Stage&)> setup;    // host state before the first message
  std::function<void(Stage&)> prelude;  // played clean
  std::function<void(Stage&)> body;     // played with the fault armed
  // After a clean shut-down: what the user would see, e.g. a settings file.
  std::function<void(Stage&, std::vector<std::string>&)> check;
  host::RunRules rules;
};

inline void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// One run of `scenario`: a fresh stage, the module loaded, the prelude, the arm, the body, the judge, then a clean shut-down and `check`.
host::RunOutcome PlayScenario(const Scenario& scenario, const host::FaultArm& arm);

inline host::SweepRun RunOf(const Scenario& scenario) {
  return [scenario](const host::FaultArm& arm) { return PlayScenario(scenario, arm); };
}

// Installs the applications of the given rows of the catalogue, each at its
// own folder.
void Install(Stage& stage, std::initializer_list<int> rows);
std::string SettingsFile(host::Host& host);
// A settings file's text with these values.
std::string SettingsText(std::int64_t embAppType, int exportType, int optimise);

// The application the send scenarios install, choose and start.
inline constexpr const host::EmbroideryApp& kPellinor = *host::EmbroideryAppByLabel("Pellinor 2.0");
// Its folder in the sandbox ("/" between the parts), where the stand-in is
// installed as its program.
std::string PellinorFolder(const Stage& stage);
// Installs the stand-in there; answers the hand-over file the module is to write.
std::string InstallPellinor(Stage& stage);
// A path in the form the module uses (drive Z: under Wine).
using fwtest::ModuleForm;
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace fwrel
