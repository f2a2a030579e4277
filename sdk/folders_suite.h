// "AI Folders Suite" 3: the host's well-known folders.
#pragma once

#include "sdk/abi.h"

namespace sdk {

// The folder kind that holds the plug-in's settings file.
constexpr std::int32_t kSettingsFolderKind = 7;

struct FoldersSuite {
  static constexpr const char* kName = "AI Folders Suite";
  static constexpr std::int32_t kVersion = 3;

  // The folder of `kind` as a new host path into *path (caller releases it
  // through the File Path suite). `create` 0: do not create it.
  Err(FWAPI* FindFolder)(std::int32_t kind, std::int32_t create, FilePathRef* path);
};

}  // namespace sdk
