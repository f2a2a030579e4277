/*
 * Deletes registry trees, and copies one under HKEY_CURRENT_USER into memory so that it can be
 * written back. The constructor takes the copy at once through Read; Restore deletes whatever
 * stands there by then and has Write rebuild it. Read and Write recurse by full path, while
 * deletion recurses through the open parent key.
 */
#include "host/win32/registry_tree.h"

namespace host {

void DeleteRegistryTree(HKEY parent, const std::string& name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &h) == ERROR_SUCCESS) {
    // Names first: deleting while enumerating would shift the indices.
    std::vector<std::string> children;
    char child[256];
    for (DWORD i = 0;; ++i) {
      DWORD size = sizeof child;
      if (RegEnumKeyExA(h, i, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      children.emplace_back(child, size);
    }
    for (const auto& c : children) DeleteRegistryTree(h, c);
    RegCloseKey(h);
  }
  RegDeleteKeyA(parent, name.c_str());
}

RegistryTree::RegistryTree(std::string key) : key_(std::move(key)) { exists_ = Read(key_, &root_); }

void RegistryTree::Restore() const {
  // Write only adds or overwrites, so values and subkeys made since the copy must go first.
  DeleteRegistryTree(HKEY_CURRENT_USER, key_);
  if (exists_) Write(key_, root_);
}

bool RegistryTree::Read(const std::string& key, Node* node) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD nameSize = sizeof name, type = 0, size = 0;
    if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    Value v{std::string(name, nameSize), type, std::vector<unsigned char>(size)};
    // The first call, which asked for the data size, replaced nameSize with the name's length; the
    // buffer's full size is needed again.
    nameSize = sizeof name;
    if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, v.bytes.data(), &size) == ERROR_SUCCESS) {
      v.bytes.resize(size);
      node->values.push_back(std::move(v));
    }
  }
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  // Closed before recursing, so depth does not add open handles.
  RegCloseKey(h);
  for (const std::string& n : names) {
    node->children.emplace_back(n, Node{});
    // The recursion grows only the child's own vectors, so this pointer stays valid.
    Read(key + "\\" + n, &node->children.back().second);
  }
  return true;
}

void RegistryTree::Write(const std::string& key, const Node& node) {
  HKEY h = nullptr;
  // Creating the key before its values brings back empty keys too.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (const Value& v : node.values)
    RegSetValueExA(h, v.name.c_str(), 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
  RegCloseKey(h);
  for (const auto& [name, child] : node.children) Write(key + "\\" + name, child);
}

}  // namespace host
