// installer-pages PROGRAM OUTDIR [ARGS...]: starts PROGRAM (the setup or an
// uninstaller) with ARGS, and for each page it shows saves a PNG of its window
// in OUTDIR (01-<page title>.png, ...), then presses the page's default
// button; a message box is saved too and answered Yes (or OK). Ends when the
// program does, and answers its exit code (3 when it could not start, 4 when
// it still ran after two minutes).
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/adm/png.h"

namespace {

struct Windows {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hwnd, LPARAM param) {
  auto* w = reinterpret_cast<Windows*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == w->process && IsWindowVisible(hwnd)) w->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> TopWindows(DWORD process) {
  Windows w{process, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&w));
  return w.found;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {0};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// The page's title: the header of an inner page, else the big title of a
// welcome or finish page, else the window's caption.
std::string TitleOf(HWND hwnd) {
  char text[256] = {0};
  if (HWND header = GetDlgItem(hwnd, 1037)) GetWindowTextA(header, text, sizeof text);
  if (text[0] == '\0' || !IsWindowVisible(GetDlgItem(hwnd, 1037))) {
    text[0] = '\0';
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      if (HWND big = GetDlgItem(child, 1201)) GetWindowTextA(big, text, sizeof text);
  }
  if (text[0] == '\0') GetWindowTextA(hwnd, text, sizeof text);
  std::string name;
  for (const char* c = text; *c != '\0' && name.size() < 48; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? static_cast<char>(std::tolower(*c)) : '-';
  return name;
}

std::vector<std::uint8_t> Capture(HWND hwnd, int* width, int* height) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  *width = w;
  *height = h;
  std::vector<std::uint8_t> rgb;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC win = GetWindowDC(hwnd);
    BitBlt(mem, 0, 0, w, h, win, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, win);
    GdiFlush();
    rgb.resize(static_cast<std::size_t>(w) * h * 3);
    const auto* px = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
      rgb[i * 3] = px[i * 4 + 2];
      rgb[i * 3 + 1] = px[i * 4 + 1];
      rgb[i * 3 + 2] = px[i * 4];
    }
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: installer-pages PROGRAM OUTDIR [ARGS...]\n");
    return 2;
  }
  std::string line = std::string("\"") + argv[1] + "\"";
  for (int i = 3; i < argc; ++i) line += std::string(" ") + argv[i];
  std::string out = argv[2];
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
  CloseHandle(pi.hThread);
  int shot = 0;
  std::vector<std::uint8_t> last;
  for (int waited = 0; waited < 120; ++waited) {
    if (WaitForSingleObject(pi.hProcess, 1500) == WAIT_OBJECT_0) break;
    std::vector<HWND> windows = TopWindows(pi.dwProcessId);
    if (windows.empty()) continue;
    // A message box comes first: the page behind it waits for its answer.
    HWND box = nullptr, page = nullptr;
    for (HWND w : windows) {
      if (GetDlgItem(w, 1) != nullptr && GetDlgItem(w, 1018) != nullptr) page = w;  // the wizard's frame
      else if (ClassOf(w) == "#32770") box = w;
    }
    HWND target = box != nullptr ? box : page;
    if (target == nullptr) continue;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb = Capture(target, &w, &h);
    if (rgb != last) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d-", ++shot);
      std::string path = out + "/" + name + (box != nullptr ? std::string("message") : TitleOf(page)) + ".png";
      host::WritePng(path, w, h, rgb);
      std::printf("%s\n", path.c_str());
      last = rgb;
    }
    if (box != nullptr) {
      PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDYES) != nullptr ? IDYES : IDOK, 0);
      continue;
    }
    HWND next = GetDlgItem(page, 1);
    if (IsWindowEnabled(next)) PostMessageA(next, BM_CLICK, 0, 0);
  }
  DWORD code = 4;
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}
