#include "bench/session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "host/folders.h"
#include "host/menus.h"

namespace fwbench {
namespace {

namespace fs = std::filesystem;

const char* const kAppKeys[] = {"Software\\Talvenor\\Ryx 3.0", "Software\\Quenlar\\Quenlar Dax",
                                "Software\\Talvenor\\Pellinor 2.0", "Software\\Quenlar\\Quenlar Dax - Pyl"};
const char* const kAppPrograms[] = {"Ryx.exe", "Dax.exe", "Pellinor2.exe", "DaxPyl.exe"};

}  // namespace

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fenwarp bench: %s\n", what.c_str());
  std::exit(2);
}

std::string Environment::ModulePath() { return host::Module::DefaultPath(); }
std::string Environment::FloorPath() { return FENWARP_FLOOR_MODULE; }

std::string Environment::TargetFile() const { return (fs::path(root_) / "app1" / "Images" / "ai_export.emf").string(); }

void ReapStartedApplications() {
  while (::waitpid(-1, nullptr, 0) > 0) {
  }
}

Environment::Environment() {
  root_ = (fs::temp_directory_path() / ("fenwarp-bench-" + std::to_string(::getpid()))).string();
  for (int row = 0; row < 4; ++row) {
    // Each application is a program that ends at once: a send starts it for
    // real, and the run waits for it afterwards, untimed.
    fs::path app = fs::path(root_) / ("app" + std::to_string(row));
    fs::create_directories(app / "Images");
    fs::create_symlink("/bin/true", app / kAppPrograms[row]);
    Require(registry_.SetString(kAppKeys[row], "AppPath", app.string()), "registry refused an application");
  }
  folder_ = (fs::path(root_) / "settings").string();
  fs::create_directories(folder_);
  std::ofstream(fs::path(folder_) / "FenwarpSettings.ini", std::ios::binary)
      << "[General]\r\nEmbAppType=2\r\nExportType=1\r\nOptimiseCurves=1\r\n";
  std::string error;
  Require(keepModule_.Load(ModulePath(), &error), error);
  Require(keepFloor_.Load(FloorPath(), &error), error);
}

Environment::~Environment() {
  std::error_code ec;
  fs::remove_all(root_, ec);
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
