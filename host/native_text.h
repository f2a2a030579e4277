// Text as the module and the Windows "A" calls hold it: file names, registry
// strings, settings files and command lines are in the ANSI code page on
// Windows and in UTF-8 (the narrow text of Linux) on Linux. The host's own
// text (scenario files, receipts, transcripts) is UTF-8; these are the one
// place where the two meet, so every folder, value and expected text a run
// names goes through the same conversion.
//
// Paths are converted here too: on Windows the C++ library's narrow path
// conversions are not the ANSI code page (it reads bytes as Latin-1 and
// writes UTF-8), so the host never lets it convert a path's text.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// UTF-8 as the module would hold it; on Windows a character the ANSI code
// page lacks becomes "?".
std::string NativeFromUtf8(const std::string& utf8);
// The reverse, for what a Windows program wrote in the ANSI code page.
std::string Utf8FromNative(const std::string& native);

// The file a native text names, and a path as native text in the build's own
// separators (backslashes on Windows).
std::filesystem::path PathFromNative(const std::string& native);
std::string NativeFromPath(const std::filesystem::path& path);

}  // namespace host
