// The set-up half of a run: the sandbox folder, the installed applications,
// the registry, and the host's state as a scenario describes it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/registry.h"
#include "runner.h"
#include "scenario.h"

namespace fwhost {

// The folder a run works in: the one asked for (made when missing, kept), or
// a fresh temporary one, removed afterwards unless it is to be kept.
class WorkFolder {
 public:
  WorkFolder(const std::string& asked, bool keep);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }
  bool kept() const { return !remove_; }

 private:
  std::filesystem::path path_;
  bool remove_ = false;
  std::string error_;
};

// A path as this build's programs and the module name it: in the ANSI code
// page with backslashes on Windows, slashes on Linux (host/native_text.h).
std::string NativeText(const std::filesystem::path& path);

// Everything of the scenario that can be checked without running it and that
// depends on this build: sample drawings, art indices, ledger kinds, the
// dialog backend. False with `error` set when the scenario cannot run here.
bool CheckRunnable(const Scenario& scenario, const RunOptions& options, std::string* error);

// Installs the applications and writes the registry values. False with
// `error` set when the sandbox refused.
bool SetUpApps(const Scenario& scenario, const std::filesystem::path& workdir, host::ScopedRegistry& registry,
               std::vector<InstalledApp>* apps, std::string* error);

// Settings folder and file, formats, suites, menus, documents, dialogs,
// string lists and faults in `host`.
bool SetUpHost(const Scenario& scenario, const RunOptions& options, const std::filesystem::path& workdir,
               host::Host& host, std::string* error);

}  // namespace fwhost
