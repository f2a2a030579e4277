// "AI File Format Suite" 10: the host's file writers. Not in the plug-in's
// suite table: the send command acquires and releases it for itself.
#pragma once

#include "sdk/abi.h"

namespace sdk {

constexpr std::int32_t kExtensionBufferSize = 256;

struct FileFormatSuite {
  static constexpr const char* kName = "AI File Format Suite";
  static constexpr std::int32_t kVersion = 10;

  Err(FWAPI* CountFileFormats)(std::int32_t* count);
  Err(FWAPI* GetNthFileFormat)(std::int32_t index, FileFormatHandle* format);

  // The format's extension text, zero-terminated, into a buffer of
  // kExtensionBufferSize bytes (cut to fit).
  Err(FWAPI* GetFileFormatExtension)(FileFormatHandle format, char* extension);

  // The format's name: host-owned text, valid while the suite is held; the
  // plug-in copies it before releasing the suite. May come back null.
  Err(FWAPI* GetFileFormatName)(FileFormatHandle format, const char** name);
};

}  // namespace sdk
