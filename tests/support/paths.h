// A sandbox path as the module sees it: in Windows form on the Windows build
// (under Wine the Unix tree is drive Z:), unchanged on Linux. Registry values
// that name a folder are written in this form.
#pragma once

#include <string>

namespace fwtest {

inline std::string ModuleForm(std::string path) {
#if defined(_WIN32)
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

}  // namespace fwtest
