// Fixtures for tests that drive the module through the substitute host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "host/player.h"
#include "plugin/shell/globals.h"

namespace fwtest {

// Loads the built module into a fresh host. After each test the host must have
// seen no contract misuse.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(player.Load()) << player.error(); }
  void TearDown() override { ExpectNoMisuse(); }

  void ExpectNoMisuse() {
    for (const auto& m : host.misuses()) ADD_FAILURE() << "host saw a misuse: " << m;
  }
  // The settings file in the host's settings folder, and its bytes.
  std::string SettingsFile();
  std::string ReadSettings();
  void WriteSettings(const std::string& bytes);
  // The globals record as the host holds it while the module is unloaded
  // (the module is unloaded and loaded again to read it).
  fenwarp::PluginGlobals Globals();
  // Shut-down answers 0 and leaves nothing alive.
  void ShutdownClean() {
    ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
    EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  }

  std::size_t CountCalls(const std::string& op) { return host.transcript().Of(op).size(); }

  host::Host host;
  host::Player player{host};
};

// For tests of the plug-in's own objects linked into the test program: holds
// the module's suite table acquired from a fresh host for the test's duration.
class InProcessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void ExpectNoMisuse() {
    for (const auto& m : host.misuses()) ADD_FAILURE() << "host saw a misuse: " << m;
  }

  host::Host host;
};

std::string Describe(const host::Host& host);

}  // namespace fwtest
