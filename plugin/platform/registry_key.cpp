/*
 * Ties one key's open and close to an object's lifetime; a failed open leaves nothing to close.
 */
#include "plugin/platform/registry_key.h"

namespace fenwarp::platform {

UserRegistryKey::UserRegistryKey(const char* subKey) {
  RegistryKey opened = nullptr;
  status_ = OpenUserKey(subKey, &opened);
  if (status_ == 0) key_ = opened;
}

UserRegistryKey::~UserRegistryKey() {
  if (key_ != nullptr) CloseKey(key_);
}

}  // namespace fenwarp::platform
