// Loading the plug-in module the way the host does: LoadLibrary and the PIPL
// registration resource on Windows, dlopen on Linux. The module can be really
// unloaded and loaded again, so state that must survive is proven to.
#pragma once

#include <string>
#include <vector>

#include "sdk/message.h"

namespace host {

// The PIPL property that names the entry point for code of this host's own
// architecture: 'wx86' on 32-bit x86, '8664' on x64. A module built for the
// other one carries the other key and has no entry point for this host.
constexpr const char* kCodeDescriptorKey = sizeof(void*) == 8 ? "8664" : "wx86";

// What the PIPL resource says.
struct Registration {
  std::string kind;        // 'kind' property, e.g. "SPEA"
  std::int32_t interfaceVersion = 0;  // 'ivrs'
  std::string entryPoint;  // the code descriptor's ('wx86' or '8664', as asked)
  std::string name;        // 'pinm'
  std::vector<unsigned char> bytes;  // the resource as stored
};

// Parses PIPL bytes, taking the entry point from the code descriptor
// `codeKey`; false with `error` set when they are malformed.
bool ParseRegistration(const std::vector<unsigned char>& bytes, Registration* out, std::string* error,
                       const char* codeKey = kCodeDescriptorKey);

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The module this build made (FENWARP_MODULE overrides).
  static std::string DefaultPath();

  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool loaded() const { return handle_ != nullptr; }
  sdk::PluginMainProc entry() const { return entry_; }
  const Registration& registration() const { return registration_; }
  const std::string& path() const { return path_; }

 private:
  void* handle_ = nullptr;
  sdk::PluginMainProc entry_ = nullptr;
  Registration registration_;
  std::string path_;
};

}  // namespace host
