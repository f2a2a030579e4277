// Native text on Windows is the ANSI code page; the system converts.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "host/native_text.h"

namespace host {

namespace {

// The first call only measures, the second fills the buffer. Because the length is passed
// explicitly, embedded nulls survive and no terminator is counted. Empty text returns early since
// the system call rejects a length of 0.
std::wstring Widen(const std::string& text, UINT codePage) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Measures and fills like Widen, and both calls need the same flags or the sizes could differ.
// UTF-8 takes 0 because the system refuses the best-fit flag for it.
std::string Narrow(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return {};
  // No "best fit": a character the code page lacks is "?", never a look-alike.
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

std::string NativeFromUtf8(const std::string& utf8) { return Narrow(Widen(utf8, CP_UTF8), CP_ACP); }
std::string Utf8FromNative(const std::string& native) { return Narrow(Widen(native, CP_ACP), CP_UTF8); }
// Built from wide text, so the path needs no further code page conversion.
std::filesystem::path PathFromNative(const std::string& native) { return Widen(native, CP_ACP); }
std::string NativeFromPath(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  // make_preferred changes the path in place, hence the copy; it turns slashes into backslashes.
  return Narrow(p.make_preferred().wstring(), CP_ACP);
}

}  // namespace host
