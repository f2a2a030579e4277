// Four-character codes. The first character is the most significant byte, so
// 'CANT' is 0x43414E54. Used for error codes and for action parameter keys.
#pragma once

#include "sdk/abi.h"

namespace sdk {

constexpr std::int32_t FourCC(const char (&s)[5]) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])));
}

// The reverse, as a person reads a code: true with its four characters in
// `text` (and a terminator) for a code beyond -65536..65535 whose four bytes
// are all printable ASCII; false for a code read as a number.
constexpr bool FourCCText(std::int32_t code, char (&text)[5]) {
  if (code >= -65536 && code <= 65535) return false;
  const auto u = static_cast<std::uint32_t>(code);
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(u >> (24 - 8 * i));
    if (c < 0x20 || c > 0x7E) return false;
    text[i] = static_cast<char>(c);
  }
  text[4] = '\0';
  return true;
}

constexpr Err kNoErr = 0;
// A precondition or host reference check failed in the plug-in.
constexpr Err kCantErr = FourCC("CANT");
// Bad parameter: the target application is missing, or the hand-over file is.
constexpr Err kParmErr = FourCC("PARM");
// The host cannot supply a suite.
constexpr Err kSuiteNotFoundErr = FourCC("S!Fd");
// The host refused memory.
constexpr Err kOutOfMemoryErr = FourCC("!MEM");
// A code a message may end with that is never reported: it tells no
// failure the user could act on.
constexpr Err kUnreportedErr = 1;
// The user stopped an operation; never reported.
constexpr Err kStopErr = FourCC("STOP");

static_assert(kCantErr == 0x43414E54);
static_assert(kParmErr == 0x5041524D);
static_assert(kSuiteNotFoundErr == 0x53214664);
static_assert(kOutOfMemoryErr == 0x214D454D);
static_assert(kStopErr == 0x53544F50);

}  // namespace sdk
