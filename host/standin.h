// The stand-in embroidery application, as tests and the demo use it: install
// copies under the catalogue's executable names into sandbox application folders,
// start a command line the way the module does, and read back the receipt
// the application writes next to itself (docs/standin-app.md).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

// The stand-in application as built.
std::string StandinAppBuildPath();

// Copies the stand-in application to `folder`/`exeName` (making the folder,
// replacing an earlier copy and its receipts) and answers the copy's full
// path; empty with `error` set on failure.
std::string InstallStandinApp(const std::string& folder, const std::string& exeName, std::string* error = nullptr);

// Every start of the copy at `exePath` leaves a receipt of its own,
// "<executable path>.receipt-<start>.json": starts at the same moment, or of
// four copies in one folder, never share a file.
//
// ReadReceipts answers every receipt of the copy, oldest first (none is no
// error). ReadReceipt answers the latest and fails when there is none;
// WaitForReceipt waits up to `timeoutMs` for one to appear, for callers that,
// like the module, do not wait for the application.
bool ReadReceipts(const std::string& exePath, std::vector<nlohmann::json>* receipts, std::string* error);
bool ReadReceipt(const std::string& exePath, nlohmann::json* receipt, std::string* error);
bool WaitForReceipt(const std::string& exePath, int timeoutMs, nlohmann::json* receipt, std::string* error);

// The command line a receipt holds, byte for byte (the receipt's text shows
// bytes that are not UTF-8 as replacement characters).
std::string ReceiptCommandLine(const nlohmann::json& receipt);

// The arguments a Windows program sees for `commandLine` (the C runtime's
// rules, sdk/command_line.h, the same the module's process start uses).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// True while a program this process started (a direct child) from one of
// `exePaths` is still running; one that has ended but was never waited for
// does not count, nor does any other child (Wine starts its desktop process
// as one). The module starts applications without waiting for them, so this
// is how a run knows that no receipt is still to come. Nothing is waited for
// or reaped.
bool StartedProgramsRunning(const std::vector<std::string>& exePaths);

// Starts the program the command line names and waits for it: the exit code,
// or -1 with `error` set when it cannot be started or does not end in time.
int RunCommandLine(const std::string& commandLine, std::string* error, int timeoutMs = 60000);

}  // namespace host
