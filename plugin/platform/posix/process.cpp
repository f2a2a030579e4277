// Process start on POSIX. The command line is split as a Windows program's
// C runtime splits it, the program path is mapped as the file functions map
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

extern char** environ;

namespace fenwarp::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The C runtime's rules: arguments are separated by blanks outside quotes;
// 2n backslashes before a quote give n backslashes and the quote opens or
// closes a quoted part; 2n+1 backslashes before a quote give n backslashes
// and a literal quote; "" inside a quoted part is a literal quote; other
// backslashes are literal. The program name (first part) knows quotes only.
std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> args;
  const char* p = line;
  while (IsBlank(*p)) ++p;
  std::string program;
  bool quoted = false;
  for (; *p != '\0' && (quoted || !IsBlank(*p)); ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else {
      program += *p;
    }
  }
  args.push_back(program);
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') break;
    std::string arg;
    quoted = false;
    for (;;) {
      bool copy = true;
      std::size_t slashes = 0;
      while (*p == '\\') {
        ++p;
        ++slashes;
      }
      if (*p == '"') {
        if (slashes % 2 == 0) {
          if (quoted && p[1] == '"') {
            ++p;
          } else {
            copy = false;
            quoted = !quoted;
          }
        }
        slashes /= 2;
      }
      arg.append(slashes, '\\');
      if (*p == '\0' || (!quoted && IsBlank(*p))) break;
      if (copy) arg += *p;
      ++p;
    }
    args.push_back(arg);
  }
  return args;
}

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
  try {
    std::vector<std::string> args = SplitCommandLine(commandLine);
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
    return true;
  } catch (...) {
    RecordFailure(kErrorNotEnoughMemory);
    return false;
  }
}

}  // namespace fenwarp::platform
