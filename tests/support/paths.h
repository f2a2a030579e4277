// A sandbox path as the module sees it: in Windows form on the Windows build
// (under Wine the Unix tree is drive Z:), unchanged on Linux. Registry values
// that name a folder are written in this form.
#pragma once

#include <string>

#include "host/module_paths.h"

namespace fwtest {

inline std::string ModuleForm(const std::string& path) { return host::ModuleFormPath(path); }

}  // namespace fwtest
