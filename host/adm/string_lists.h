// String lists the dialog manager reads entries from: the module's own, from
// its resources (entry n of list L is the string L + n of the module's string
// table), unless a run gives a list of its own for an identifier, which then
// stands in for the module's. Entry 0 is not an entry of a list: it reads as
// the module's string L when there is one and as the empty text otherwise, so a
// reader that falls back to entry 0 gets a text rather than a failure.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// String `id` of the plug-in module's string table, or nothing. On Windows it
// comes from the loaded module's resources; a Linux module carries none, so
// there it comes from the very .rc source the Windows build compiles, compiled
// into the host.
std::optional<std::string> ModuleString(int id);

class StringLists : public Component {
 public:
  // A list in place of the module's; `entries[0]` is entry 1. An empty list
  // makes the list missing.
  void Set(int listId, std::vector<std::string> entries) { lists_[listId] = std::move(entries); }
  // Entry `index` of list `listId`, or nothing when the list or entry is missing.
  std::optional<std::string> Entry(int listId, int index) const;

 private:
  std::map<int, std::vector<std::string>> lists_;
};

}  // namespace host
