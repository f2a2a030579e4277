#include "host/standin.h"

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

std::string InstallStandinApp(const std::string& folder, const std::string& exeName, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::error_code ec;
  fs::path target = PathFromNative(folder) / PathFromNative(exeName);
  fs::create_directories(target.parent_path(), ec);
  if (!ec) fs::remove(PathFromNative(ReceiptPath(NativeFromPath(target))), ec);
  if (!ec) fs::copy_file(StandinAppBuildPath(), target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot install the stand-in application as '" + Utf8FromNative(NativeFromPath(target)) + "': " + ec.message();
    return {};
  }
  return NativeFromPath(target);
}

std::string ReceiptPath(const std::string& exePath) { return exePath + ".receipt.json"; }

bool ReadReceipt(const std::string& exePath, nlohmann::json* receipt, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::string path = ReceiptPath(exePath);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "no receipt at '" + path + "'";
    return false;
  }
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    *error = "the receipt at '" + path + "' is not a JSON object";
    return false;
  }
  *receipt = std::move(parsed);
  return true;
}

bool WaitForReceipt(const std::string& exePath, int timeoutMs, nlohmann::json* receipt, std::string* error) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The application renames a finished receipt into place, so one that opens
  // is complete. Under Wine the renamed file can be refused for a moment after
  // its name appears (a sharing violation while the rename lets go of it):
  // such a receipt is waited for like a missing one. It is opened as
  // ReadReceipt opens it.
  const std::string path = ReceiptPath(exePath);
  while (!std::ifstream(path, std::ios::binary) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadReceipt(exePath, receipt, error);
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
