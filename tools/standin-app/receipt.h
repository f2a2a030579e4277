// What the stand-in application writes down about one start.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin {

// The command line a Windows program would have been given for `argv`: the
// program name in quotes, every other argument quoted only when it must be
// (blank, tab, quote or empty), with the C runtime's backslash rules.
std::string JoinCommandLine(const std::vector<std::string>& argv);

// The receipt for one start: the command line as the system gave it
// (`commandLineSource` says from where), the arguments, the switches and
// what the first argument's file holds.
nlohmann::json MakeReceipt(const std::string& program, const std::string& commandLine,
                           const std::string& commandLineSource, const std::vector<std::string>& argv,
                           const std::string& workingDirectory);

}  // namespace standin
