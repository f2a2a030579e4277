// ScopedRegistry on win32: the real HKEY_CURRENT_USER. The first change to a
// value in a key that was already there saves what it held; keys that did not
// exist are remembered at their topmost new level. The destructor restores
// the saved values and deletes the new keys, in reverse order.
#include <windows.h>

#include <string>

#include "host/registry_store.h"
#include "host/win32/registry_tree.h"

namespace host {
namespace {

struct SavedValue {
  std::string key;
  std::string name;
  bool existed;
  DWORD type;
  std::vector<unsigned char> bytes;
};

bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

struct ScopedRegistry::Store::State {
  std::vector<std::string> createdKeys;
  std::vector<SavedValue> saved;

  bool Covered(const std::string& key) const {
    for (const auto& k : createdKeys) {
      if (SameName(k, key) || (key.size() > k.size() && key[k.size()] == '\\' && SameName(key.substr(0, k.size()), k))) {
        return true;
      }
    }
    return false;
  }

  // Opens (creating where needed) `key`, remembering its topmost new level.
  HKEY Open(const std::string& key) {
    if (!Covered(key)) {
      std::string::size_type pos = 0;
      for (;;) {
        std::string::size_type slash = key.find('\\', pos);
        std::string prefix = key.substr(0, slash);
        if (!KeyExists(prefix)) {
          createdKeys.push_back(prefix);
          break;
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
      }
    }
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS) {
      return nullptr;
    }
    return h;
  }
};

ScopedRegistry::Store::Store(const std::string&) : state_(new State) {}

ScopedRegistry::Store::~Store() {
  for (auto it = state_->saved.rbegin(); it != state_->saved.rend(); ++it) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, it->key.c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) continue;
    if (it->existed) {
      RegSetValueExA(h, it->name.c_str(), 0, it->type, it->bytes.data(), static_cast<DWORD>(it->bytes.size()));
    } else {
      RegDeleteValueA(h, it->name.c_str());
    }
    RegCloseKey(h);
  }
  for (auto it = state_->createdKeys.rbegin(); it != state_->createdKeys.rend(); ++it) {
    DeleteRegistryTree(HKEY_CURRENT_USER, *it);
  }
  delete state_;
}

bool ScopedRegistry::Store::CreateKey(const std::string& key) {
  if (key.empty()) return false;
  HKEY h = state_->Open(key);
  if (h == nullptr) return false;
  RegCloseKey(h);
  return true;
}

bool ScopedRegistry::Store::Set(const std::string& key, const std::string& value, std::uint32_t type,
                                const std::vector<unsigned char>& bytes) {
  if (key.empty()) return false;
  bool ours = state_->Covered(key) || !KeyExists(key);
  HKEY h = state_->Open(key);
  if (h == nullptr) return false;
  bool alreadySaved = false;
  for (const auto& s : state_->saved) alreadySaved = alreadySaved || (SameName(s.key, key) && SameName(s.name, value));
  if (!ours && !alreadySaved) {
    SavedValue saved{key, value, false, 0, {}};
    DWORD size = 0;
    if (RegQueryValueExA(h, value.c_str(), nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
      saved.bytes.resize(size);
      saved.existed = RegQueryValueExA(h, value.c_str(), nullptr, &saved.type, saved.bytes.data(), &size) == ERROR_SUCCESS;
      saved.bytes.resize(size);
    }
    state_->saved.push_back(std::move(saved));
  }
  // RegSetValueExA counts one more byte for a string whose last byte is not
  // zero when a zero follows it in memory; a non-zero guard byte keeps the
  // stored value exactly the bytes given.
  std::vector<unsigned char> guarded(bytes);
  guarded.push_back(0xFF);
  LONG status = RegSetValueExA(h, value.c_str(), 0, type, guarded.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(h);
  return status == ERROR_SUCCESS;
}

PrivateUserRegistry::PrivateUserRegistry() {
  // Under the real HKCU, named for this process and moment; volatile keys
  // would refuse the ordinary keys a scenario makes below them.
  key_ = "Software\\Fenwarp Host\\Run " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  HKEY h = nullptr;
  ok_ = RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) ==
        ERROR_SUCCESS;
  if (ok_ && RegOverridePredefKey(HKEY_CURRENT_USER, h) != ERROR_SUCCESS) {
    RegCloseKey(h);
    DeleteRegistryTree(HKEY_CURRENT_USER, key_);
    h = nullptr;
    ok_ = false;
  }
  handle_ = h;
}

PrivateUserRegistry::~PrivateUserRegistry() {
  if (!ok_) return;
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(static_cast<HKEY>(handle_));
  DeleteRegistryTree(HKEY_CURRENT_USER, key_);
  // The common parent goes too once no other run uses it.
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Fenwarp Host");
}

}  // namespace host
