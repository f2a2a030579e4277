// ScopedRegistry on native: the whole registry is rewritten to its file on
// every change, so the file always holds what the object was told.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "host/registry_store.h"

namespace host {
namespace {

// Names match without regard to case, so "Software" and "SOFTWARE" are one key. The casts matter:
// tolower is undefined for the negative values a plain char can hold.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct Value {
  std::string name;
  std::uint32_t type;
  std::vector<unsigned char> bytes;
};

struct Key {
  std::string name;
  std::vector<Value> values;
};

}  // namespace

struct ScopedRegistry::Store::State {
  std::vector<Key> keys;
  std::string folder;  // the temporary folder we made, if any
  std::optional<std::string> previousVariable;

  // Finds the key or appends it, keeping the spelling it was first given. The reference points
  // into the vector, so it holds only until another key is added.
  Key& KeyNamed(const std::string& name) {
    for (auto& k : keys) {
      if (SameName(k.name, name)) return k;
    }
    keys.push_back({name, {}});
    return keys.back();
  }
};

ScopedRegistry::Store::Store(const std::string& file) : file_(file), state_(new State) {
  if (file_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fenwarp-registry-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards the pattern is the name of the folder made.
    if (mkdtemp(pattern.data()) != nullptr) {
      state_->folder = pattern;
      file_ = pattern + "/registry.txt";
    }
  }
  // Copied into a string before setenv below, which may invalidate the pointer getenv gave.
  if (const char* previous = std::getenv("FENWARP_REGISTRY")) state_->previousVariable = previous;
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "# Fenwarp registry (HKEY_CURRENT_USER)\n";
  setenv("FENWARP_REGISTRY", file_.c_str(), 1);
}

ScopedRegistry::Store::~Store() {
  if (state_->previousVariable) {
    setenv("FENWARP_REGISTRY", state_->previousVariable->c_str(), 1);
  } else {
    unsetenv("FENWARP_REGISTRY");
  }
  // The folder name is set only when the constructor made one, so a file named by the caller is
  // kept. The file goes first because rmdir removes only an empty folder.
  if (!state_->folder.empty()) {
    std::remove(file_.c_str());
    rmdir(state_->folder.c_str());
  }
  delete state_;
}

namespace {

// Writes one line per key, followed by its values. A value "Path" of type 1 with bytes 41 00
// becomes "value 1 4100 Path". The name comes last, so spaces in it cannot be confused with the
// separators, and "-" holds the place of empty bytes.
bool Write(const std::string& file, const std::vector<Key>& keys) {
  static const char kHex[] = "0123456789abcdef";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "# Fenwarp registry (HKEY_CURRENT_USER)\n";
  for (const auto& key : keys) {
    out << "key " << key.name << "\n";
    for (const auto& value : key.values) {
      std::string hex;
      for (unsigned char b : value.bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
      }
      out << "value " << value.type << " " << (hex.empty() ? "-" : hex) << " " << value.name << "\n";
    }
  }
  // Closing flushes what is still buffered, so a late write error shows in the state tested next.
  out.close();
  return static_cast<bool>(out);
}

// A line break in a name would split its line in the file, so such names are refused before the
// state changes.
bool Printable(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

}  // namespace

bool ScopedRegistry::Store::CreateKey(const std::string& key) {
  if (key.empty() || !Printable(key)) return false;
  state_->KeyNamed(key);
  return Write(file_, state_->keys);
}

bool ScopedRegistry::Store::Set(const std::string& key, const std::string& value, std::uint32_t type,
                                const std::vector<unsigned char>& bytes) {
  if (key.empty() || !Printable(key) || !Printable(value)) return false;
  auto& values = state_->KeyNamed(key).values;
  bool replaced = false;
  for (auto& v : values) {
    if (SameName(v.name, value)) {
      // The value keeps its position but takes the new spelling, type and bytes.
      v = {value, type, bytes};
      replaced = true;
    }
  }
  if (!replaced) values.push_back({value, type, bytes});
  return Write(file_, state_->keys);
}

PrivateUserRegistry::PrivateUserRegistry() = default;
PrivateUserRegistry::~PrivateUserRegistry() = default;

}  // namespace host
