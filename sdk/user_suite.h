// "AI User Suite" 6: number and text conversions on length-prefixed text (one
// length byte, then up to 255 characters, no terminator).
#pragma once

#include "sdk/abi.h"

namespace sdk {

struct UserSuite {
  static constexpr const char* kName = "AI User Suite";
  static constexpr std::int32_t kVersion = 6;

  // `value` as decimal text with `places` decimal places into the 256-byte
  // length-prefixed buffer `text`.
  Err(FWAPI* RealToText)(float value, std::int16_t places, unsigned char* text);
  // Length-prefixed decimal text into *value.
  Err(FWAPI* TextToReal)(const unsigned char* text, float* value);
};

}  // namespace sdk
