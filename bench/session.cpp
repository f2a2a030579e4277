#include "bench/session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "host/folders.h"
#include "host/menus.h"

namespace fwbench {
namespace {

namespace fs = std::filesystem;

const char* const kAppKeys[] = {"Software\\Talvenor\\Ryx 3.0", "Software\\Quenlar\\Quenlar Dax",
                                "Software\\Talvenor\\Pellinor 2.0", "Software\\Quenlar\\Quenlar Dax - Pyl"};

}  // namespace

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fenwarp bench: %s\n", what.c_str());
  std::exit(2);
}

std::string Environment::ModulePath() { return host::Module::DefaultPath(); }
std::string Environment::FloorPath() { return FENWARP_FLOOR_MODULE; }

Environment::Environment() {
  for (int row = 0; row < 4; ++row) {
    fs::path app = fs::temp_directory_path() / ("fenwarp-bench-app" + std::to_string(row));
    Require(registry_.SetString(kAppKeys[row], "AppPath", app.string()), "registry refused an application");
  }
  folder_ = (fs::temp_directory_path() / ("fenwarp-bench-settings-" + std::to_string(::getpid()))).string();
  fs::create_directories(folder_);
  std::ofstream(fs::path(folder_) / "FenwarpSettings.ini", std::ios::binary)
      << "[General]\r\nEmbAppType=2\r\nExportType=1\r\nOptimiseCurves=1\r\n";
  std::string error;
  Require(keepModule_.Load(ModulePath(), &error), error);
  Require(keepFloor_.Load(FloorPath(), &error), error);
}

Environment::~Environment() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

Session::Session(const Environment& env, const std::string& modulePath, bool recordTranscript) {
  host.transcript().SetRecording(recordTranscript);
  host.Get<host::Folders>().SetSettingsFolder(env.settingsFolder());
  Require(player.Load(modulePath), player.error());
}

Session::~Session() = default;

sdk::Err Session::Startup() {
  sdk::Err err = player.Send("SP Interface", "Startup");
  sendItem = host.Get<host::Menus>().ItemByText("Send to Emb Application");
  return err;
}

}  // namespace fwbench
