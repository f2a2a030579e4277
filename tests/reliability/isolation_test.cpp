// The sweep's isolation of its runs: a run that aborts is that run's finding
// and the sweep goes on; what a crashed run left (registry keys, temporary
// folders) is gone before the next run starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/registry.h"
#include "host/sweep.h"
#include "scenarios.h"
#include "support/apps.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fwrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCrashKey = fwtest::App(0).registryKey;

// Whether another run can see what a run left in the registry.
bool AppKeySeen() {
#if defined(_WIN32)
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kCrashKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
#else
  return false;  // on native every run's registry is a file in its own folder
#endif
}

#if defined(_WIN32)
unsigned long Pid() { return GetCurrentProcessId(); }
#else
unsigned long Pid() { return static_cast<unsigned long>(getpid()); }
#endif

// What this program's runs made in the temporary folder (other programs
// share it).
std::set<std::string> OurTempEntries() {
  const std::string runs = "fenwarp-run-" + std::to_string(Pid()) + "-";
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path(ec), ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind(runs, 0) == 0 || name == "fenwarp-left-behind") names.insert(name);
  }
  return names;
}

// Three calls; the run failing only call 2 writes an application key and a
// temporary folder, then aborts. Every other run checks that it sees no key
// left by an earlier one.
host::RunOutcome AbortingRun(const host::FaultArm& arm) {
  host::RunOutcome outcome;
  outcome.calls = 3;
  if (AppKeySeen()) outcome.problems.push_back("sees an application key of another run");
  if (arm.mode == host::FaultArm::OnlyCall && arm.k == 2) {
    host::ScopedRegistry registry;
    registry.SetString(kCrashKey, "AppPath", "C:\\Crashed");
    std::error_code ec;
    fs::create_directories(fs::temp_directory_path(ec) / "fenwarp-left-behind", ec);
    std::ofstream(fs::temp_directory_path(ec) / "fenwarp-left-behind" / "file.txt") << "left";
    std::abort();
  }
  return outcome;
}

TEST(SweepIsolation, AnAbortIsThatRunsFindingAndLeavesNothingBehind) {
  ASSERT_FALSE(AppKeySeen()) << "an application key is there before the test";
  ASSERT_TRUE(OurTempEntries().empty());

  host::SweepReport report = host::Sweep("aborting", AbortingRun, 1);
  EXPECT_EQ(report.runs, 7u);
  ASSERT_EQ(report.findings.size(), 1u) << host::FormatReport(report);
  EXPECT_EQ(report.findings[0].arm.mode, host::FaultArm::OnlyCall);
  EXPECT_EQ(report.findings[0].arm.k, 2u);
  EXPECT_NE(report.findings[0].problem.find("crashed"), std::string::npos) << report.findings[0].problem;

  EXPECT_FALSE(AppKeySeen());
  for (const std::string& name : OurTempEntries()) ADD_FAILURE() << "left in the temporary folder: " << name;
}

}  // namespace
}  // namespace fwrel
