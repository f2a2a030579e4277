#include "host/module.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "sdk/codes.h"

namespace host {
namespace {

std::uint32_t ReadU32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A four-character code stored as a little-endian 32-bit value.
std::string FourChars(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

std::string ZeroTerminated(const std::vector<unsigned char>& b, std::size_t at, std::size_t len) {
  std::string s;
  for (std::size_t i = 0; i < len && b[at + i] != 0; ++i) s += static_cast<char>(b[at + i]);
  return s;
}

}  // namespace

bool ParseRegistration(const std::vector<unsigned char>& b, Registration* out, std::string* error,
                       const char* codeKey) {
  *out = Registration{};
  out->bytes = b;
  if (b.size() < 10) return *error = "PIPL shorter than its header", false;
  if ((b[0] | b[1] << 8) != 1) return *error = "PIPL version is not 1", false;
  std::uint32_t count = ReadU32(b, 6);
  std::size_t at = 10;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + 16 > b.size()) return *error = "PIPL property " + std::to_string(i) + " is cut short", false;
    std::string vendor = FourChars(ReadU32(b, at));
    std::string key = FourChars(ReadU32(b, at + 4));
    std::uint32_t length = ReadU32(b, at + 12);
    at += 16;
    if (length % 4 != 0 || at + length > b.size())
      return *error = "PIPL property '" + key + "' has a bad length", false;
    if (vendor == "ADBE") {
      if (key == "kind" && length >= 4) out->kind = FourChars(ReadU32(b, at));
      if (key == "ivrs" && length >= 4) out->interfaceVersion = static_cast<std::int32_t>(ReadU32(b, at));
      if (key == codeKey) out->entryPoint = ZeroTerminated(b, at, length);
      if (key == "pinm") out->name = ZeroTerminated(b, at, length);
    }
    at += length;
  }
  return true;
}

Module::~Module() { Unload(); }

std::string Module::DefaultPath() {
  if (const char* env = std::getenv("FENWARP_MODULE")) return env;
#ifdef FENWARP_MODULE_FILE
  return FENWARP_MODULE_FILE;
#else
  return "Fenwarp.aip";
#endif
}

#if defined(_WIN32)

namespace {
// The build passes Unix paths; under Wine they live on drive Z:.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
}  // namespace

bool Module::Load(const std::string& path, std::string* error) {
  Unload();
  path_ = path;
  HMODULE h = LoadLibraryA(WindowsPath(path).c_str());
  if (h == nullptr) return *error = "LoadLibrary failed with error " + std::to_string(GetLastError()), false;
  HRSRC res = FindResourceExA(h, "PIPL", MAKEINTRESOURCEA(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  HGLOBAL data = res ? LoadResource(h, res) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes == nullptr) {
    FreeLibrary(h);
    return *error = "the module has no PIPL resource 16000 (language 1033)", false;
  }
  const auto* p = static_cast<const unsigned char*>(bytes);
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
  handle_ = h;
  entry_ = reinterpret_cast<sdk::PluginMainProc>(reinterpret_cast<void*>(proc));
  return true;
}

void Module::Unload() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  entry_ = nullptr;
}

#else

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
  handle_ = h;
  entry_ = reinterpret_cast<sdk::PluginMainProc>(sym);
  return true;
}

void Module::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

#endif

}  // namespace host
