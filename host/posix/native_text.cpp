// Native text on Linux is UTF-8 already, and paths are its bytes.
#include "host/native_text.h"

namespace host {

std::string NativeFromUtf8(const std::string& utf8) { return utf8; }
std::string Utf8FromNative(const std::string& native) { return native; }
std::filesystem::path PathFromNative(const std::string& native) { return native; }
std::string NativeFromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace host
