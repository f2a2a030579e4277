// Paths in Windows form, as the plug-in builds them, on a POSIX system.
#pragma once

#include <cstdint>
#include <string>

namespace fenwarp::platform::posix {

// Backslashes become slashes; a leading drive ("C:", "Z:") stands for the
// root folder, so "Z:\tmp\a.ini" and "\tmp\a.ini" both name /tmp/a.ini and
// "/tmp/x\Images\ai_export.emf" names /tmp/x/Images/ai_export.emf.
std::string ToPosixPath(const char* windowsPath);

// The Windows number for an errno met on `path` (a POSIX path). A missing
// entry is 2 when its folder exists and 3 when the folder is missing too.
std::uint32_t WinErrorFromErrno(int error, const std::string& path);

}  // namespace fenwarp::platform::posix
