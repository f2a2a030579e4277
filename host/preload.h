// A library loaded into the host's own process, before the module and beside
// it, the way another plug-in or the host itself brings its own libraries
// into a real host's process: LoadLibrary on Windows, dlopen on Linux. The
// module shares the process with whatever such a library sets up there, and
// must neither lean on it nor keep it alive.
#pragma once

#include <string>

namespace host {

class PreloadedLibrary {
 public:
  PreloadedLibrary() = default;
  ~PreloadedLibrary();
  PreloadedLibrary(PreloadedLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  PreloadedLibrary& operator=(PreloadedLibrary&&) = delete;
  PreloadedLibrary(const PreloadedLibrary&) = delete;
  PreloadedLibrary& operator=(const PreloadedLibrary&) = delete;

  // Loads the library `path` names (the build's own path form); false with
  // the system's reason in `error`. On Windows the libraries it imports are
  // looked for beside it first, as for a plug-in loaded by its full path.
  bool Load(const std::string& path, std::string* error);
  // Gives back this process's reference, as FreeLibrary or dlclose does.
  void Release();
  bool loaded() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace host
