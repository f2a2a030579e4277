// What both builds share: strings and numbers as the bytes the registry keeps.
#include "host/registry.h"

#include "host/registry_store.h"

namespace host {

// An empty path asks the store to choose the place itself.
ScopedRegistry::ScopedRegistry() : store_(std::make_unique<Store>(std::string())) {}
ScopedRegistry::ScopedRegistry(const std::string& file) : store_(std::make_unique<Store>(file)) {}
// Defaulted here, where Store is a complete type, as unique_ptr needs to delete it.
ScopedRegistry::~ScopedRegistry() = default;

bool ScopedRegistry::CreateKey(const std::string& key) { return store_->CreateKey(key); }

bool ScopedRegistry::SetBytes(const std::string& key, const std::string& value, std::uint32_t type,
                              const std::vector<unsigned char>& bytes) {
  return store_->Set(key, value, type, bytes);
}

bool ScopedRegistry::SetString(const std::string& key, const std::string& value, const std::string& text,
                               bool includeTerminator) {
  // Copies the text by its length, so embedded zeros survive. "ab" is stored as 61 62 00, or as 61
  // 62 without the terminator.
  std::vector<unsigned char> bytes(text.begin(), text.end());
  if (includeTerminator) bytes.push_back(0);
  return store_->Set(key, value, kRegSz, bytes);
}

bool ScopedRegistry::SetDword(const std::string& key, const std::string& value, std::uint32_t number) {
  std::vector<unsigned char> bytes;
  // Lowest byte first, whatever the byte order of the machine: 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(number >> (8 * i)));
  return store_->Set(key, value, kRegDword, bytes);
}

const std::string& ScopedRegistry::file() const { return store_->file(); }

}  // namespace host
