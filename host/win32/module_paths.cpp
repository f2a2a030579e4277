/*
 * Converts paths between the host's form and the module's, by text alone except for making a path
 * absolute.
 */
#include "host/module_paths.h"

namespace host {

std::string ModuleFormPath(const std::string& localPath) {
  std::string path = localPath;
  // A rooted path gets a drive: /tmp/a becomes Z:\tmp\a.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string RealFilePath(const std::string& modulePath) { return modulePath; }

std::filesystem::path LongFormPath(const std::filesystem::path& path) {
  std::wstring text = path.wstring();
  if (text.rfind(L"\\\\?\\", 0) == 0) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  // The long-path form is taken literally: only backslashes separate.
  text = absolute.make_preferred().wstring();
  // A network path drops its two leading backslashes: \\server\share becomes \\?\UNC\server\share.
  if (text.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

}  // namespace host
