// The platform probe: one program, built from the same source on both builds,
// that puts generated inputs through the build's platform layer and writes
// what came back, byte for byte, so that the Linux substitute can be held
// against the real Windows calls (under Wine) on exactly the same inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class ScopedRegistry;
}

namespace fwprobe {

// "%02x" of every byte; "-" stands for a null pointer where one is allowed.
std::string Hex(const std::string& bytes);
bool Unhex(const std::string& hex, std::string* bytes);

// Writes the hand-picked cases and generated ones from `seed` into `folder`
// (emptied first): `count` profile files (profile/NNNNN.ini with the calls to
// make in profile/NNNNN.ops), count / 4 registry values (registry.txt) and
// count / 2 command lines (lines.txt).
bool Generate(const std::string& folder, std::uint32_t seed, std::size_t count, std::string* error);

// Plays every input of `folder` through this build's platform layer and
// writes one "<id> <result>" line per observation to `out`. Work files go to
// `folder`/work-<build>.
bool Run(const std::string& folder, const std::string& out, std::string* error);

// The arguments the C runtime of a program started with each line would see.
std::vector<std::vector<std::string>> SplitLines(const std::vector<std::string>& lines, const std::string& workFolder);

// Answers the number of differences between two result files and prints each
// with the input that shows it.
int Compare(const std::string& folder, const std::string& native, const std::string& windows);

// Stores `ascii` as value `name` of `key` as a program using the wide
// registry API does (on Windows as UTF-16; the Linux registry holds the
// bytes the narrow calls read, the text itself).
bool SetWideValue(host::ScopedRegistry& registry, const std::string& key, const std::string& name, std::uint32_t type,
                  const std::string& ascii);

// The child the Windows splitting starts: writes its argv to the file named
// by FENWARP_PROBE_ARGS.
int EchoArguments(int argc, char** argv);

}  // namespace fwprobe
