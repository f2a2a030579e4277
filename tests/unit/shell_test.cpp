// The shell's own pieces, in process: reload.
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"
#include "sdk/message.h"

#include <gtest/gtest.h>

namespace {

// Reload adopts the record in the message's slot as the module's globals and drops a leftover
// nesting count of 5 to 0; unload then hands the same pointer back through its own message.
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
