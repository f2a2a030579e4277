#include "sdk/ai_types.h"

#include <cstring>
#include <utility>

namespace ai {
namespace {

using sdk::wrapper_suites::blocks;
using sdk::wrapper_suites::filePath;
using sdk::wrapper_suites::unicodeString;

void Check(sdk::Err err) {
  if (err != sdk::kNoErr) throw Error(err);
}

const sdk::UnicodeStringSuite& Strings() {
  if (unicodeString == nullptr) throw Error(sdk::kCantErr);
  return *unicodeString;
}

const sdk::FilePathSuite& Paths() {
  if (filePath == nullptr) throw Error(sdk::kCantErr);
  return *filePath;
}

// Owner of one conversion buffer from the host's block suite.
class HostBlock {
 public:
  explicit HostBlock(std::size_t size) {
    if (blocks == nullptr || blocks->AllocateBlock(size, &block_) != sdk::kNoErr || block_ == nullptr) {
      block_ = nullptr;
      throw Error(sdk::kOutOfMemoryErr);
    }
  }
  ~HostBlock() {
    if (block_ != nullptr && blocks != nullptr) blocks->FreeBlock(block_);
  }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;
  char* data() const { return static_cast<char*>(block_); }

 private:
  void* block_ = nullptr;
};

}  // namespace

UnicodeString::UnicodeString(const char* text, std::int32_t encoding) {
  if (text == nullptr) return;
  sdk::UnicodeStringRef made = nullptr;
  Check(Strings().Initialize(text, encoding, &made));
  ref_ = made;
}

UnicodeString::UnicodeString(const UnicodeString& other) {
  if (other.ref_ == nullptr) return;
  sdk::UnicodeStringRef made = nullptr;
  Check(Strings().Copy(other.ref_, &made));
  ref_ = made;
}

UnicodeString& UnicodeString::operator=(const UnicodeString& other) {
  if (this != &other) {
    UnicodeString copy(other);  // may throw; this stays as it was
    *this = std::move(copy);
  }
  return *this;
}

UnicodeString::UnicodeString(UnicodeString&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
  if (this != &other) {
    Release();
    ref_ = std::exchange(other.ref_, nullptr);
  }
  return *this;
}

UnicodeString::~UnicodeString() { Release(); }

UnicodeString UnicodeString::Adopt(sdk::UnicodeStringRef ref) noexcept {
  UnicodeString s;
  s.ref_ = ref;
  return s;
}

void UnicodeString::Release() noexcept {
  if (ref_ != nullptr && unicodeString != nullptr) unicodeString->Destroy(ref_);
  ref_ = nullptr;
}

// Hands `use` the text in `encoding` and its length, in a host block that is
// given back when `use` returns or throws.
template <typename Use>
void WithPlatformText(sdk::UnicodeStringRef ref, std::int32_t encoding, Use&& use) {
  std::int32_t length = 0;
  Check(Strings().GetLength(ref, encoding, &length));
  if (length < 0) throw Error(sdk::kCantErr);
  HostBlock buffer(static_cast<std::size_t>(length) + 1);
  Check(Strings().GetText(ref, encoding, buffer.data(), length + 1));
  buffer.data()[length] = '\0';
  use(static_cast<const char*>(buffer.data()), std::strlen(buffer.data()));
}

std::string UnicodeString::as_Platform(std::int32_t encoding) const {
  std::string text;
  if (ref_ != nullptr)
    WithPlatformText(ref_, encoding, [&](const char* platform, std::size_t length) { text.assign(platform, length); });
  return text;
}

std::size_t UnicodeString::CopyPlatform(char* out, std::size_t size, std::int32_t encoding) const {
  if (size > 0) out[0] = '\0';
  std::size_t whole = 0;
  if (ref_ == nullptr) return whole;
  WithPlatformText(ref_, encoding, [&](const char* platform, std::size_t length) {
    whole = length;
    if (length < size) std::memcpy(out, platform, length + 1);
  });
  return whole;
}

FilePath::FilePath(const UnicodeString& text, std::int32_t flag) {
  sdk::FilePathRef made = nullptr;
  Check(Paths().NewFromText(text.Ref(), flag, &made));
  if (made == nullptr) throw Error(sdk::kCantErr);
  ref_ = made;
}

FilePath::FilePath(FilePath&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}

FilePath& FilePath::operator=(FilePath&& other) noexcept {
  if (this != &other) {
    Release();
    ref_ = std::exchange(other.ref_, nullptr);
  }
  return *this;
}

FilePath::~FilePath() { Release(); }

FilePath FilePath::Adopt(sdk::FilePathRef ref) noexcept {
  FilePath p;
  p.ref_ = ref;
  return p;
}

void FilePath::Release() noexcept {
  // The host's answer to a release is not looked at.
  if (ref_ != nullptr && filePath != nullptr) filePath->Release(ref_);
  ref_ = nullptr;
}

UnicodeString FilePath::GetFullPath(std::int32_t flag) const {
  sdk::UnicodeStringRef text = nullptr;
  Check(Paths().GetFullPath(ref_, flag, &text));
  return UnicodeString::Adopt(text);
}

}  // namespace ai
