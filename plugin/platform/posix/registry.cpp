// Registry substitute: HKEY_CURRENT_USER is a text file named by the
// environment variable FENWARP_REGISTRY (format in docs/platform.md). An
// open key is a snapshot of its values taken when it was opened.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/system_call_seam.h"

namespace fenwarp::platform {

struct OpaqueRegistryKey {
  struct Value {
    std::string name;
    std::uint32_t type = 0;
    std::vector<unsigned char> bytes;
  };
  std::vector<Value> values;
};

namespace {

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegMultiSz = 7;
// Far above any registry a test or a person writes; a bigger file is damaged.
constexpr std::streamoff kMaxRegistryFile = 16 << 20;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "abc" names the key abc and every key above it: "a\b\c" makes "a" and "a\b" exist.
bool KeyNamed(const std::string& listed, const std::string& wanted) {
  if (SameName(listed, wanted)) return true;
  return listed.size() > wanted.size() && listed[wanted.size()] == '\\' && SameName(listed.substr(0, wanted.size()), wanted);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseHex(const std::string& text, std::vector<unsigned char>* bytes) {
  bytes->clear();
  if (text == "-") return true;
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

// Answers 0 and the key's values, or 2 when the file or the key is missing.
std::uint32_t LoadKey(const std::string& wanted, OpaqueRegistryKey* key) {
  const char* file = std::getenv("FENWARP_REGISTRY");
  if (file == nullptr || *file == '\0') return kErrorFileNotFound;
  std::ifstream in(file, std::ios::binary);
  if (!in) return kErrorFileNotFound;
  in.seekg(0, std::ios::end);
  if (in.tellg() > kMaxRegistryFile) return kErrorFileNotFound;
  in.seekg(0);

  bool found = false;
  bool inKey = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("key ", 0) == 0) {
      std::string listed = line.substr(4);
      inKey = SameName(listed, wanted);
      found = found || KeyNamed(listed, wanted);
    } else if (inKey && line.rfind("value ", 0) == 0) {
      // value <type> <hex bytes or -> <name, possibly empty or with blanks>
      std::string::size_type typeEnd = line.find(' ', 6);
      if (typeEnd == std::string::npos) continue;
      std::string::size_type dataEnd = line.find(' ', typeEnd + 1);
      std::string type = line.substr(6, typeEnd - 6);
      std::string hex = line.substr(typeEnd + 1, dataEnd == std::string::npos ? std::string::npos : dataEnd - typeEnd - 1);
      OpaqueRegistryKey::Value value;
      char* end = nullptr;
      value.type = static_cast<std::uint32_t>(std::strtoul(type.c_str(), &end, 10));
      if (type.empty() || *end != '\0' || !ParseHex(hex, &value.bytes)) continue;
      value.name = dataEnd == std::string::npos ? "" : line.substr(dataEnd + 1);
      bool seen = false;
      for (const auto& v : key->values) seen = seen || SameName(v.name, value.name);
      if (!seen) key->values.push_back(std::move(value));
    }
  }
  return found ? 0u : static_cast<std::uint32_t>(kErrorFileNotFound);
}

}  // namespace

std::int32_t OpenUserKey(const char* subKey, RegistryKey* key) {
  if (key == nullptr) return static_cast<std::int32_t>(RecordFailure(kErrorInvalidParameter));
  *key = nullptr;
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kRegOpenKeyExA))
    return static_cast<std::int32_t>(RecordFailure(refused));
  try {
    auto opened = std::make_unique<OpaqueRegistryKey>();
    std::uint32_t status = subKey == nullptr || *subKey == '\0' ? 0 : LoadKey(subKey, opened.get());
    if (status != 0) return static_cast<std::int32_t>(RecordFailure(status));
    *key = opened.release();
    return 0;
  } catch (...) {
    return static_cast<std::int32_t>(RecordFailure(kErrorNotEnoughMemory));
  }
}

std::int32_t QueryValue(RegistryKey key, const char* name, unsigned char* buffer, std::uint32_t* size) {
  if (key == nullptr || size == nullptr) return static_cast<std::int32_t>(RecordFailure(kErrorInvalidParameter));
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kRegQueryValueExA))
    return static_cast<std::int32_t>(RecordFailure(refused));
  std::string wanted = name != nullptr ? name : "";
  for (const auto& value : key->values) {
    if (!SameName(value.name, wanted)) continue;
    std::uint32_t needed = static_cast<std::uint32_t>(value.bytes.size());
    std::uint32_t offered = *size;
    *size = needed;
    if (buffer == nullptr) return 0;
    if (needed > offered) return static_cast<std::int32_t>(RecordFailure(kErrorMoreData));
    if (needed > 0) std::memcpy(buffer, value.bytes.data(), needed);
    // Like Windows, a string stored without its terminator gets one when the
    // buffer has room for it; the size still tells the stored bytes.
    bool isString = value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz;
    if (isString && needed > 0 && needed < offered && buffer[needed - 1] != '\0') buffer[needed] = '\0';
    return 0;
  }
  return static_cast<std::int32_t>(RecordFailure(kErrorFileNotFound));
}

void CloseKey(RegistryKey key) {
  if (key == nullptr) return;
  posix::Refused(sdk::SystemCall::kRegCloseKey);  // released all the same
  delete key;
}

}  // namespace fenwarp::platform
