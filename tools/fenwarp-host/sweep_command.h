// `fenwarp-host sweep SCENARIO.json`: the scenario once clean to count the
// host calls the module makes, then once per call k failing only call k, and
// once failing every call from k on, each run judged by the host's rules.
#pragma once

#include <ostream>

#include "runner.h"
#include "scenario.h"

namespace fwhost {

// Prints the report; answers the number of findings.
std::size_t SweepScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out);

}  // namespace fwhost
