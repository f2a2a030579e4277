// "AI Action Manager Suite" 3: parameter blocks and the playing of the host's
// own recorded actions ("adobe_newDocument", "adobe_exportDocument", ...).
#pragma once

#include "sdk/abi.h"

namespace sdk {

// Every action the plug-in plays is played with this dialog mode.
constexpr std::int32_t kActionDialogMode = 3;

struct ActionManagerSuite {
  static constexpr const char* kName = "AI Action Manager Suite";
  static constexpr std::int32_t kVersion = 3;

  // A new, empty parameter block into *block; the caller disposes of it.
  Err(FWAPI* NewParamBlock)(ActionParamBlockRef* block);

  // Give a block back. A null block is answered with a non-zero code.
  Err(FWAPI* DisposeParamBlock)(ActionParamBlockRef block);

  // Put a value under the four-character `key`. Entries keep the order in
  // which they were put. The host copies every value it is given.
  Err(FWAPI* SetInteger)(ActionParamBlockRef block, std::int32_t key, std::int32_t value);
  Err(FWAPI* SetReal)(ActionParamBlockRef block, std::int32_t key, float value);
  Err(FWAPI* SetBoolean)(ActionParamBlockRef block, std::int32_t key, std::int32_t value);  // 0 or 1
  Err(FWAPI* SetString)(ActionParamBlockRef block, std::int32_t key, const char* value);
  Err(FWAPI* SetUnicodeString)(ActionParamBlockRef block, std::int32_t key, UnicodeStringRef value);
  Err(FWAPI* SetRawData)(ActionParamBlockRef block, std::int32_t key, std::int32_t size, const void* data);

  // Play the action `actionId` with `dialogMode` and its parameters (null for
  // none). Returns when the action has run to its end.
  Err(FWAPI* PlayActionEvent)(const char* actionId, std::int32_t dialogMode, ActionParamBlockRef block);
};

}  // namespace sdk
