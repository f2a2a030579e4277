// Art and a sandbox folder shared by the EMF tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/emf/emf.h"
#include "support/scratch_folder.h"

namespace fwtest {

inline host::emf::Anchor Corner(double x, double y) { return {{x, y}, {x, y}, {x, y}}; }

inline host::emf::PathArt Polygon(std::vector<host::emf::Point> points, host::emf::Colour fill) {
  host::emf::PathArt a;
  for (auto p : points) a.anchors.push_back(Corner(p.x, p.y));
  a.fill = fill;
  return a;
}

constexpr host::emf::Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A red closed Bézier circle (centre 100,100, radius 50), a green rectangle
// (200,50)-(300,120) and a blue triangle down to y 280: 50..300 by 50..280.
inline std::vector<host::emf::PathArt> ThreeShapes() {
  const double k = 50 * 0.5523;
  host::emf::PathArt circle;
  circle.anchors = {{{150, 100}, {150, 100 - k}, {150, 100 + k}},
                    {{100, 150}, {100 + k, 150}, {100 - k, 150}},
                    {{50, 100}, {50, 100 + k}, {50, 100 - k}},
                    {{100, 50}, {100 - k, 50}, {100 + k, 50}}};
  circle.fill = kRed;
  return {circle, Polygon({{200, 50}, {300, 50}, {300, 120}, {200, 120}}, kGreen),
          Polygon({{50, 200}, {150, 200}, {100, 280}}, kBlue)};
}

// A scratch folder of the test's own; its name holds a blank.
class SandboxTest : public ScratchTest {
 protected:
  SandboxTest() : ScratchTest("emf") {}
  std::string In(const std::string& name) const { return (root / name).string(); }
};

}  // namespace fwtest
