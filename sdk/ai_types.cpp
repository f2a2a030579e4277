/*
 * Carries the copying of ai::UnicodeString and its conversion to std::string; an empty string
 * gives an empty result without a host call.
 */
#include "sdk/ai_types.h"

#include <utility>

namespace ai {

using detail::Check;
using detail::Strings;

UnicodeString::UnicodeString(const UnicodeString& other) {
  if (other.ref_ == nullptr) return;
  sdk::UnicodeStringRef made = nullptr;
  // ref_ is set only after this check, so a failed copy owns nothing.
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

std::string UnicodeString::as_Platform(std::int32_t encoding) const {
  std::string text;
  if (ref_ != nullptr)
    detail::WithPlatformText(ref_, encoding,
                             [&](const char* platform, std::size_t length) { text.assign(platform, length); });
  return text;
}

}  // namespace ai
