// The host's Unicode strings and file paths, reached only through the SDK
// classes ai::UnicodeString and ai::FilePath (sdk/ai_types.h).
#pragma once

#include "sdk/abi.h"

namespace sdk {

// Encoding selector 0: the platform's narrow code page. The only one used.
constexpr std::int32_t kPlatformEncoding = 0;

// "AI Unicode String Suite" 6.
struct UnicodeStringSuite {
  static constexpr const char* kName = "AI Unicode String Suite";
  static constexpr std::int32_t kVersion = 6;

  // A new host string holding `text` (zero-terminated, never null) in
  // `encoding`. The caller owns it and gives it back with Destroy.
  Err(FWAPI* Initialize)(const char* text, std::int32_t encoding, UnicodeStringRef* out);

  // A new host string with the same text as `src`. Caller owns it.
  Err(FWAPI* Copy)(UnicodeStringRef src, UnicodeStringRef* out);

  // Give back a string from Initialize, Copy or any host call that says it
  // hands out a new string. Destroying twice is a misuse.
  Err(FWAPI* Destroy)(UnicodeStringRef str);

  // Bytes needed for the text in `encoding`, not counting the terminator.
  Err(FWAPI* GetLength)(UnicodeStringRef str, std::int32_t encoding, std::int32_t* length);

  // Write the text in `encoding` and a terminator into buffer[0..size). The text
  // is cut to size - 1 bytes. Nothing is allocated.
  Err(FWAPI* GetText)(UnicodeStringRef str, std::int32_t encoding, char* buffer, std::int32_t size);
};

// "AI File Path Suite" 2.
struct FilePathSuite {
  static constexpr const char* kName = "AI File Path Suite";
  static constexpr std::int32_t kVersion = 2;

  // A new host path naming the file whose text is `text`. `flag` is passed as
  // the plug-in gives it (1 for every path the plug-in makes). Caller owns the
  // path. The path made from a text T names the same file as T.
  Err(FWAPI* NewFromText)(UnicodeStringRef text, std::int32_t flag, FilePathRef* out);

  // The full path text of `path` as a new host string (caller owns it).
  // `flag` 0 asks for the native form.
  Err(FWAPI* GetFullPath)(FilePathRef path, std::int32_t flag, UnicodeStringRef* out);

  // Give back a path. The plug-in ignores the answer; releasing twice is a misuse.
  Err(FWAPI* Release)(FilePathRef path);
};

}  // namespace sdk
