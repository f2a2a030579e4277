// A file as the module names it and as this process opens it. The module
// builds Windows paths (backslashes, and under Wine the Unix tree is drive
// Z:); the build hands this process Unix paths, and the Linux build opens
// files by Unix paths. These two are the only places that turn one form into
// the other, for the host, the tools and the tests alike (the module's own
// platform layer keeps its own, as it shares no code with the host).
#pragma once

#include <filesystem>
#include <string>

namespace host {

// A path this process was given (the build's own, e.g. "/tmp/x/a.ini") in
// the module's form: "Z:\tmp\x\a.ini" on Windows, unchanged on Linux.
std::string ModuleFormPath(const std::string& localPath);

// The file a path in the module's form names, as this process opens it: the
// same text on Windows; on Linux each backslash is a folder separator.
std::string RealFilePath(const std::string& modulePath);

// `path` in a form this process opens whatever its length: on Windows the
// absolute long-path form ("\\?\C:\..."), which MAX_PATH does not limit, for
// files whose names pass it beside a program that does not (a receipt);
// unchanged on Linux.
std::filesystem::path LongFormPath(const std::filesystem::path& path);

}  // namespace host
