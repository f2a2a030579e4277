// Loading on Windows: LoadLibrary, then the PIPL registration resource names
// the entry point for this host's architecture.
#include <windows.h>

#include "host/module.h"
#include "host/module_paths.h"
#include "host/system_calls.h"

namespace host {

// Any module loaded before is let go first, even if this load then fails. handle_ and entry_ are
// set only after every check has passed, so a failed load leaves both null, and each failure after
// LoadLibraryA frees h itself. path_ is already the new path by then.
bool Module::Load(const std::string& path, std::string* error) {
  Unload();
  path_ = path;
  HMODULE h = LoadLibraryA(ModuleFormPath(path).c_str());
  // The comma expression stores the message and then returns false, so error must not be null.
  if (h == nullptr) return *error = "LoadLibrary failed with error " + std::to_string(GetLastError()), false;
  HRSRC res = FindResourceExA(h, "PIPL", MAKEINTRESOURCEA(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  HGLOBAL data = res ? LoadResource(h, res) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes == nullptr) {
    FreeLibrary(h);
    return *error = "the module has no PIPL resource 16000 (language 1033)", false;
  }
  const auto* p = static_cast<const unsigned char*>(bytes);
  // The resource bytes lie in the module's own mapping and go with FreeLibrary; the parser gets a
  // copy.
  std::vector<unsigned char> pipl(p, p + SizeofResource(h, res));
  if (!ParseRegistration(pipl, &registration_, error)) {
    FreeLibrary(h);
    return false;
  }
  if (registration_.kind != "SPEA" || registration_.interfaceVersion != 2) {
    FreeLibrary(h);
    return *error = "PIPL says kind '" + registration_.kind + "', interface " +
                    std::to_string(registration_.interfaceVersion) + "; this host loads SPEA 2",
           false;
  }
  if (registration_.entryPoint.empty()) {
    FreeLibrary(h);
    return *error = std::string("the PIPL has no '") + kCodeDescriptorKey +
                    "' entry point: the module is not built for this host's architecture",
           false;
  }
  FARPROC proc = GetProcAddress(h, registration_.entryPoint.c_str());
  if (proc == nullptr) {
    FreeLibrary(h);
    return *error = "the module does not export '" + registration_.entryPoint + "'", false;
  }
  // Done before entry_ is set, so no call can come in through it ahead of the interception.
  InterceptSystemCalls(h);
  handle_ = h;
  entry_ = reinterpret_cast<sdk::PluginMainProc>(reinterpret_cast<void*>(proc));
  return true;
}

// Can be repeated: a null handle_ skips FreeLibrary. entry_ is cleared too, as it would point into
// unmapped code.
void Module::Unload() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  entry_ = nullptr;
}

}  // namespace host
