// SP basic suite: arrives with every message (HostMessage::basicSuite). Hands
// out every other suite, compares strings, and gives host memory.
#pragma once

#include "sdk/abi.h"

namespace sdk {

struct SPBasicSuite {
  // Hand out the suite `name` at `version` into *suite. Returns 0, or a code
  // ('S!Fd' when the host has no such suite) and leaves *suite untouched.
  // Every successful acquisition must be balanced by one ReleaseSuite.
  Err(FWAPI* AcquireSuite)(const char* name, std::int32_t version, const void** suite);

  // Give back one acquisition of `name` at `version`. Asking to release a suite
  // that is not held answers non-zero; the plug-in does not rely on the answer.
  Err(FWAPI* ReleaseSuite)(const char* name, std::int32_t version);

  // Non-zero when the two zero-terminated strings are equal. The plug-in
  // compares callers and selectors only through this. Cannot fail.
  std::int32_t(FWAPI* IsEqual)(const char* a, const char* b);

  // Host memory of `size` bytes into *block. Stays valid while the module is
  // unloaded and reloaded. The plug-in frees it with FreeBlock.
  Err(FWAPI* AllocateBlock)(std::size_t size, void** block);

  // Return a block from AllocateBlock. Freeing a block twice, or one the host
  // never gave, is a contract misuse.
  Err(FWAPI* FreeBlock)(void* block);
};

// "SP Blocks Suite" 2: host memory for the SDK string class's conversion
// buffers. Same rules as the basic suite's blocks.
struct SPBlocksSuite {
  static constexpr const char* kName = "SP Blocks Suite";
  static constexpr std::int32_t kVersion = 2;

  Err(FWAPI* AllocateBlock)(std::size_t size, void** block);
  Err(FWAPI* FreeBlock)(void* block);
};

}  // namespace sdk
