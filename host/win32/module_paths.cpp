#include "host/module_paths.h"

namespace host {

std::string ModuleFormPath(const std::string& localPath) {
  std::string path = localPath;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string RealFilePath(const std::string& modulePath) { return modulePath; }

}  // namespace host
