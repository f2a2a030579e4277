// String lists the dialog manager reads entries from. A run can give the
// module's lists (the module ships none). Entry 0 is not an entry of the list:
// it reads as the empty text for every list identifier, also one the module
// does not have, so a reader that falls back to entry 0 gets an empty text
// rather than a failure. Entries from 1 on of a missing list are missing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

class StringLists : public Component {
 public:
  // `entries[0]` is entry 1: entries are numbered from 1.
  void Set(int listId, std::vector<std::string> entries) { lists_[listId] = std::move(entries); }
  // Entry `index` of list `listId`, or null when the list or entry is missing.
  const std::string* Entry(int listId, int index) const {
    static const std::string empty;
    if (index == 0) return &empty;
    auto it = lists_.find(listId);
    if (it == lists_.end() || index < 0) return nullptr;
    if (static_cast<std::size_t>(index) > it->second.size()) return nullptr;
    return &it->second[static_cast<std::size_t>(index) - 1];
  }

 private:
  std::map<int, std::vector<std::string>> lists_;
};

}  // namespace host
