// The embroidery applications, as the host's side knows them: the label the
// settings dialog lists, the bit that selects each in the settings file, the
// registry key under HKEY_CURRENT_USER whose "AppPath" value names the
// installation folder, and the program in that folder. The tools, the fuzzer
// and the tests take them from here. The module keeps a table of its own (it
// may not include the host's headers), and the bench's floor module, which
// stands in for the module, reads that one; one test holds the two tables
// against each other row by row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct EmbroideryApp {
  std::uint32_t bit;
  const char* label;
  const char* registryKey;
  const char* program;  // file name inside the "AppPath" folder
};

// In the module's order: the order of detection and of the dialog's list.
inline constexpr EmbroideryApp kEmbroideryApps[] = {
    {1, "Ryx 3", "Software\\Talvenor\\Ryx 3.0", "Ryx.exe"},
    {2, "Dax 3", "Software\\Quenlar\\Quenlar Dax", "Dax.exe"},
    {4, "Pellinor 2.0", "Software\\Talvenor\\Pellinor 2.0", "Pellinor2.exe"},
    {8, "Dax Pyl", "Software\\Quenlar\\Quenlar Dax - Pyl", "DaxPyl.exe"},
};

// The row with this label or bit, or null.
constexpr const EmbroideryApp* EmbroideryAppByLabel(std::string_view label) {
  for (const EmbroideryApp& app : kEmbroideryApps)
    if (label == app.label) return &app;
  return nullptr;
}
constexpr const EmbroideryApp* EmbroideryAppByBit(std::uint32_t bit) {
  for (const EmbroideryApp& app : kEmbroideryApps)
    if (bit == app.bit) return &app;
  return nullptr;
}

// The tree of a key's vendor under HKEY_CURRENT_USER: "Software\\Vendor" of
// "Software\\Vendor\\Product", or the key itself when it goes no deeper.
constexpr std::string_view VendorTree(std::string_view key) {
  std::size_t first = key.find('\\');
  return key.substr(0, first == std::string_view::npos ? first : key.find('\\', first + 1));
}

// The vendors' trees of the applications, each once, in the catalogue's
// order: all that installing them writes to the registry.
inline std::vector<std::string> EmbroideryVendorTrees() {
  std::vector<std::string> trees;
  for (const EmbroideryApp& app : kEmbroideryApps) {
    std::string tree(VendorTree(app.registryKey));
    if (std::find(trees.begin(), trees.end(), tree) == trees.end()) trees.push_back(tree);
  }
  return trees;
}

}  // namespace host
