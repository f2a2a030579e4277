// On Windows, Read answers what GDI's own player finds; the independent
// record parser must find the same in the same bytes.
#include <fstream>
#include <iterator>

#include "emf_fixture.h"
#include "host/emf/records.h"

namespace fwtest {
namespace {

class GdiReadbackTest : public SandboxTest {};

TEST_F(GdiReadbackTest, GdiAndTheRecordParserAgree) {
  auto art = ThreeShapes();
  art[1].stroked = true;
  art[1].strokeWidth = 3;
  std::string error;
  ASSERT_TRUE(host::emf::Write(In("three.emf"), art, &error)) << error;

  host::emf::Summary gdi, parsed;
  ASSERT_TRUE(host::emf::Read(In("three.emf"), &gdi, &error)) << error;
  std::ifstream in(In("three.emf"), std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(host::emf::ParseRecords(bytes.data(), bytes.size(), &parsed, &error)) << error;

  EXPECT_EQ(gdi.records, parsed.records);
  EXPECT_EQ(gdi.paths, 3u);
  EXPECT_EQ(parsed.paths, 3u);
  EXPECT_EQ(gdi.fills, parsed.fills);
  EXPECT_EQ(gdi.fills, (std::vector<host::emf::Colour>{kRed, kGreen, kBlue}));
  for (auto [a, b] : {std::pair{gdi.bounds, parsed.bounds}, std::pair{gdi.frame, parsed.frame}}) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
  }
}

}  // namespace
}  // namespace fwtest
