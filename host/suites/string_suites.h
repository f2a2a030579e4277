// Host-side Unicode strings and file paths, handed to the module as opaque
// handles and counted in the ledger. Other host subsystems use these helpers
// to read a handle the module passed in, or to hand out a new one.
#pragma once

#include <optional>
#include <string>

#include "sdk/abi.h"

namespace host {

class HostCall;

// Text of a string the module passes in; records a misuse and gives nullopt
// for a handle that is not a live host string. A null handle is the empty
// string (the SDK class keeps no host object for it).
std::optional<std::string> StringText(HostCall& call, sdk::UnicodeStringRef ref);
// A new string the module now owns.
sdk::UnicodeStringRef NewString(const std::string& text);

// Text of a path the module passes in; misuse and nullopt when not live.
std::optional<std::string> PathText(HostCall& call, sdk::FilePathRef ref);
// A new path the module now owns.
sdk::FilePathRef NewPath(const std::string& text);

}  // namespace host
