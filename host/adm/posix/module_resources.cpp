// The module's dialog templates and string table on Linux: an ELF module
// carries no resources, so they come from the .rc sources the Windows build
// compiles, compiled into the host (embedded_resources.h).
#include <cctype>
#include <regex>
#include <sstream>

#include "host/adm/posix/embedded_resources.h"
#include "host/adm/string_lists.h"
#include "host/adm/templates.h"

namespace host {

bool LoadModuleTemplate(int id, DialogTemplate* out, std::string* error) {
  static std::vector<DialogTemplate> templates;
  static std::string loadError;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    std::string rc = EmbeddedText(kEmbeddedDialogsRc, kEmbeddedDialogsRcSize);
    std::string header = EmbeddedText(kEmbeddedStringIds, kEmbeddedStringIdsSize);
    std::string version = EmbeddedText(kEmbeddedVersionHeader, kEmbeddedVersionHeaderSize);
    if (!ParseRcDialogs(rc, header + "\n" + version, &templates, &loadError)) templates.clear();
  }
  if (!loadError.empty()) return *error = loadError, false;
  for (const auto& t : templates)
    if (t.id == id) return *out = t, true;
  return *error = "the module has no dialog template " + std::to_string(id), false;
}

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

}  // namespace host
