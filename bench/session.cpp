#include "bench/session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "host/embroidery_apps.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/standin.h"

namespace fwbench {
namespace {

namespace fs = std::filesystem;


}  // namespace

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fenwarp bench: %s\n", what.c_str());
  std::exit(2);
}

std::string Environment::ModulePath() { return host::Module::DefaultPath(); }
std::string Environment::FloorPath() { return FENWARP_FLOOR_MODULE; }
std::string Environment::EmptyPath() { return FENWARP_EMPTY_MODULE; }

std::string Environment::TargetFile() const { return (fs::path(root_) / "app1" / "Images" / "ai_export.emf").string(); }
std::string Environment::TargetProgram() const {
  return (fs::path(root_) / "app1" / host::kEmbroideryApps[1].program).string();
}
std::string Environment::SettingsFile() const { return (fs::path(folder_) / "FenwarpSettings.ini").string(); }

void Environment::WriteSettingsFile() const {
  std::ofstream(SettingsFile(), std::ios::binary) << "[General]\r\nEmbAppType=2\r\nExportType=1\r\nOptimiseCurves=1\r\n";
}

void Environment::RemoveSettingsFile() const { fs::remove(SettingsFile()); }

void ReapStartedApplications() {
#ifndef _WIN32
  while (::waitpid(-1, nullptr, 0) > 0) {
  }
#endif
}

Environment::Environment(bool keepLoaded) {
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  root_ = (fs::temp_directory_path() / ("fenwarp-bench-" + std::to_string(stamp))).string();
  int row = 0;
  for (const host::EmbroideryApp& installed : host::kEmbroideryApps) {
    // The stand-in application: a send starts it for real and it ends at once.
    fs::path app = fs::path(root_) / ("app" + std::to_string(row++));
    fs::create_directories(app / "Images");
    std::string error;
    Require(!host::InstallStandinApp(app.string(), installed.program, &error).empty(), error);
    Require(registry_.SetString(installed.registryKey, "AppPath", app.string()), "registry refused an application");
  }
  folder_ = (fs::path(root_) / "settings").string();
  fs::create_directories(folder_);
  WriteSettingsFile();
  if (!keepLoaded) return;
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
