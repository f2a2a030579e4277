/*
 * Answers a list entry from the list set for that identifier, or from the module's string table
 * when none is set.
 */
#include "host/adm/string_lists.h"

namespace host {

std::optional<std::string> StringLists::Entry(int listId, int index) const {
  if (index < 0) return std::nullopt;
  auto it = lists_.find(listId);
  if (it != lists_.end()) {
    if (index == 0) return std::string();
    // With three entries, index 3 reads the last and 4 is missing.
    if (static_cast<std::size_t>(index) > it->second.size()) return std::nullopt;
    return it->second[static_cast<std::size_t>(index) - 1];
  }
  std::optional<std::string> text = ModuleString(listId + index);
  if (index == 0 && !text) return std::string();
  return text;
}

}  // namespace host
