/*
 * Reads and writes the plug-in's settings file as raw bytes, copies the globals record out of the
 * player's slot, and renders a host's transcript as one JSON object per line.
 */
#include "support/module_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "host/folders.h"

namespace fwtest {

std::string ModuleTest::SettingsFile() { return host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"); }

std::string ModuleTest::ReadSettings() {
  std::ifstream in(SettingsFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ModuleTest::WriteSettings(const std::string& bytes) {
  std::ofstream(SettingsFile(), std::ios::binary) << bytes;
}

fenwarp::PluginGlobals ModuleTest::Globals() {
  EXPECT_EQ(player.Unload(), 0);
  fenwarp::PluginGlobals g{};
  // With no slot the zeroed record is returned as it stands. The copy has to come before Reload,
  // while the module is still out.
  if (player.globalsSlot() != nullptr) std::memcpy(&g, player.globalsSlot(), sizeof g);
  EXPECT_EQ(player.Reload(), 0);
  return g;
}

std::string Describe(const host::Host& h) {
  std::string out;
  for (const auto& r : const_cast<host::Host&>(h).transcript().Records())
    out += host::Transcript::ToJson(r).dump() + "\n";
  return out;
}

}  // namespace fwtest
