#include "host/standin.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "host/module_paths.h"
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
  // By the long-path form: a receipt's name may pass MAX_PATH.
  for (const auto& entry : fs::directory_iterator(LongFormPath(exe.parent_path()), ec)) {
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
  bool linked = false;
#ifndef _WIN32
  // On Linux a hard link where the file system allows one: the same bytes at
  // the same path, where a sweep's hundreds of runs would otherwise write
  // megabytes each. (Windows keeps the copy: there a file that another run is
  // executing cannot be deleted through any of its names.)
  if (!ec) {
    std::error_code failed;
    fs::remove(target, failed);
    if (!failed) fs::create_hard_link(StandinAppBuildPath(), target, failed);
    linked = !failed;
  }
#endif
  if (!ec && !linked) fs::copy_file(StandinAppBuildPath(), target, fs::copy_options::overwrite_existing, ec);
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

}  // namespace host
