// The shell's own pieces, in process: the error convention and reload.
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"
#include "sdk/message.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorConvention, ChecksPassOrThrowTheirCode) {
  EXPECT_NO_THROW(fenwarp::ThrowIfError(0));
  EXPECT_NO_THROW(fenwarp::ThrowIfFalse(true, sdk::kCantErr));
  try {
    fenwarp::ThrowIfError(5);
    FAIL() << "no throw";
  } catch (const ai::Error& e) {
    EXPECT_EQ(e.Code(), 5);
  }
  try {
    fenwarp::ThrowIfFalse(false, sdk::kCantErr);
    FAIL() << "no throw";
  } catch (const ai::Error& e) {
    EXPECT_EQ(static_cast<std::uint32_t>(e.Code()), 0x43414E54u);
  }
}

TEST(Lifecycle, ReloadTakesTheSlotAndResetsNesting) {
  fenwarp::PluginGlobals record{};
  sdk::HostMessage message{};
  message.globalsSlot = &record;
  fenwarp::suiteNesting = 5;
  EXPECT_EQ(fenwarp::OnReload(&message), 0);
  EXPECT_EQ(fenwarp::suiteNesting, 0);
  EXPECT_EQ(fenwarp::gGlobals, &record);
  sdk::HostMessage unload{};
  EXPECT_EQ(fenwarp::OnUnload(&unload), 0);
  EXPECT_EQ(unload.globalsSlot, &record);
  fenwarp::gGlobals = nullptr;
}

}  // namespace
