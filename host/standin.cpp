#include "host/standin.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "host/native_text.h"
#include "sdk/command_line.h"

namespace fs = std::filesystem;

namespace host {

std::string StandinAppBuildPath() {
#ifdef FENWARP_STANDIN_APP
  return FENWARP_STANDIN_APP;
#else
  return {};
#endif
}

namespace {

// The receipts of the copy at `exePath`, oldest first.
std::vector<fs::path> ReceiptFiles(const std::string& exePath) {
  fs::path exe = PathFromNative(exePath);
  const std::string prefix = NativeFromPath(exe.filename()) + ".receipt-";
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(exe.parent_path(), ec)) {
    std::string name = NativeFromPath(entry.path().filename());
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5 ||
        name.compare(name.size() - 5, 5, ".json") != 0)
      continue;
    found.emplace_back(fs::last_write_time(entry.path(), ec), entry.path());
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> files;
  for (auto& f : found) files.push_back(std::move(f.second));
  return files;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string InstallStandinApp(const std::string& folder, const std::string& exeName, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::error_code ec;
  fs::path target = PathFromNative(folder) / PathFromNative(exeName);
  fs::create_directories(target.parent_path(), ec);
  for (const fs::path& old : ReceiptFiles(NativeFromPath(target)))
    if (!ec) fs::remove(old, ec);
  if (!ec) fs::copy_file(StandinAppBuildPath(), target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot install the stand-in application as '" + Utf8FromNative(NativeFromPath(target)) + "': " + ec.message();
    return {};
  }
  return NativeFromPath(target);
}

bool ReadReceipts(const std::string& exePath, std::vector<nlohmann::json>* receipts, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  receipts->clear();
  for (const fs::path& path : ReceiptFiles(exePath)) {
    // Just renamed into place, a receipt may be held by the system for a
    // moment (Windows refuses to open a file that is being renamed).
    nlohmann::json parsed;
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::ifstream in(path, std::ios::binary);
      if (in) parsed = nlohmann::json::parse(in, nullptr, false);
      if (in && !parsed.is_discarded()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (parsed.is_discarded() || !parsed.is_object()) {
      *error = "the receipt at '" + Utf8FromNative(NativeFromPath(path)) + "' is not a JSON object";
      return false;
    }
    receipts->push_back(std::move(parsed));
  }
  return true;
}

bool ReadReceipt(const std::string& exePath, nlohmann::json* receipt, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<nlohmann::json> all;
  if (!ReadReceipts(exePath, &all, error)) return false;
  if (all.empty()) {
    *error = "no receipt of '" + exePath + "'";
    return false;
  }
  *receipt = std::move(all.back());
  return true;
}

bool WaitForReceipt(const std::string& exePath, int timeoutMs, nlohmann::json* receipt, std::string* error) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The application renames a finished receipt into place, so one that can
  // be read is complete. One whose name is there may not open yet (under
  // Wine the renaming process can still hold the file), so the read is tried
  // again until the time is up, not only the name.
  for (;;) {
    if (!ReceiptFiles(exePath).empty() && ReadReceipt(exePath, receipt, error)) return true;
    if (std::chrono::steady_clock::now() >= until) return ReadReceipt(exePath, receipt, error);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ReceiptCommandLine(const nlohmann::json& receipt) {
  const auto hex = receipt.find("commandLineHex");
  if (hex == receipt.end() || !hex->is_string()) return receipt.value("commandLine", std::string());
  const std::string& text = hex->get_ref<const std::string&>();
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

std::vector<std::string> SplitCommandLine(const std::string& line) { return sdk::SplitCommandLine(line); }

int RunCommandLine(const std::string& commandLine, std::string* error, int timeoutMs) {
  std::string ignored;
  if (!error) error = &ignored;
#ifdef _WIN32
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    *error = "cannot start " + commandLine + " (system error " + std::to_string(GetLastError()) + ")";
    return -1;
  }
  DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutMs));
  DWORD code = 0;
  bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code);
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!ended) {
    *error = commandLine + " did not end within " + std::to_string(timeoutMs) + " ms";
    return -1;
  }
  return static_cast<int>(code);
#else
  std::vector<std::string> args = SplitCommandLine(commandLine);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    *error = "cannot start " + commandLine + ": " + std::generic_category().message(rc);
    return -1;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    *error = commandLine + " did not end within " + std::to_string(timeoutMs) + " ms";
    return -1;
  }
  if (done < 0 || !WIFEXITED(status)) {
    *error = commandLine + " did not exit normally";
    return -1;
  }
  return WEXITSTATUS(status);
#endif
}

}  // namespace host
