// Names of parameterised test cases, so that ctest and a failure name the
// case ("needs_257_bytes", "SP_Access_Unload") rather than its index.
#pragma once

#include <cctype>
#include <string>

namespace fwtest {

// The letters and digits of `text`, every other run of characters one
// underscore; a minus sign before a digit reads "minus".
inline std::string CaseName(const std::string& text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool minus = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isalnum(c)) name += static_cast<char>(c);
    else if (!name.empty() && name.back() != '_') name += '_';
    if (minus) name += "minus_";
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

}  // namespace fwtest
