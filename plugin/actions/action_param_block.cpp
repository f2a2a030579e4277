#include "plugin/actions/action_param_block.h"

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {

using sdk::FourCC;

ActionParamBlock::ActionParamBlock() noexcept {
  // The host's answer is not passed on: a refused block stays as the host
  // left it, and the first setter is where a failure shows.
  if (sActionManager != nullptr) sActionManager->NewParamBlock(&ref_);
}

ActionParamBlock::~ActionParamBlock() {
  // Offered back also when null; the host's refusal changes nothing here.
  if (sActionManager != nullptr) sActionManager->DisposeParamBlock(ref_);
  ref_ = nullptr;
}

std::int32_t ActionParamBlock::RasterValue(std::int32_t kind) noexcept {
  switch (kind) {
    case 1: return 150;
    case 2: return 300;
    default: return 72;
  }
}

std::int32_t ActionParamBlock::PxprValue(std::int32_t kind) noexcept {
  switch (kind) {
    case 1: return 64;
    case 2: return 256;
    default: return 32;
  }
}

std::int32_t ActionParamBlock::CompatibilityValue(std::int32_t level) noexcept {
  return level >= 20 && level <= 23 ? level : 19;
}

void ActionParamBlock::PutInteger(std::int32_t key, std::int32_t value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetInteger(ref_, key, value));
}

void ActionParamBlock::PutReal(std::int32_t key, float value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetReal(ref_, key, value));
}

void ActionParamBlock::PutBoolean(std::int32_t key, bool value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetBoolean(ref_, key, value ? 1 : 0));
}

void ActionParamBlock::PutString(std::int32_t key, const char* value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetString(ref_, key, value));
}

void ActionParamBlock::PutUnicode(std::int32_t key, const ai::UnicodeString& value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetUnicodeString(ref_, key, value.Ref()));
}

void ActionParamBlock::PutPath(std::int32_t key, const ai::FilePath& path) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  sdk::Err result;
  {
    // The temporary text is released before any error leaves, whatever the
    // host answered.
    ai::UnicodeString text = path.GetFullPath(0);
    result = actions.SetUnicodeString(ref_, key, text.Ref());
  }
  ThrowIfError(result);
}



void ActionParamBlock::PutZeroParm() {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  const unsigned char zeros[4] = {0, 0, 0, 0};
  ThrowIfError(actions.SetRawData(ref_, FourCC("parm"), sizeof zeros, zeros));
}


}  // namespace fenwarp
