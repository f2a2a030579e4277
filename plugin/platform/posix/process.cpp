// Process start on POSIX. The command line is split as a Windows program's
// C runtime splits it (sdk/command_line.h), the program path is mapped as the file functions map
// paths, and the program is started with posix_spawn: no shell ever sees the
// line. Like CreateProcessA without handle inheritance, the child gets the
// host's environment, current folder and standard streams, and no other open
// file. It runs in a session of its own, independent of the host.
//
// Nothing of the child is kept and nothing waits for it. Without a SIGCHLD
// handler (a plug-in must not take over the host's signals) a child that ends
// before the host stays a zombie until the host process ends; that is the
// price of keeping nothing, and the substitute host is short-lived.
#include <spawn.h>
#include <sys/types.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/paths.h"
#include "plugin/platform/posix/system_call_seam.h"
#include "sdk/command_line.h"

extern char** environ;

namespace fenwarp::platform {
namespace {

// Owners of the spawn attribute records, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

namespace {
constexpr const char* kCommandLineVariable = "FENWARP_COMMAND_LINE";
}  // namespace

bool StartProcess(char* commandLine) {
  if (commandLine == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kCreateProcessA)) {
    RecordFailure(refused);
    return false;
  }
  try {
    // The program is looked up past any leading blanks (its argv[0] would be
    // empty by the runtime's rules; the module never writes such a line).
    const char* start = commandLine;
    while (*start == ' ' || *start == '\t') ++start;
    std::vector<std::string> args = sdk::SplitCommandLine(start);
    if (args[0].empty()) {
      RecordFailure(kErrorFileNotFound);
      return false;
    }
    args[0] = posix::ToPosixPath(args[0].c_str());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    // A Windows program reads its command line exactly as it was given; the
    // Linux stand-in for one finds it in FENWARP_COMMAND_LINE.
    std::string lineVariable = std::string(kCommandLineVariable) + "=" + commandLine;
    std::vector<char*> envp;
    const std::size_t prefix = std::strlen(kCommandLineVariable) + 1;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
      if (std::strncmp(*e, lineVariable.c_str(), prefix) != 0) envp.push_back(*e);
    envp.push_back(lineVariable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawn(&pid, args[0].c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (error != 0) {
      RecordFailure(posix::WinErrorFromErrno(error, args[0]));
      return false;
    }
    // Windows hands back the new process's and thread's handles, which are
    // closed at once.
    posix::Refused(sdk::SystemCall::kCloseHandle);
    posix::Refused(sdk::SystemCall::kCloseHandle);
    return true;
  } catch (...) {
    RecordFailure(kErrorNotEnoughMemory);
    return false;
  }
}

}  // namespace fenwarp::platform
