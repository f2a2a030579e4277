// Whole registry trees on Windows: removing one (RegDeleteKey refuses a key
// that still has subkeys, so the tree goes bottom up), and keeping what one
// holds to put it back later.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace host {

void DeleteRegistryTree(HKEY parent, const std::string& name);

// What HKEY_CURRENT_USER holds under one tree, to be put back after a child
// that could not give back what it wrote.
class RegistryTree {
 public:
  explicit RegistryTree(std::string key);

  // The tree as it was when this was made: removed when it did not exist.
  void Restore() const;

 private:
  struct Value {
    std::string name;
    DWORD type;
    std::vector<unsigned char> bytes;
  };
  struct Node {
    std::vector<Value> values;
    std::vector<std::pair<std::string, Node>> children;
  };

  static bool Read(const std::string& key, Node* node);
  static void Write(const std::string& key, const Node& node);

  std::string key_;
  bool exists_ = false;
  Node root_;
};

}  // namespace host
