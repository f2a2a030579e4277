// Art and a sandbox folder shared by the EMF tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/emf/emf.h"
#include "host/sweep_run.h"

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

// A fresh folder, with a blank in its name, removed after the test. Its name
// is the process's own as well as the test's, so that two runs of one test at
// once never share (and delete) each other's files.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static const std::string process =
        std::to_string(host::CurrentProcessId()) + "-" + std::to_string(std::random_device()());
    std::string name = "fenwarp emf " + process + " " + info->test_suite_name() + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string In(const std::string& name) const { return (root / name).string(); }

  std::filesystem::path root;
};

}  // namespace fwtest
