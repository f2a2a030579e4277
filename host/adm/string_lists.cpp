#include "host/adm/string_lists.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/adm/templates.h"
#else
#include <cctype>
#include <regex>
#include <sstream>

#include "host/adm/embedded_resources.h"
#endif

namespace host {

std::optional<std::string> StringLists::Entry(int listId, int index) const {
  if (index < 0) return std::nullopt;
  auto it = lists_.find(listId);
  if (it != lists_.end()) {
    if (index == 0) return std::string();
    if (static_cast<std::size_t>(index) > it->second.size()) return std::nullopt;
    return it->second[static_cast<std::size_t>(index) - 1];
  }
  std::optional<std::string> text = ModuleString(listId + index);
  if (index == 0 && !text) return std::string();
  return text;
}

#if defined(_WIN32)

std::optional<std::string> ModuleString(int id) {
  if (id < 0 || id > 0xFFFF) return std::nullopt;
  auto module = static_cast<HMODULE>(ModuleResourceHandle());
  if (module == nullptr) return std::nullopt;
  // With no buffer, LoadStringW answers where the text lies in the resource
  // and its length, so an entry is read whole and as stored.
  const wchar_t* text = nullptr;
  int length = LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::nullopt;
  int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

#else

namespace {

// A quoted .rc text: "" stands for one quote; \n, \t and \\ as in C.
std::string Unquote(const std::string& quoted) {
  std::string text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') {
      text += '"';
      ++i;
    } else if (c == '\\' && i + 1 < quoted.size()) {
      char e = quoted[++i];
      text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      text += c;
    }
  }
  return text;
}

// The STRINGTABLE of strings.rc, lines of `NAME + n, "text"`, `NAME, "text"`
// or `n, "text"`, with names from resource_ids.h.
std::map<int, std::string> ReadStringTable() {
  std::map<std::string, long> names;
  std::istringstream header(EmbeddedText(kEmbeddedStringIds, kEmbeddedStringIdsSize));
  const std::regex define(R"(^\s*#define\s+(\w+)\s+(-?\d+)\s*$)");
  std::string line;
  std::smatch m;
  while (std::getline(header, line))
    if (std::regex_match(line, m, define)) names[m[1]] = std::stol(m[2]);

  std::map<int, std::string> table;
  std::istringstream rc(EmbeddedText(kEmbeddedStringsRc, kEmbeddedStringsRcSize));
  const std::regex entry(R"re(^\s*(\w+)\s*(?:\+\s*(\d+))?\s*,\s*"((?:[^"]|"")*)"\s*$)re");
  bool inTable = false;
  while (std::getline(rc, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
    if (!inTable || !std::regex_match(line, m, entry)) continue;
    std::string base = m[1];
    long id = std::isdigit(static_cast<unsigned char>(base[0])) ? std::stol(base)
              : names.count(base)                                ? names[base]
                                                                 : -1;
    if (id < 0) continue;
    if (m[2].matched) id += std::stol(m[2]);
    table[static_cast<int>(id)] = Unquote(m[3]);
  }
  return table;
}

}  // namespace

std::optional<std::string> ModuleString(int id) {
  static const std::map<int, std::string> table = ReadStringTable();
  auto it = table.find(id);
  if (it == table.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

#endif

}  // namespace host
