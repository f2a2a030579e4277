// Preloading on Linux: dlopen, its symbols kept to itself as a plug-in's
// are (the module is loaded the same way).
#include <dlfcn.h>

#include "host/preload.h"

namespace host {

bool PreloadedLibrary::Load(const std::string& path, std::string* error) {
  Release();
  // A name without a slash is a file in the current folder, as for the module.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* why = dlerror();
    return *error = why ? why : "dlopen failed", false;
  }
  handle_ = h;
  return true;
}

void PreloadedLibrary::Release() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

PreloadedLibrary::~PreloadedLibrary() { Release(); }

}  // namespace host
