// Narrow text built in a fixed buffer that refuses rather than cuts: a cut
// path names another file, and a cut command line starts something else.
#pragma once

#include <cstddef>
#include <cstring>

namespace fenwarp {

// Parts go in whole while the text and its terminator fit `Size` bytes. The
// first that does not fit, and every one after it, leaves the buffer as it
// was; the length the whole text would have goes on counting, so a refusal
// can say by how much it was missed.
template <std::size_t Size>
class BoundedText {
 public:
  BoundedText() noexcept { text_[0] = '\0'; }

  BoundedText& Append(const char* part) noexcept {
    const std::size_t partLength = std::strlen(part);
    // Once a part is refused the length is at least Size, so no later part
    // can go in after the gap it leaves.
    if (length_ + partLength < Size) std::memcpy(text_ + length_, part, partLength + 1);
    length_ += partLength;
    return *this;
  }

  bool fits() const noexcept { return length_ < Size; }
  // The whole text's length, also when it does not fit.
  std::size_t length() const noexcept { return length_; }
  // The text; when it does not fit, only the parts before the first refused one.
  const char* c_str() const noexcept { return text_; }

 private:
  char text_[Size];
  std::size_t length_ = 0;
};

}  // namespace fenwarp
