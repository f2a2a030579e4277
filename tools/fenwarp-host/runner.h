// Runs one scenario against the module: a fresh host and sandbox, the set-up,
// the steps, then the checks. The command line, the demo, the fault sweep and
// the tests all go through RunScenario, so they judge the module alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/sweep.h"
#include "scenario.h"

namespace fwhost {

struct StepOutcome {
  std::string place;              // "steps[1]", "steps[1].nested[0]"
  std::string what;               // "choose 'Send to Emb Application'"
  Code result = 0;
  std::optional<Code> expect;
};

struct RunOptions {
  std::string workdir;            // empty: a fresh temporary folder
  bool keepWorkdir = false;       // keep that temporary folder afterwards
  std::string modulePath;         // empty: the module this build made
  std::string transcriptPath;     // write the transcript there as JSON Lines ...
  std::ostream* transcriptOut = nullptr;  // ... or, when set, to this stream
  bool windowsDialogs = false;    // real windows instead of the scripted dialogs
  bool interactive = false;       // ... that wait for a person, playing no actions
  std::string screenshotDir;      // ... each saved there as a PNG
  host::FaultArm arm;             // a fault to inject on top of the scenario's own
  // Win32: run against the Wine prefix's own HKCU, with what is installed
  // there, instead of a registry of the run's own that holds only what the
  // scenario sets up.
  bool userRegistry = false;
  // The sweep turns these off: an injected fault changes answers and alerts,
  // while the contract rules (misuse, ledger) still hold.
  bool checkExpectations = true;
  int receiptTimeoutMs = 30000;   // how long a started application may take
  // For the sweep: how many starts to wait for (up to receiptTimeoutMs),
  // given what the steps answered; 0 waits for none.
  std::function<std::size_t(const std::vector<StepOutcome>&)> startsToWaitFor;
  // For the sweep: called with the host once the set-up is done (before the
  // first step), and once the steps have run (before the checks). With these
  // set the sweep judges what stays alive, and the runner leaves it alone.
  std::function<void(host::Host&)> onReady;
  std::function<void(host::Host&)> onDone;
};

struct InstalledApp {
  int bit = 0;
  std::string label;              // as the catalogue names it
  std::string folder;             // the folder as the registry's AppPath names it
  std::string exePath;            // the stand-in copy, empty when none was installed
  std::optional<nlohmann::json> receipt;  // what the started application wrote (its latest start)
  std::vector<nlohmann::json> receipts;   // every start, oldest first
};

struct RunResult {
  // The scenario cannot run with this build or these options (exit 2);
  // nothing of it ran. `problems` holds the reason.
  bool badScenario = false;
  std::vector<std::string> problems;  // the module misbehaved or a check failed
  std::vector<std::string> log;       // what happened, one line each

  std::string workdir;
  bool workdirKept = true;
  std::vector<StepOutcome> steps;
  // As the user finds them, with the group's own name where it differs:
  // "Export Document > Embroidery > Export Settings (in the group \"...\")".
  std::vector<std::string> menuItems;
  std::string settingsFile;               // the settings file's path ...
  // ... and its text after the run; a file over 1 MiB as its size and a
  // digest of its bytes ("(N bytes, digest HEX)"), here and before each step
  std::optional<std::string> settingsText;
  std::vector<std::optional<std::string>> settingsBeforeStep;  // ... before each of the top-level steps
  std::vector<host::Host::Alert> alerts;
  std::vector<std::string> dialogs;       // names of the dialogs shown, in order
  std::vector<InstalledApp> apps;
  std::vector<std::string> misuses;
  std::string ledger;                     // what stayed alive, one line per kind
  std::size_t alive = 0;
  std::uint64_t calls = 0;                // injectable host calls the module made

  bool ok() const { return !badScenario && problems.empty(); }
};

RunResult RunScenario(const Scenario& scenario, const RunOptions& options);

// Replaces "{workdir}" and "{app:LABEL}" (or "{app:BIT}": the application's
// folder as its AppPath names it) in an expected text.
std::string Expand(const std::string& text, const RunResult& run);

// An expected alert as the build's module shows it: a scenario writes its
// paths with "\\"; on Linux they are shown with "/".
std::string ShownAlert(std::string text);

// 'PARM' (1347568205), or the plain number when it is no four-character code.
std::string CodeText(Code code);

}  // namespace fwhost
