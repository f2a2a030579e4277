/*
 * Holds a key from construction to destruction; key_ is set after a successful open, status_
 * either way.
 */
#include "plugin/settings/registry_key.h"

namespace fenwarp {

UserRegistryKey::UserRegistryKey(const char* subKey) {
  platform::RegistryKey opened = nullptr;
  status_ = platform::OpenUserKey(subKey, &opened);
  if (status_ == 0) key_ = opened;
}

UserRegistryKey::~UserRegistryKey() {
  if (key_ != nullptr) platform::CloseKey(key_);
}

}  // namespace fenwarp
