// One settings file, checked: the profile reader and start-up's reading of
// the settings over the given bytes. Used by the libFuzzer driver and by the
// replay test of the corpus on the normal builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fwfuzz {

// Writes `data` as the settings file, reads it the way start-up does and
// compares every value with an independent model of the profile rules
// (for files of plain text: printable ASCII, tabs and line ends). Answers the
// disagreements, empty when there are none.
std::vector<std::string> CheckSettingsFile(const std::uint8_t* data, std::size_t size);

// Ends the checks: the host goes and the registry values they set are undone.
void EndSettingsChecks();

}  // namespace fwfuzz
