// The store behind ScopedRegistry: the real HKCU on win32 (host/win32/), a
// registry file on native (host/posix/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/registry.h"

namespace host {

class ScopedRegistry::Store {
 public:
  explicit Store(const std::string& file);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool CreateKey(const std::string& key);
  bool Set(const std::string& key, const std::string& value, std::uint32_t type,
           const std::vector<unsigned char>& bytes);
  const std::string& file() const { return file_; }

 private:
  struct State;
  std::string file_;
  State* state_;
};

}  // namespace host
