// Registry reads through ScopedRegistry and the platform functions: one table
// with the same expectations on both builds (on win32, the real registry).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/registry.h"
#include "plugin/platform/platform.h"

namespace {

namespace platform = fenwarp::platform;

// The last test expects Software\Fenwarp Tests to be gone after its scopes, so nothing else may
// leave a key below it.
const char kKey[] = "Software\\Fenwarp Tests\\Registry";

// The letters run through the alphabet and start again, so a shifted copy does not compare equal.
// The terminator comes on top of the length: Text(255, true) has 256 bytes.
std::vector<unsigned char> Text(std::size_t length, bool terminator) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<unsigned char>('a' + i % 26));
  if (terminator) bytes.push_back(0);
  return bytes;
}

struct ValueCase {
  const char* name;
  std::optional<std::uint32_t> type;  // none: the key holds no "AppPath"
  std::vector<unsigned char> stored;
  std::int32_t status;
  // With status 234 this is the size the value needs, not the number of bytes delivered.
  std::uint32_t size;                 // the size that comes back
  std::optional<char> afterValue;     // what buffer[size] holds afterwards, when size < 256
};

// The rows close in on the 256 bytes offered: 255 characters and a terminator just fit, 256 and a
// terminator need 257 and give 234. A string stored without a terminator gets one behind it when
// there is room, not counted in the size, except the empty one; binary and dword values get none.
const ValueCase kValues[] = {
    {"missing value", std::nullopt, {}, 2, 256, 'x'},
    {"empty string", host::kRegSz, Text(0, true), 0, 1, 'x'},
    {"empty string unterminated", host::kRegSz, Text(0, false), 0, 0, 'x'},
    {"255 characters", host::kRegSz, Text(255, true), 0, 256, std::nullopt},
    {"255 characters unterminated gets a terminator", host::kRegSz, Text(255, false), 0, 255, '\0'},
    {"256 characters unterminated fill the buffer", host::kRegSz, Text(256, false), 0, 256, std::nullopt},
    {"256 characters terminated need 257", host::kRegSz, Text(256, true), 234, 257, std::nullopt},
    {"300 characters unterminated", host::kRegSz, Text(300, false), 234, 300, std::nullopt},
    {"300 characters terminated", host::kRegSz, Text(300, true), 234, 301, std::nullopt},
    {"dword", host::kRegDword, {0x78, 0x56, 0x34, 0x12}, 0, 4, 'x'},
    {"binary is not terminated", host::kRegBinary, {0x00, 0x01, 0xFE, 0xFF}, 0, 4, 'x'},
    {"binary too big", host::kRegBinary, Text(300, false), 234, 300, std::nullopt},
};

class RegistryValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RegistryValue, ReadsLikeWindows) {
  const ValueCase& c = GetParam();
  host::ScopedRegistry registry;
  ASSERT_TRUE(registry.CreateKey(kKey));
  // The key is created in every case, so the 2 of the missing-value row comes from QueryValue and
  // not from opening the key.
  if (c.type) {
    ASSERT_TRUE(registry.SetBytes(kKey, "AppPath", *c.type, c.stored));
  }

  platform::RegistryKey key = nullptr;
  ASSERT_EQ(platform::OpenUserKey(kKey, &key), 0);
  unsigned char buffer[300];
  std::memset(buffer, 'x', sizeof buffer);
  // Goes in as the space offered and comes back as the value's size. The buffer is 44 bytes
  // longer, so a write past the offer is seen and does no harm.
  std::uint32_t size = 256;
  std::int32_t status = platform::QueryValue(key, "AppPath", buffer, &size);
  platform::CloseKey(key);

  EXPECT_EQ(status, c.status);
  EXPECT_EQ(size, c.size);
  if (status == 0) {
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + size), c.stored);
  }
  // For the missing value the size stays 256, so this looks at buffer[256], still inside the 300
  // bytes.
  if (c.afterValue) {
    EXPECT_EQ(buffer[size], static_cast<unsigned char>(*c.afterValue));
  }
  EXPECT_EQ(buffer[256], 'x') << "wrote past the offered size";
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryValue, ::testing::ValuesIn(kValues), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Gives the status of the open alone; a key is closed only when one was really opened.
std::int32_t OpenAndClose(const char* subKey) {
  platform::RegistryKey key = nullptr;
  std::int32_t status = platform::OpenUserKey(subKey, &key);
  if (status == 0) platform::CloseKey(key);
  return status;
}

// Failures come back as text in angle brackets, so a comparison with an expected value fails and
// shows the reason.
std::string ReadString(const char* subKey, const char* value) {
  platform::RegistryKey key = nullptr;
  if (platform::OpenUserKey(subKey, &key) != 0) return "<no key>";
  char buffer[256] = {};
  std::uint32_t size = sizeof buffer;
  std::int32_t status = platform::QueryValue(key, value, reinterpret_cast<unsigned char*>(buffer), &size);
  platform::CloseKey(key);
  return status == 0 ? std::string(buffer) : "<error " + std::to_string(status) + ">";
}

TEST(RegistryKeys, MissingKeyIsTwoAndNamesIgnoreCase) {
  host::ScopedRegistry registry;
  ASSERT_TRUE(registry.SetString(kKey, "AppPath", "D:\\Emb"));
  EXPECT_EQ(OpenAndClose("Software\\Fenwarp Tests\\No Such Key"), 2);
  EXPECT_EQ(OpenAndClose("SOFTWARE\\fenwarp tests\\REGISTRY"), 0);
  EXPECT_EQ(OpenAndClose("Software\\Fenwarp Tests"), 0) << "a key above a created one exists too";
  EXPECT_EQ(ReadString(kKey, "apppath"), "D:\\Emb");
  EXPECT_EQ(ReadString(kKey, "Other"), "<error 2>");
}

// Each scope undoes its own changes when it ends: the inner one brings back "old" and removes the
// keys it added, then the outer one removes the rest.
TEST(RegistryKeys, ScopeLeavesTheRegistryAsItFoundIt) {
  {
    host::ScopedRegistry outer;
    ASSERT_TRUE(outer.SetString(kKey, "AppPath", "old"));
    {
      host::ScopedRegistry inner;
      ASSERT_TRUE(inner.SetString(kKey, "AppPath", "new"));
      // Creates Second on the way to Deeper, so the inner scope must also remove a key that was
      // never named by itself.
      ASSERT_TRUE(inner.SetString("Software\\Fenwarp Tests\\Second\\Deeper", "AppPath", "x"));
      EXPECT_EQ(ReadString(kKey, "AppPath"), "new");
    }
    EXPECT_EQ(ReadString(kKey, "AppPath"), "old");
    EXPECT_EQ(OpenAndClose("Software\\Fenwarp Tests\\Second"), 2);
  }
  // Checks the parent key, which came into being only through kKey.
  EXPECT_EQ(OpenAndClose("Software\\Fenwarp Tests"), 2);
}

}  // namespace
