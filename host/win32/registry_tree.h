// Removing a whole registry key on Windows: RegDeleteKey refuses a key that
// still has subkeys, so the tree goes bottom up.
#pragma once

#include <windows.h>

#include <string>

namespace host {

void DeleteRegistryTree(HKEY parent, const std::string& name);

}  // namespace host
