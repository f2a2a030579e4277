// The host's well-known folders ("AI Folders Suite" 3). This host knows one
// kind, the settings folder (kind 7).
//
// Each Host has its own settings folder so that runs never share a settings
// file: by default a fresh, empty folder under the system's temporary folder,
// made when first asked for and removed with everything in it when the Host
// goes. A run may name a folder of its own instead; that one is never removed.
// The path is in the native form of the build: Windows form on win32 (the
// module opens it with the real API), POSIX form on native.
#pragma once

#include <string>

#include "host/host.h"
#include "sdk/codes.h"

namespace host {

// FindFolder with a kind this host does not know.
constexpr sdk::Err kNoSuchFolderErr = sdk::FourCC("Fld?");

class Folders : public Component {
 public:
  Folders();
  ~Folders() override;

  const std::string& settingsFolder() const { return settings_; }
  // Use `folder` from now on; it stays when the host goes.
  void SetSettingsFolder(const std::string& folder);
  // The settings folder joined with `name`, in the same form.
  std::string SettingsFile(const std::string& name) const;

 private:
  std::string settings_;
  std::string madeHere_;  // the temporary folder to remove, if any
};

}  // namespace host
