// On Windows the arguments are what the C runtime of a started program makes
// of its line: the probe starts itself with each line and its copy writes
// back the argv it was given. Several children run at once.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/win32/start_retry.h"
#include "tests/differential/probe.h"

// No wildcard expansion: the runtime's splitting alone.
int _dowildcard = 0;

namespace fwprobe {

std::vector<std::vector<std::string>> SplitLines(const std::vector<std::string>& lines, const std::string& workFolder) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::vector<std::vector<std::string>> out(lines.size());
  constexpr std::size_t kInFlight = 8;
  for (std::size_t first = 0; first < lines.size(); first += kInFlight) {
    std::vector<HANDLE> running;
    std::vector<std::size_t> which;
    for (std::size_t i = first; i < lines.size() && i < first + kInFlight; ++i) {
      std::string file = workFolder + "\\c" + std::to_string(i) + ".args";
      SetEnvironmentVariableA("FENWARP_PROBE_ARGS", file.c_str());
      std::vector<char> line(lines[i].begin(), lines[i].end());
      line.push_back('\0');
      STARTUPINFOA si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      if (!host::StartRetryingInternalError(
              [&] { return CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi); })) {
        out[i] = {"<cannot start: " + std::to_string(GetLastError()) + ">"};
        continue;
      }
      CloseHandle(pi.hThread);
      running.push_back(pi.hProcess);
      which.push_back(i);
    }
    SetEnvironmentVariableA("FENWARP_PROBE_ARGS", nullptr);
    for (std::size_t k = 0; k < running.size(); ++k) {
      WaitForSingleObject(running[k], 60000);
      CloseHandle(running[k]);
      std::ifstream in(workFolder + "\\c" + std::to_string(which[k]) + ".args", std::ios::binary);
      std::string hex, bytes;
      std::vector<std::string> argv;
      while (in >> hex)
        if (Unhex(hex, &bytes)) argv.push_back(bytes);
      out[which[k]] = argv;
    }
  }
  return out;
}

int EchoArguments(int argc, char** argv) {
  std::string file = std::getenv("FENWARP_PROBE_ARGS");
  std::ofstream out(file + ".part", std::ios::binary);
  for (int i = 0; i < argc; ++i) out << Hex(argv[i]) << "\n";
  out.close();
  return MoveFileExA((file + ".part").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

}  // namespace fwprobe
