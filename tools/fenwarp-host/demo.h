// The built-in demo: one stand-in embroidery application installed, a sample
// drawing with part of it selected, start-up, "Send to Emb Application",
// shut-down, and a report a person reads at a glance.
#pragma once

#include <ostream>
#include <string>

#include "host/embroidery_apps.h"
#include "runner.h"
#include "scenario.h"

namespace fwhost {

// The application the demo installs: the catalogue's first, in its default
// folder "apps/<label>" of the work folder.
inline constexpr const host::EmbroideryApp& kDemoApp = host::kEmbroideryApps[0];

// The demo as a scenario: what `fenwarp-host` runs without arguments.
Scenario DemoScenario();

struct DemoResult {
  RunResult run;
  std::string emfPath;   // the file the module wrote
  std::string svgPath;   // its SVG beside it, empty when not converted
};

// Runs the demo in `options.workdir` (when empty, a temporary folder removed
// afterwards unless `options.keepWorkdir`) and writes the report to `out`.
DemoResult RunDemo(const RunOptions& options, std::ostream& out);

}  // namespace fwhost
