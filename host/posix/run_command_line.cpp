// Starting a command line on Linux: split by the Windows rules, then spawned.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "host/standin.h"

extern char** environ;

namespace host {

int RunCommandLine(const std::string& commandLine, std::string* error, int timeoutMs) {
  std::string ignored;
  if (!error) error = &ignored;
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
}

}  // namespace host
