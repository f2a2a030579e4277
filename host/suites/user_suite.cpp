// "AI User Suite": number and text conversions on length-prefixed text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host.h"
#include "host/suites/catalog.h"
#include "sdk/codes.h"
#include "sdk/user_suite.h"

namespace host {
namespace {

// Converts between float values and text whose first byte holds the length and whose characters
// follow without a terminator. Both operations are stateless and record the text they produced or
// were given.
constexpr const char* kSuite = sdk::UserSuite::kName;

sdk::Err FWAPI RealToText(float value, std::int16_t places, unsigned char* text) {
  HostCall call(kSuite, "RealToText", {{"value", value}, {"places", places}});
  if (call.fault()) return call.Return(*call.fault());
  if (text == nullptr) {
    call.Misuse("null buffer");
    return call.Return(sdk::kCantErr);
  }
  char buffer[300];
  // Places are held to 0 through 20: -3 becomes 0 and 25 becomes 20. At that limit even the
  // largest float fits the buffer.
  int p = places < 0 ? 0 : (places > 20 ? 20 : places);
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", p, static_cast<double>(value));
  if (n < 0) n = 0;
  if (n > 255) n = 255;
  // 2.5 with two places gives the length 4, then "2.50".
  text[0] = static_cast<unsigned char>(n);
  std::memcpy(text + 1, buffer, static_cast<std::size_t>(n));
  return call.Return(sdk::kNoErr, {{"text", std::string(buffer, static_cast<std::size_t>(n))}});
}

sdk::Err FWAPI TextToReal(const unsigned char* text, float* value) {
  // Unpacked before the HostCall opens because the call records the text.
  std::string s = text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
  HostCall call(kSuite, "TextToReal", {{"text", s}});
  if (call.fault()) return call.Return(*call.fault());
  if (text == nullptr || value == nullptr) {
    call.Misuse("null argument");
    return call.Return(sdk::kCantErr);
  }
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // No number at the start leaves value untouched. Trailing characters are accepted, so "12abc"
  // gives 12.
  if (end == s.c_str()) return call.Return(sdk::kParmErr, {{"value", nullptr}});
  *value = static_cast<float>(d);
  return call.Return(sdk::kNoErr, {{"value", *value}});
}

const sdk::UserSuite kTable = {RealToText, TextToReal};

}  // namespace

const void* UserSuiteTable() { return &kTable; }

}  // namespace host
