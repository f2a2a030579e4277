// emf2svg, a reader nobody here wrote, opens what the host writes.
#include <fstream>
#include <regex>
#include <sstream>

#include "emf_fixture.h"

namespace fwtest {
namespace {

// Sends drawn shapes through host::emf::Write and host::emf::ToSvg and reads the fills back from
// the SVG text. A file that is no EMF must stop at ToSvg with an error and no output.
class EmfSvgTest : public SandboxTest {};

TEST_F(EmfSvgTest, ConvertsThreeShapesToThreeColouredPaths) {
  std::string error;
  ASSERT_TRUE(host::emf::Write(In("three.emf"), ThreeShapes(), &error)) << error;
  ASSERT_TRUE(host::emf::ToSvg(In("three.emf"), In("three.svg"), &error)) << error;

  std::stringstream svg;
  svg << std::ifstream(In("three.svg")).rdbuf();
  std::string text = svg.str();
  std::vector<std::string> fills;
  // Captures a path's fill only from within one tag, since [^>]* cannot pass its end.
  std::regex path("<path[^>]*fill=\"(#[0-9A-Fa-f]{6})\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it)
    fills.push_back((*it)[1]);
  // The comparison is by text, so #ff0000 and #FF0000 have to become the same string first.
  for (auto& f : fills)
    for (auto& c : f) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(fills, (std::vector<std::string>{"#FF0000", "#00FF00", "#0000FF"})) << text;
}

TEST_F(EmfSvgTest, DamagedFileIsNotHandedToTheConverter) {
  std::ofstream(In("bad.emf"), std::ios::binary) << "not a metafile at all, only text";
  std::string error;
  EXPECT_FALSE(host::emf::ToSvg(In("bad.emf"), In("bad.svg"), &error));
  EXPECT_EQ(error.rfind("not a valid EMF file", 0), 0u) << error;
  EXPECT_FALSE(std::filesystem::exists(In("bad.svg")));
}

}  // namespace
}  // namespace fwtest
