/*
 * Path conversions on Linux, where only RealFilePath changes anything: it turns backslashes into
 * slashes, so "a\b.ai" becomes "a/b.ai".
 */
#include "host/module_paths.h"

#include <algorithm>

namespace host {

std::string ModuleFormPath(const std::string& localPath) { return localPath; }

std::string RealFilePath(const std::string& modulePath) {
  std::string path = modulePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::filesystem::path LongFormPath(const std::filesystem::path& path) { return path; }

}  // namespace host
