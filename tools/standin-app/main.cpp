// standin-app: stands in for an embroidery application. It reads the EMF
// file named by its first argument, writes a receipt of this start next to
// itself ("<executable>.receipt-<start>.json", docs/standin-app.md) and ends:
// 0 when it was given a file argument, 2 when not, 3 when it cannot write the
// receipt.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "host/module_paths.h"
#include "receipt.h"

namespace {

std::string OwnPath(const char* argv0) {
#ifdef _WIN32
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n > 0 && n < sizeof path) return std::string(path, n);
#else
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
#endif
  return argv0;
}

// A name no other start shares, even of the same copy at the same moment.
std::string StartName() {
#ifdef _WIN32
  unsigned long pid = GetCurrentProcessId();
#else
  unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
         std::to_string(pid);
}

#ifdef _WIN32
// What the program got from the system is in the ANSI code page; a receipt
// is JSON, whose text is UTF-8.
void ToUtf8(nlohmann::json* j) {
  if (j->is_string()) {
    std::string text = j->get<std::string>();
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, utf8.data(), m, nullptr, nullptr);
    *j = utf8;
  } else if (j->is_structured()) {
    for (auto& item : *j) ToUtf8(&item);
  }
}
#endif

// The file a path in the ANSI code page (what the system gave) names.
std::filesystem::path FilePath(const std::string& native) {
#ifdef _WIN32
  int n = MultiByteToWideChar(CP_ACP, 0, native.data(), static_cast<int>(native.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, native.data(), static_cast<int>(native.size()), wide.data(), n);
  return wide;
#else
  return native;
#endif
}

// Written beside and then renamed into place, so a reader that finds the
// receipt finds all of it. Text that is not UTF-8 is shown with
// replacement characters; its exact bytes are in the receipt's hex fields.
// The receipt's name is some 40 characters longer than the program's path,
// past MAX_PATH for a program in a long folder, so it is written by its
// long-path form.
bool WriteReceipt(const std::string& path, const nlohmann::json& receipt) {
  const std::filesystem::path partial = host::LongFormPath(FilePath(path + ".partial"));
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
#ifdef _WIN32
    nlohmann::json text = receipt;
    ToUtf8(&text);
#else
    const nlohmann::json& text = receipt;
#endif
    out << text.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, host::LongFormPath(FilePath(path)), ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The C++ library's narrow file names then mean what the "A" calls mean.
  std::setlocale(LC_CTYPE, "");
#endif
  std::vector<std::string> args(argv, argv + argc);
  std::string program = OwnPath(argc > 0 ? argv[0] : "standin-app");
#ifdef _WIN32
  std::string commandLine = GetCommandLineA();
  const char* source = "GetCommandLineA";
#else
  // The platform layer's process start hands the line over as it was given.
  const char* given = std::getenv("FENWARP_COMMAND_LINE");
  std::string commandLine = given != nullptr ? given : standin::JoinCommandLine(args);
  const char* source = given != nullptr ? "FENWARP_COMMAND_LINE" : "argv";
#endif
  std::error_code ec;
#ifdef _WIN32
  char folder[MAX_PATH * 4];
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  std::string cwd(folder, length < sizeof folder ? length : 0);
#else
  std::string cwd = std::filesystem::current_path(ec).string();
#endif
  // Tests stand in for a slow start on a loaded machine with this.
  if (const char* delay = std::getenv("FENWARP_STANDIN_DELAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(delay, nullptr, 10)));
  nlohmann::json receipt = standin::MakeReceipt(program, commandLine, source, args, cwd);
  std::string receiptPath = program + ".receipt-" + StartName() + ".json";
  if (!WriteReceipt(receiptPath, receipt)) {
    // A sweep removes a run's folder while the copy it started may still run.
    if (std::getenv("FENWARP_STANDIN_QUIET") == nullptr)
      std::fprintf(stderr, "standin-app: cannot write %s\n", receiptPath.c_str());
    return 3;
  }
  return argc > 1 ? 0 : 2;
}
