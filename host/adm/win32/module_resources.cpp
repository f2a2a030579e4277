// The module's dialog templates and string table on Windows: its own
// resources, as the system finds them.
#include "host/adm/win32/module_resources.h"

#include "host/adm/string_lists.h"
#include "host/adm/templates.h"
#include "host/module.h"
#include "host/module_paths.h"

namespace host {

HMODULE ModuleResourceHandle() {
  // The module the player loaded is named Fenwarp.aip; a test that links the
  // plug-in in process reads the same file's resources as data.
  static HMODULE dataFile = nullptr;
  if (HMODULE loaded = GetModuleHandleA("Fenwarp.aip")) return loaded;
  if (dataFile == nullptr)
    dataFile = LoadLibraryExA(ModuleFormPath(Module::DefaultPath()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return dataFile;
}

bool LoadModuleTemplate(int id, DialogTemplate* out, std::string* error) {
  HMODULE module = ModuleResourceHandle();
  if (module == nullptr) return *error = "the plug-in module cannot be read", false;
  HRSRC res = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id),
                              MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes == nullptr) return *error = "the module has no dialog template " + std::to_string(id), false;
  const auto* p = static_cast<const unsigned char*>(bytes);
  return ParseDialogResource(std::vector<unsigned char>(p, p + SizeofResource(module, res)), id, out, error);
}

std::optional<std::string> ModuleString(int id) {
  if (id < 0 || id > 0xFFFF) return std::nullopt;
  HMODULE module = ModuleResourceHandle();
  if (module == nullptr) return std::nullopt;
  // With no buffer, LoadStringW answers where the text lies in the resource
  // and its length, so an entry is read whole and as stored.
  const wchar_t* text = nullptr;
  int length = LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::nullopt;
  int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace host
