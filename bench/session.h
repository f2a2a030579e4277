// What the measured cases run in: the installed applications, the settings
// file, and one host session with a module loaded. Builds on Linux and
// Windows alike.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "host/module.h"
#include "host/player.h"
#include "host/registry.h"

namespace fwbench {

// For the whole run: every embroidery application of the catalogue (the stand-in
// application under each program name) in the registry and a settings file that names
// the second one. With `keepLoaded` it also keeps the plug-in and the floor
// mapped, so a session's load is a reference count rather than a fresh load.
class Environment {
 public:
  explicit Environment(bool keepLoaded = true);
  // Waits for the applications started from its folders, then removes them
  // all; a removal that fails ends the process with a message and exit code 3.
  ~Environment();
  const std::string& settingsFolder() const { return folder_; }
  std::string SettingsFile() const;
  // Writes the settings file as a normal start finds it; RemoveSettingsFile
  // sets up a first start.
  void WriteSettingsFile() const;
  void RemoveSettingsFile() const;
  // The hand-over file and the program of the selected application (the second one).
  std::string TargetFile() const;
  std::string TargetProgram() const;
  // Waits for every application a send started from its folders to end: a
  // long run must not pile them up, and a running one holds its files.
  void WaitForApplications() const;
  // The plug-in (FENWARP_MODULE overrides) and the floor.
  static std::string ModulePath();
  static std::string FloorPath();

 private:
  host::ScopedRegistry registry_;
  std::string root_;
  std::string folder_;
  host::Module keepModule_;
  host::Module keepFloor_;
};

// One run of the host: a fresh Host with its settings folder set, the given
// module loaded. The transcript is off unless asked for: a real host keeps
// none, and a long run must not grow.
class Session {
 public:
  Session(const Environment& env, const std::string& modulePath, bool recordTranscript = false);
  ~Session();

  host::Host host;
  host::Player player{host};

  // Start-up; afterwards `sendItem` is the send item the module added.
  sdk::Err Startup();
  sdk::Err Shutdown() { return player.Send("SP Interface", "Shutdown"); }
  // What the host sends before it shows the submenu: the cheapest routed message.
  sdk::Err MenuUpdate() { return player.SendMenu("AI Update", sendItem); }
  sdk::Err Send() { return player.SendMenu("AI Go", sendItem); }

  sdk::MenuItemHandle sendItem = nullptr;
};

// Aborts the run with `what` when `ok` is false: a figure taken from a run
// that went wrong would be a false figure.
void Require(bool ok, const std::string& what);

}  // namespace fwbench
