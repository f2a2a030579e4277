// Which applications count as installed, from registry values of every type
// and size, and the target chosen from the stored value and what is installed.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/embroidery_apps.h"
#include "host/registry.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/globals.h"
#include "support/apps.h"
#include "support/module_fixture.h"
#include "support/case_name.h"

namespace fwtest {
namespace {

// Runs the module's detection and target choice in process against a registry that the tests fill.
// The fixture points the module's global pointer at its own record; a test then stores AppPath
// values under the keys of catalogue rows and calls DetectInstalledApps, which adds bits to
// installedAppMask. The choice tests go on to ChooseTargetApp, which settles embAppType, so
// detection has to come first. Rows are named by index throughout, while the record holds bits.
const char* KeyOf(int row) { return App(row).registryKey; }

class DetectionTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    fenwarp::gGlobals = &globals;
  }
  void TearDown() override {
    // Cleared while the record still exists, so the module is not left pointing into a destroyed
    // fixture.
    fenwarp::gGlobals = nullptr;
    InProcessTest::TearDown();
  }

  host::ScopedRegistry registry;
  // A new record for each test, as gtest builds a new fixture object each time; mask bits cannot
  // carry over.
  fenwarp::PluginGlobals globals{};
};

// The module's table and the host's catalogue name the same applications,
// row for row: a new application is one row in each.
TEST(TargetAppsTable, MatchesTheHostsCatalogueRowByRow) {
  // Fatal on a mismatch, because the loop indexes both tables with the one count.
  ASSERT_EQ(std::size(host::kEmbroideryApps), static_cast<std::size_t>(fenwarp::kTargetAppCount));
  for (int i = 0; i < fenwarp::kTargetAppCount; ++i) {
    const fenwarp::TargetApp& row = fenwarp::TargetApps[i];
    const host::EmbroideryApp& app = host::kEmbroideryApps[i];
    EXPECT_EQ(row.bit, app.bit) << "row " << i;
    EXPECT_STREQ(row.label, app.label) << "row " << i;
    EXPECT_STREQ(row.registryKey, app.registryKey) << "row " << i;
    // The module's executable starts with a backslash that the host's program name lacks.
    EXPECT_EQ(std::string(row.executable), std::string("\\") + app.program) << "row " << i;
    // Compares addresses: the lookup returns the table's own row, and two rows sharing a bit would
    // fail here.
    EXPECT_EQ(fenwarp::TargetAppByBit(static_cast<std::int32_t>(row.bit)), &row);
  }
  // The lookup wants one row's exact bit, not an overlap: 3 and 12 have two bits each, and -1 has
  // them all.
  for (std::int32_t notARow : {0, 3, 12, 0x40000000, -1}) EXPECT_EQ(fenwarp::TargetAppByBit(notARow), nullptr) << notARow;
}

struct AppPathCase {
  const char* what;
  // Returns whether the value was stored, which the test asserts before it runs detection.
  std::function<bool(host::ScopedRegistry&, const std::string& key)> store;
  bool installed;
};

std::vector<unsigned char> Bytes(std::size_t n, unsigned char c) { return std::vector<unsigned char>(n, c); }

class AppPathTest : public DetectionTest, public ::testing::WithParamInterface<AppPathCase> {};

TEST_P(AppPathTest, DecidesWhetherTheRowIsInstalled) {
  // Each case is tried on the third row, so rows before and after it are
  // walked past without a key at all.
  ASSERT_TRUE(GetParam().store(registry, KeyOf(2)));
  fenwarp::DetectInstalledApps();
  // The whole mask is compared, so a bit set for a neighbouring row fails too.
  EXPECT_EQ(globals.installedAppMask, GetParam().installed ? AppBits({2}) : 0u) << GetParam().what;
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::UnicodeString), 0u);
}

// The sizes sit around a 256-byte buffer: 255 characters and a terminator fill it, 256 characters
// need 257 bytes, and 256 bytes without a terminator fit but do not count. The registry type does
// not matter, only the bytes: the number 7 is stored as 07 00 00 00 and counts as text, while 0
// begins with a zero byte and reads as empty.
INSTANTIATE_TEST_SUITE_P(
    ValuesOfEveryTypeAndSize, AppPathTest,
    ::testing::Values(
        AppPathCase{"folder", [](auto& r, auto& k) { return r.SetString(k, "AppPath", "C:\\Apps\\2"); }, true},
        AppPathCase{"key without AppPath", [](auto& r, auto& k) { return r.CreateKey(k); }, false},
        AppPathCase{"other value only", [](auto& r, auto& k) { return r.SetString(k, "Path", "C:\\x"); }, false},
        AppPathCase{"empty", [](auto& r, auto& k) { return r.SetString(k, "AppPath", ""); }, false},
        AppPathCase{"255 characters fill the buffer exactly",
                    [](auto& r, auto& k) { return r.SetString(k, "AppPath", std::string(255, 'a')); }, true},
        AppPathCase{"256 characters do not fit",
                    [](auto& r, auto& k) { return r.SetString(k, "AppPath", std::string(256, 'a')); }, false},
        AppPathCase{"256 bytes without terminator",
                    [](auto& r, auto& k) { return r.SetString(k, "AppPath", std::string(256, 'a'), false); },
                    false},
        AppPathCase{"256 binary bytes, none zero",
                    [](auto& r, auto& k) { return r.SetBytes(k, "AppPath", host::kRegBinary, Bytes(256, 'x')); },
                    false},
        AppPathCase{"huge value",
                    [](auto& r, auto& k) { return r.SetBytes(k, "AppPath", host::kRegBinary, Bytes(70000, 'y')); },
                    false},
        AppPathCase{"empty binary",
                    [](auto& r, auto& k) { return r.SetBytes(k, "AppPath", host::kRegBinary, {}); }, false},
        AppPathCase{"number with a non-zero first byte",
                    [](auto& r, auto& k) { return r.SetDword(k, "AppPath", 7); }, true},
        AppPathCase{"number zero", [](auto& r, auto& k) { return r.SetDword(k, "AppPath", 0); }, false}),
                         [](const auto& info) { return fwtest::CaseName(info.param.what); });

TEST_F(DetectionTest, SetsOneBitPerInstalledRowAndNeverClearsOne) {
  ASSERT_TRUE(registry.SetString(KeyOf(1), "AppPath", "C:\\Apps\\1"));
  ASSERT_TRUE(registry.SetString(KeyOf(3), "AppPath", "C:\\Apps\\3"));
  // The key and value exist, but an empty path must add no bit for row 0.
  ASSERT_TRUE(registry.SetString(KeyOf(0), "AppPath", ""));
  globals.installedAppMask = 0x10;  // a bit from before stays
  fenwarp::DetectInstalledApps();
  EXPECT_EQ(globals.installedAppMask, 0x10u | AppBits({1, 3}));
}

// The stored and chosen values are bits, but installedRows holds row indexes.
struct ChoiceCase {
  std::int32_t stored;
  std::vector<int> installedRows;
  std::int32_t chosen;
};

class ChoiceTest : public DetectionTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, SettlesTheTargetFromStoredValueAndRegistry) {
  const ChoiceCase& c = GetParam();
  for (int row : c.installedRows) ASSERT_TRUE(registry.SetString(KeyOf(row), "AppPath", "C:\\App"));
  // Put straight into the record; no settings file is read here.
  globals.embAppType = c.stored;
  fenwarp::DetectInstalledApps();
  fenwarp::ChooseTargetApp();
  EXPECT_EQ(globals.embAppType, c.chosen);
}

constexpr std::int32_t kFirstTwo = AppBit(0) | AppBit(1);

// A stored value that shares a bit with the installed mask is kept whole, not reduced to the
// installed part. Otherwise the lowest installed row wins, or 0 if there is none: AppBit(1) with
// rows 2 and 3 installed shares nothing and becomes AppBit(2).
INSTANTIATE_TEST_SUITE_P(Table, ChoiceTest,
                         ::testing::Values(ChoiceCase{AppBit(2), {0, 2}, AppBit(2)},  // stored and installed: stays
                                           ChoiceCase{AppBit(1), {2, 3}, AppBit(2)},  // not installed: lowest installed
                                           ChoiceCase{0, {1, 3}, AppBit(1)},          // none stored: lowest installed
                                           ChoiceCase{kFirstTwo, {1}, kFirstTwo},     // shares a bit: stays, several bits
                                           ChoiceCase{AppBit(3), {}, 0},              // nothing installed
                                           ChoiceCase{0, {}, 0},
                                           ChoiceCase{0x40000000, {3}, AppBit(3)},    // hand-edited, outside the table
                                           ChoiceCase{-1, {0}, -1}),
                         [](const auto& info) {
                           // The rows keep the names distinct, since gtest refuses duplicates and
                           // stored 0 occurs twice.
                           std::string rows;
                           for (int r : info.param.installedRows) rows += " " + std::to_string(r);
                           return fwtest::CaseName("stored " + std::to_string(info.param.stored) + " installed" + rows);
                         });  // shares every bit

}  // namespace
}  // namespace fwtest
