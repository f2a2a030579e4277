// The registry a run of the module sees under HKEY_CURRENT_USER, set up by a
// test or by the command-line host.
//
// On win32 the values go into the real HKCU (of the Wine prefix): keys the
// object created are deleted and values it replaced are restored when it goes,
// leaving the registry as it found it. On native they go into a registry file
// (format in docs/platform.md) whose path the environment variable
// FENWARP_REGISTRY names while the object lives; the previous value of the
// variable comes back afterwards.
//
// One ScopedRegistry at a time: runs that touch the registry must not overlap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

enum RegistryType : std::uint32_t {
  kRegSz = 1,      // a narrow string
  kRegBinary = 3,  // bytes
  kRegDword = 4,   // a 32-bit little-endian number
};

class ScopedRegistry {
 public:
  // Native: a registry file in a fresh temporary folder, removed afterwards.
  ScopedRegistry();
  // Native: the registry file at `file` (written from empty, kept afterwards).
  // Win32: the path is not used.
  explicit ScopedRegistry(const std::string& file);
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  // `key` is a path under HKCU such as "Software\\Vendor\\App"; keys above it
  // come into being with it. Each call answers false when the store refused.
  bool CreateKey(const std::string& key);
  bool SetBytes(const std::string& key, const std::string& value, std::uint32_t type,
                const std::vector<unsigned char>& bytes);
  bool SetString(const std::string& key, const std::string& value, const std::string& text,
                 bool includeTerminator = true);
  bool SetDword(const std::string& key, const std::string& value, std::uint32_t number);

  // Native: the registry file. Win32: empty.
  const std::string& file() const;

  class Store;

 private:
  std::unique_ptr<Store> store_;
};

// While it lives, this process's HKEY_CURRENT_USER is a key of its own,
// empty at first, so a run sees only the registry its scenario sets up and
// never what the user (or the Wine prefix) has installed. Win32: HKCU is
// redirected (RegOverridePredefKey) to a key made for the purpose, which is
// deleted with all below it afterwards; a ScopedRegistry made meanwhile
// writes there. Native: nothing to do, the registry is a file that the
// run's ScopedRegistry makes afresh.
class PrivateUserRegistry {
 public:
  PrivateUserRegistry();
  ~PrivateUserRegistry();
  PrivateUserRegistry(const PrivateUserRegistry&) = delete;
  PrivateUserRegistry& operator=(const PrivateUserRegistry&) = delete;
  // False when the redirection could not be made (and there is none).
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
  std::string key_;
  void* handle_ = nullptr;
};

}  // namespace host
