// String lists the dialog manager reads entries from. A run can give the
// module's lists (the module ships none); entry 0 of a list is its name.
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
  // Entry 0 of an existing list reads as the empty text.
  const std::string* Entry(int listId, int index) const {
    static const std::string empty;
    auto it = lists_.find(listId);
    if (it == lists_.end() || index < 0) return nullptr;
    if (index == 0) return &empty;
    if (static_cast<std::size_t>(index) > it->second.size()) return nullptr;
    return &it->second[static_cast<std::size_t>(index) - 1];
  }

 private:
  std::map<int, std::vector<std::string>> lists_;
};

}  // namespace host
