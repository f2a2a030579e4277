/*
 * Decodes the module's PIPL registration and chooses the default module path. ParseRegistration
 * walks the bytes in order: a 10-byte header, then for each property a 16-byte head followed by
 * its data. Properties it has no use for are stepped over by their length.
 */
#include "host/module.h"

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

std::uint32_t ReadU32(const std::vector<unsigned char>& b, std::size_t at) {
  // The caller must have checked that four bytes are there. Each byte is widened to unsigned
  // before the shift, since a promoted int could overflow at 24.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A four-character code stored as a little-endian 32-bit value.
std::string FourChars(std::uint32_t v) {
  // The bytes 64 6E 69 6B are read as 0x6B696E64; taking the top byte first gives "kind".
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
  // The comma operator stores the message first, then makes the returned value false.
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
    // A length of 0 is a multiple of 4 and gets this far, hence the `length >= 4` tests. If a key
    // occurs twice, the last one wins; if codeKey does not occur, entryPoint stays empty and
    // parsing still succeeds.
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
  // A variable that is set but empty still wins, as only null is passed over.
  if (const char* env = std::getenv("FENWARP_MODULE")) return env;
#ifdef FENWARP_MODULE_FILE
  return FENWARP_MODULE_FILE;
#else
  return "Fenwarp.aip";
#endif
}

}  // namespace host
