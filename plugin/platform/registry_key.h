// Owner of one registry key opened under the current user for reading values.
// The key is closed when the owner goes, on every path out.
#pragma once

#include <cstdint>

#include "plugin/platform/platform.h"

namespace fenwarp::platform {

class UserRegistryKey {
 public:
  // Opens `subKey`; status() tells whether that worked (0) or the system's code.
  explicit UserRegistryKey(const char* subKey);
  ~UserRegistryKey();
  UserRegistryKey(const UserRegistryKey&) = delete;
  UserRegistryKey& operator=(const UserRegistryKey&) = delete;

  std::int32_t status() const { return status_; }
  bool is_open() const { return key_ != nullptr; }
  RegistryKey get() const { return key_; }

 private:
  RegistryKey key_ = nullptr;
  std::int32_t status_;
};

}  // namespace fenwarp::platform
