// Preloading on Windows: LoadLibraryEx with the library's own folder first
// in the search for what it imports.
#include <windows.h>

#include "host/module_paths.h"
#include "host/native_text.h"
#include "host/preload.h"

namespace host {
namespace {

// Turns a Windows error code into one line of text. The system's message ends in a full stop and
// line break, which are trimmed so the code can follow: "Access is denied." for 5 becomes "Access
// is denied (error 5)".
std::string SystemReason(DWORD code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.'))
    text[--n] = '\0';
  std::string reason = n > 0 ? Utf8FromNative(text) : std::string("system error");
  return reason + " (error " + std::to_string(code) + ")";
}

}  // namespace

// Any library already held is released first, so a failed load leaves none held. On failure
// `error` is written through and must not be null.
bool PreloadedLibrary::Load(const std::string& path, std::string* error) {
  Release();
  HMODULE h = LoadLibraryExA(ModuleFormPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (h == nullptr) return *error = SystemReason(GetLastError()), false;
  handle_ = h;
  return true;
}

// Clearing the handle makes a second call do nothing.
void PreloadedLibrary::Release() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

PreloadedLibrary::~PreloadedLibrary() { Release(); }

}  // namespace host
