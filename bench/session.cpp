#include "bench/session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/embroidery_apps.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/standin.h"

// After the host's headers: the system's turns some of its names into macros.
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#else
#include <sys/wait.h>
#endif

namespace fwbench {

namespace fs = std::filesystem;

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fenwarp bench: %s\n", what.c_str());
  std::exit(2);
}

std::string Environment::ModulePath() { return host::Module::DefaultPath(); }
std::string Environment::FloorPath() { return FENWARP_FLOOR_MODULE; }

std::string Environment::TargetFile() const { return (fs::path(root_) / "app1" / "Images" / "ai_export.emf").string(); }
std::string Environment::TargetProgram() const {
  return (fs::path(root_) / "app1" / host::kEmbroideryApps[1].program).string();
}
std::string Environment::SettingsFile() const { return (fs::path(folder_) / "FenwarpSettings.ini").string(); }

void Environment::WriteSettingsFile() const {
  std::ofstream(SettingsFile(), std::ios::binary) << "[General]\r\nEmbAppType=2\r\nExportType=1\r\nOptimiseCurves=1\r\n";
}

void Environment::RemoveSettingsFile() const { fs::remove(SettingsFile()); }

void Environment::WaitForApplications() const {
#ifdef _WIN32
  // The module keeps nothing of the process it starts: find it by where its
  // program lies.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  Require(snapshot != INVALID_HANDLE_VALUE, "cannot list the running programs");
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    char image[MAX_PATH];
    DWORD length = GetModuleFileNameExA(process, nullptr, image, sizeof image);
    if (length >= root_.size() && _strnicmp(image, root_.c_str(), root_.size()) == 0)
      Require(WaitForSingleObject(process, 30000) == WAIT_OBJECT_0, std::string("an application did not end: ") + image);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
#else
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
  WaitForApplications();
  // Wine lets go of an ended program's file a moment after the end itself:
  // a removal refused then is tried again, for a few seconds.
  std::error_code ec;
  fs::remove_all(root_, ec);
  for (int tries = 0; ec && tries < 100; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::remove_all(root_, ec);
  }
  if (!ec) return;
  // Most likely at exit: what was printed goes out, then the process fails.
  std::fprintf(stderr, "fenwarp bench: cannot remove %s: %s\n", root_.c_str(), ec.message().c_str());
  std::fflush(nullptr);
  std::_Exit(3);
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
