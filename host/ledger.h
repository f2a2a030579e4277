// The ledger of live host objects: everything the host handed to the module
// that the module must give back. A test asks it "what is still alive?".
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

enum class ObjectKind {
  MemoryBlock,
  UnicodeString,
  FilePath,
  Suite,
  ParamBlock,
  ArtSet,
  Document,
  Dialog,
};
const char* KindName(ObjectKind kind);

class Ledger {
 public:
  struct Entry {
    ObjectKind kind;
    const void* handle;
    std::string detail;
  };

  // A new object handed out. Handles are never reused while the host lives.
  void Add(ObjectKind kind, const void* handle, std::string detail);
  // The object given back; false when it was not alive (never given out, or
  // given back before). `Retired` tells which.
  bool Remove(ObjectKind kind, const void* handle);
  bool IsAlive(ObjectKind kind, const void* handle) const;
  bool WasRetired(ObjectKind kind, const void* handle) const;
  const Entry* Find(ObjectKind kind, const void* handle) const;

  // Held suites are counted per acquisition, by name and version.
  void AddSuite(const std::string& name, std::int32_t version);
  bool RemoveSuite(const std::string& name, std::int32_t version);

  std::size_t Count(ObjectKind kind) const;
  std::size_t CountAll() const;
  std::vector<Entry> Live() const;
  std::vector<Entry> Live(ObjectKind kind) const;
  // One line per kind with live objects, e.g. "memory block: 1 (PluginGlobals 24 bytes)".
  std::string Summary() const;

 private:
  using Key = std::pair<ObjectKind, const void*>;
  std::map<Key, Entry> live_;
  std::set<Key> retired_;
  std::uint64_t suiteTokens_ = 0;
  std::map<std::pair<std::string, std::int32_t>, std::vector<const void*>> suites_;
};

}  // namespace host
