// The SDK classes the plug-in's host wrappers rest on: ai::Error, the exception
// of the wrapper layer, and ai::UnicodeString / ai::FilePath, owners of one host
// string or path each. They go through the host's "AI Unicode String Suite",
// "AI File Path Suite" and "SP Blocks Suite" through the pointers below, which
// the plug-in's suite table fills (they are null outside a message).
#pragma once

#include <exception>
#include <string>

#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"

namespace sdk::wrapper_suites {
extern const UnicodeStringSuite* unicodeString;
extern const FilePathSuite* filePath;
extern const SPBlocksSuite* blocks;
}  // namespace sdk::wrapper_suites

namespace ai {

// Carries one 32-bit code and no text of its own.
class Error : public std::exception {
 public:
  explicit Error(sdk::Err code) noexcept : code_(code) {}
  sdk::Err Code() const noexcept { return code_; }
  const char* what() const noexcept override { return "ai::Error"; }

 private:
  sdk::Err code_;
};

// Owns one host string, or none when empty. Releasing an empty string asks the
// host nothing.
class UnicodeString {
 public:
  UnicodeString() noexcept = default;
  // From zero-terminated narrow text in `encoding` (0: the platform's code
  // page). A null text gives an empty string. Host failure: ai::Error(code).
  explicit UnicodeString(const char* text, std::int32_t encoding = sdk::kPlatformEncoding);
  UnicodeString(const UnicodeString& other);
  UnicodeString& operator=(const UnicodeString& other);
  UnicodeString(UnicodeString&& other) noexcept;
  UnicodeString& operator=(UnicodeString&& other) noexcept;
  ~UnicodeString();

  // Take ownership of a string the host handed out as new.
  static UnicodeString Adopt(sdk::UnicodeStringRef ref) noexcept;

  bool empty() const noexcept { return ref_ == nullptr; }
  sdk::UnicodeStringRef Ref() const noexcept { return ref_; }

  // The text in `encoding`, through a host memory block; a refused block is
  // ai::Error('!MEM'), any other host failure ai::Error(code).
  std::string as_Platform(std::int32_t encoding = sdk::kPlatformEncoding) const;
  // The same text copied into `out` when it fits `size` bytes with its
  // terminator, else `out` holds ""; answers the text's length either way.
  // Needs no memory of the module's own. Failures as for as_Platform.
  std::size_t CopyPlatform(char* out, std::size_t size, std::int32_t encoding = sdk::kPlatformEncoding) const;

 private:
  void Release() noexcept;
  sdk::UnicodeStringRef ref_ = nullptr;
};

// Owns one host path, or none when empty. Not copyable: a copy would need a
// second host path, and nothing needs one.
class FilePath {
 public:
  FilePath() noexcept = default;
  // The path named by `text`, made with `flag` (1 for every path the plug-in
  // makes). Host failure: ai::Error with the host's code.
  explicit FilePath(const UnicodeString& text, std::int32_t flag = 1);
  FilePath(FilePath&& other) noexcept;
  FilePath& operator=(FilePath&& other) noexcept;
  FilePath(const FilePath&) = delete;
  FilePath& operator=(const FilePath&) = delete;
  ~FilePath();

  // Take ownership of a path the host handed out as new.
  static FilePath Adopt(sdk::FilePathRef ref) noexcept;

  bool empty() const noexcept { return ref_ == nullptr; }
  sdk::FilePathRef Ref() const noexcept { return ref_; }

  // The full path text (flag 0: the native form) as a new string.
  UnicodeString GetFullPath(std::int32_t flag = 0) const;

 private:
  void Release() noexcept;
  sdk::FilePathRef ref_ = nullptr;
};

}  // namespace ai
