// Loading on Linux: dlopen. An ELF module carries no resources, so its
// registration is the one its PIPL would give.
#include <dlfcn.h>

#include "host/module.h"
#include "host/system_calls.h"

namespace host {

bool Module::Load(const std::string& path, std::string* error) {
  Unload();
  path_ = path;
  // dlopen looks for a name without a slash along the library path; the
  // module is a file, named from the current folder as LoadLibrary finds it.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* why = dlerror();
    return *error = std::string("dlopen failed: ") + (why ? why : "?"), false;
  }
  // An ELF module carries no PIPL; its registration is the one it would have.
  registration_ = Registration{"SPEA", 2, sdk::kEntryPointName, "Fenwarp", {}};
  void* sym = dlsym(h, registration_.entryPoint.c_str());
  if (sym == nullptr) {
    dlclose(h);
    return *error = "the module does not export '" + registration_.entryPoint + "'", false;
  }
  InterceptSystemCalls(h);
  handle_ = h;
  entry_ = reinterpret_cast<sdk::PluginMainProc>(sym);
  return true;
}

void Module::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

}  // namespace host
