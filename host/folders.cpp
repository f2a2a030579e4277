// The host's settings folder.
#include "host/folders.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "host/native_text.h"

namespace host {
namespace fs = std::filesystem;

namespace {

std::string MakeFreshFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = fs::current_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("fenwarp-settings-" + std::to_string(random() % 1000000000000ULL));
    if (fs::create_directory(candidate, ec)) return NativeFromPath(candidate);
  }
  return std::string();  // FindFolder will hand out a folder that cannot be written
}

}  // namespace

Folders::Folders() : settings_(MakeFreshFolder()), madeHere_(settings_) {}

Folders::~Folders() {
  if (madeHere_.empty()) return;
  std::error_code ec;
  // A test may have left the folder or a file in it read-only.
  for (const auto& entry : fs::recursive_directory_iterator(PathFromNative(madeHere_), ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(PathFromNative(madeHere_), ec);
}

void Folders::SetSettingsFolder(const std::string& folder) { settings_ = folder; }

std::string Folders::SettingsFile(const std::string& name) const {
  return NativeFromPath(PathFromNative(settings_) / PathFromNative(name));
}

}  // namespace host
