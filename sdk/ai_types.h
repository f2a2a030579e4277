// The SDK classes the plug-in's host wrappers rest on: ai::Error, the exception
// of the wrapper layer, and ai::UnicodeString / ai::FilePath, owners of one host
// string or path each. They go through the host's "AI Unicode String Suite",
// "AI File Path Suite" and "SP Blocks Suite" through the pointers below, which
// the plug-in's suite table fills (they are null outside a message).
#pragma once

#include <cstring>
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

// The owners' small operations are defined here, where every caller can
// inline them: each is one host call and a check.
namespace detail {

inline void Check(sdk::Err err) {
  if (err != sdk::kNoErr) throw Error(err);
}

inline const sdk::UnicodeStringSuite& Strings() {
  if (sdk::wrapper_suites::unicodeString == nullptr) throw Error(sdk::kCantErr);
  return *sdk::wrapper_suites::unicodeString;
}

inline const sdk::FilePathSuite& Paths() {
  if (sdk::wrapper_suites::filePath == nullptr) throw Error(sdk::kCantErr);
  return *sdk::wrapper_suites::filePath;
}

// Owner of one conversion buffer from the host's block suite.
class HostBlock {
 public:
  explicit HostBlock(std::size_t size) {
    if (sdk::wrapper_suites::blocks == nullptr ||
        sdk::wrapper_suites::blocks->AllocateBlock(size, &block_) != sdk::kNoErr || block_ == nullptr) {
      block_ = nullptr;
      throw Error(sdk::kOutOfMemoryErr);
    }
  }
  ~HostBlock() {
    if (block_ != nullptr && sdk::wrapper_suites::blocks != nullptr) sdk::wrapper_suites::blocks->FreeBlock(block_);
  }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;
  char* data() const { return static_cast<char*>(block_); }

 private:
  void* block_ = nullptr;
};

// Hands `use` the text in `encoding` and its length, in a host block that is
// given back when `use` returns or throws.
template <typename Use>
inline void WithPlatformText(sdk::UnicodeStringRef ref, std::int32_t encoding, Use&& use) {
  std::int32_t length = 0;
  Check(Strings().GetLength(ref, encoding, &length));
  if (length < 0) throw Error(sdk::kCantErr);
  HostBlock buffer(static_cast<std::size_t>(length) + 1);
  Check(Strings().GetText(ref, encoding, buffer.data(), length + 1));
  buffer.data()[length] = '\0';
  use(static_cast<const char*>(buffer.data()), std::strlen(buffer.data()));
}

}  // namespace detail

inline UnicodeString::UnicodeString(const char* text, std::int32_t encoding) {
  if (text == nullptr) return;
  sdk::UnicodeStringRef made = nullptr;
  detail::Check(detail::Strings().Initialize(text, encoding, &made));
  ref_ = made;
}

inline UnicodeString::UnicodeString(UnicodeString&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }

inline UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
  if (this != &other) {
    Release();
    ref_ = other.ref_;
    other.ref_ = nullptr;
  }
  return *this;
}

inline UnicodeString::~UnicodeString() { Release(); }

inline UnicodeString UnicodeString::Adopt(sdk::UnicodeStringRef ref) noexcept {
  UnicodeString s;
  s.ref_ = ref;
  return s;
}

inline void UnicodeString::Release() noexcept {
  if (ref_ != nullptr && sdk::wrapper_suites::unicodeString != nullptr)
    sdk::wrapper_suites::unicodeString->Destroy(ref_);
  ref_ = nullptr;
}

inline std::size_t UnicodeString::CopyPlatform(char* out, std::size_t size, std::int32_t encoding) const {
  if (size > 0) out[0] = '\0';
  std::size_t whole = 0;
  if (ref_ == nullptr) return whole;
  detail::WithPlatformText(ref_, encoding, [&](const char* platform, std::size_t length) {
    whole = length;
    if (length < size) std::memcpy(out, platform, length + 1);
  });
  return whole;
}

inline FilePath::FilePath(const UnicodeString& text, std::int32_t flag) {
  sdk::FilePathRef made = nullptr;
  detail::Check(detail::Paths().NewFromText(text.Ref(), flag, &made));
  if (made == nullptr) throw Error(sdk::kCantErr);
  ref_ = made;
}

inline FilePath::FilePath(FilePath&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }

inline FilePath& FilePath::operator=(FilePath&& other) noexcept {
  if (this != &other) {
    Release();
    ref_ = other.ref_;
    other.ref_ = nullptr;
  }
  return *this;
}

inline FilePath::~FilePath() { Release(); }

inline FilePath FilePath::Adopt(sdk::FilePathRef ref) noexcept {
  FilePath p;
  p.ref_ = ref;
  return p;
}

inline void FilePath::Release() noexcept {
  // The host's answer to a release is not looked at.
  if (ref_ != nullptr && sdk::wrapper_suites::filePath != nullptr) sdk::wrapper_suites::filePath->Release(ref_);
  ref_ = nullptr;
}

inline UnicodeString FilePath::GetFullPath(std::int32_t flag) const {
  sdk::UnicodeStringRef text = nullptr;
  detail::Check(detail::Paths().GetFullPath(ref_, flag, &text));
  return UnicodeString::Adopt(text);
}

}  // namespace ai
