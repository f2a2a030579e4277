// Suites the plug-in acquires around every message although it calls nothing
// of theirs: a host that lacks one fails acquisition all the same. Their
// tables are left empty here; the plug-in must never call through them.
#pragma once

#include "sdk/abi.h"

namespace sdk {

struct OpaqueSuite {
  void* reserved;
};

struct MdMemorySuite : OpaqueSuite {
  static constexpr const char* kName = "AI MdMemory Suite";
  static constexpr std::int32_t kVersion = 1;
};
struct SPAccessSuite : OpaqueSuite {
  static constexpr const char* kName = "SP Access Suite";
  static constexpr std::int32_t kVersion = 3;
};
struct FixedMathSuite : OpaqueSuite {
  static constexpr const char* kName = "AI Fixed Math Suite";
  static constexpr std::int32_t kVersion = 2;
};
struct UndoSuite : OpaqueSuite {
  static constexpr const char* kName = "AI Undo Suite";
  static constexpr std::int32_t kVersion = 4;
};
struct MatchingArtSuite : OpaqueSuite {
  static constexpr const char* kName = "AI Matching Art Suite";
  static constexpr std::int32_t kVersion = 5;
};
struct ADMIconSuite : OpaqueSuite {
  static constexpr const char* kName = "ADM Icon Suite";
  static constexpr std::int32_t kVersion = 1;
};

}  // namespace sdk
