// Plays host messages to the loaded module: builds the message records, keeps
// the plug-in's globals slot across unload and reload, records each message in
// the transcript, and catches an exception that escapes the entry point.
#pragma once

#include <string>

#include "host/host.h"
#include "host/module.h"
#include "sdk/message.h"

namespace host {

class Player {
 public:
  explicit Player(Host& host);

  // Load the module (Module::DefaultPath() when empty). False and `error()` on failure.
  bool Load(const std::string& path = std::string());
  const std::string& error() const { return error_; }
  Module& module() { return module_; }

  // One message with a HostMessage record.
  sdk::Err Send(const char* caller, const char* selector);
  // "AI Menu" with `selector` and the item concerned.
  sdk::Err SendMenu(const char* selector, sdk::MenuItemHandle item);

  // "SP Access"/"Unload", then the module's code really goes.
  sdk::Err Unload();
  // The module's code really comes back, then "SP Access"/"Reload".
  sdk::Err Reload();

  void* globalsSlot() const { return globalsSlot_; }

 private:
  sdk::Err Play(const char* caller, const char* selector, sdk::HostMessage* message);

  Host& host_;
  Module module_;
  void* globalsSlot_ = nullptr;
  std::string error_;
};

}  // namespace host
