// What the host's EMF writer puts on disk, as its reader sees it: on Windows
// that reader is GDI itself, on Linux the independent record parser.
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>

#include "emf_fixture.h"
#include "host/emf/emf.h"

namespace fwtest {
namespace {

using host::emf::Summary;

// Hundredths of a millimetre in one point: an inch is 72 points and 2540 such units, so 50 points
// come to about 1763.9. The frame checks allow 1 unit for rounding to whole numbers.
constexpr double kHundredthsMm = 2540.0 / 72.0;

// Uses EXPECT rather than ASSERT because it returns a value, so after a failed write or read the
// caller still goes on with whatever the summary holds.
Summary WriteAndRead(const std::string& path, const std::vector<host::emf::PathArt>& art) {
  std::string error;
  EXPECT_TRUE(host::emf::Write(path, art, &error)) << error;
  Summary s;
  EXPECT_TRUE(host::emf::Read(path, &s, &error)) << error;
  return s;
}

class EmfWriteTest : public SandboxTest {};

TEST_F(EmfWriteTest, ThreeShapesGiveThreePathsWithTheirColoursInOrder) {
  Summary s = WriteAndRead(In("three.emf"), ThreeShapes());
  EXPECT_EQ(s.paths, 3u);
  EXPECT_EQ(s.fills, (std::vector<host::emf::Colour>{kRed, kGreen, kBlue}));

  // The frame is the art's box, 50..300 by 50..280 points, in 0.01 mm.
  EXPECT_NEAR(s.frame.left, 50 * kHundredthsMm, 1);
  EXPECT_NEAR(s.frame.top, 50 * kHundredthsMm, 1);
  EXPECT_NEAR(s.frame.right, 300 * kHundredthsMm, 1);
  EXPECT_NEAR(s.frame.bottom, 280 * kHundredthsMm, 1);

  // The bounds, in pixels of the reference device, enclose the same box.
  ASSERT_GT(s.millimeters.cx, 0);
  ASSERT_GT(s.millimeters.cy, 0);
  // Pixels per point: millimetres per point times the device's pixels per millimetre. A device of
  // 1920 pixels over 508 mm gives 1.333, so 50 points land near pixel 67. The asserts above keep
  // the divisor from being zero.
  double px = 25.4 / 72 * s.device.cx / s.millimeters.cx;
  double py = 25.4 / 72 * s.device.cy / s.millimeters.cy;
  EXPECT_NEAR(s.bounds.left, 50 * px, 2);
  EXPECT_NEAR(s.bounds.top, 50 * py, 2);
  EXPECT_NEAR(s.bounds.right, 300 * px, 2);
  EXPECT_NEAR(s.bounds.bottom, 280 * py, 2);
}

TEST_F(EmfWriteTest, OneShapeIsOnePath) {
  Summary s = WriteAndRead(In("one.emf"), {ThreeShapes()[2]});
  EXPECT_EQ(s.paths, 1u);
  EXPECT_EQ(s.fills, std::vector<host::emf::Colour>{kBlue});
}

TEST_F(EmfWriteTest, NoArtIsAValidFileWithoutPaths) {
  Summary s = WriteAndRead(In("empty.emf"), {});
  EXPECT_EQ(s.paths, 0u);
  EXPECT_TRUE(s.fills.empty());
  EXPECT_GE(s.records, 2u);  // header and end of file at least
}

TEST_F(EmfWriteTest, UnpaintedPathsLeaveNoInkAndStrokesMakeNoBrush) {
  auto art = ThreeShapes();
  art[0].filled = false;  // neither filled nor stroked: not written
  art[1].filled = false;
  art[1].stroked = true;  // outline only: a path without a brush
  art[1].stroke = kRed;
  Summary s = WriteAndRead(In("strokes.emf"), art);
  // Of three shapes the first is dropped, and the second counts as a path but adds no fill, so
  // blue alone remains.
  EXPECT_EQ(s.paths, 2u);
  EXPECT_EQ(s.fills, std::vector<host::emf::Colour>{kBlue});
}

TEST_F(EmfWriteTest, FrameHugsTheCurveNotItsHandles) {
  // One arch from (0,0) to (100,0) with both handles at y -100: the curve
  // itself rises only to y -75.
  host::emf::PathArt arch;
  // Each anchor is its point, then the incoming and the outgoing handle. At the middle of the
  // curve each handle weighs 3/8, so y is 2 * 3/8 * -100 = -75. A box around the handles would put
  // the top near -3528 instead of -2646.
  arch.anchors = {{{0, 0}, {0, 0}, {0, -100}}, {{100, 0}, {100, -100}, {100, 0}}};
  arch.fill = kGreen;
  Summary s = WriteAndRead(In("arch.emf"), {arch});
  EXPECT_NEAR(s.frame.top, -75 * kHundredthsMm, 1);
  EXPECT_NEAR(s.frame.bottom, 0, 1);
}

TEST_F(EmfWriteTest, UnusableArtIsRefusedAndLeavesNoFile) {
  // NaN needs its own case because every ordered comparison with it is false, so a plain "greater
  // than the limit" test would let it through.
  for (double bad : {std::nan(""), double(INFINITY), 2 * host::emf::kMaxCoordinate}) {
    auto art = ThreeShapes();
    art[1].anchors[2].in.y = bad;
    std::string error;
    EXPECT_FALSE(host::emf::Write(In("bad.emf"), art, &error)) << bad;
    // The message counts art from zero: the spoiled shape is art[1].
    EXPECT_NE(error.find("art 1"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(In("bad.emf"))) << bad;
  }
}

TEST_F(EmfWriteTest, UnwritablePlaceIsAnError) {
  std::string error;
  EXPECT_FALSE(host::emf::Write(In("no such folder/x.emf"), ThreeShapes(), &error));
  EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

// ---- Damaged files --------------------------------------------------------

std::vector<char> Bytes(const std::string& path) {
  // Binary mode keeps Windows from translating line ends, which would shift the offsets used
  // below.
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Stores v lowest byte first, so 0x12345678 becomes 78 56 34 12. There is no bounds check: b must
// already hold four bytes from `at`.
void Put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

std::uint32_t Get32(const std::vector<char>& b, std::size_t at) {
  std::uint32_t v = 0;
  // Without the unsigned char cast, a byte of 0x80 or more could be sign-extended and set all the
  // higher bits.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// Offset of the first record of `type` after the header.
std::size_t FindRecord(const std::vector<char>& b, std::uint32_t type) {
  // The header's size, at offset 4, leads to the first record; each record starts with its type
  // and size. A zero size would loop forever, so search only undamaged bytes.
  for (std::size_t at = Get32(b, 4); at + 8 <= b.size(); at += Get32(b, at + 4))
    if (Get32(b, at) == type) return at;
  ADD_FAILURE() << "no record of type " << type;
  return 0;
}

TEST_F(EmfWriteTest, DamagedFilesAreRefusedWithAReason) {
  const std::string good = In("good.emf");
  std::string error;
  ASSERT_TRUE(host::emf::Write(good, ThreeShapes(), &error)) << error;
  const std::vector<char> original = Bytes(good);
  // Makes sure the fixed header offsets and the 20-byte cut below stay inside the file.
  ASSERT_GT(original.size(), 200u);

  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"text", [](auto& b) { b.assign({'h', 'e', 'l', 'l', 'o'}); }},
      {"cut in half", [](auto& b) { b.resize(b.size() / 2); }},
      {"end-of-file record cut off", [](auto& b) { b.resize(b.size() - 20); }},
      {"no signature", [](auto& b) { Put32(b, 40, 0x12345678); }},
      {"header claims more bytes", [](auto& b) { Put32(b, 48, Get32(b, 48) + 4096); }},
      {"header claims other records", [](auto& b) { Put32(b, 52, Get32(b, 52) + 1); }},
      {"record of size zero", [](auto& b) { Put32(b, FindRecord(b, 59) + 4, 0); }},
      {"record of odd size", [](auto& b) { Put32(b, FindRecord(b, 59) + 4, 10); }},
      {"record past the end", [](auto& b) { Put32(b, FindRecord(b, 59) + 4, 0x7FFFFFF0); }},
      {"brush record too short", [](auto& b) { Put32(b, FindRecord(b, 39) + 4, 16); }},
  };
  for (const auto& c : cases) {
    std::vector<char> bytes = original;
    c.damage(bytes);
    const std::string path = In("damaged.emf");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Read opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    host::emf::Summary s;
    error.clear();
    EXPECT_FALSE(host::emf::Read(path, &s, &error)) << c.name;
    // rfind from position 0 matches only a prefix, so a failure to open the file would not pass as
    // a refusal of its contents.
    EXPECT_EQ(error.rfind("not a valid EMF file: ", 0), 0u) << c.name << ": " << error;
  }
}

TEST_F(EmfWriteTest, MissingFileIsAnError) {
  host::emf::Summary s;
  std::string error;
  EXPECT_FALSE(host::emf::Read(In("absent.emf"), &s, &error));
  EXPECT_NE(error.find("absent.emf"), std::string::npos) << error;
}

}  // namespace
}  // namespace fwtest
