// Starting a command line on Linux: split by the Windows rules, then spawned.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "host/standin.h"

// Handed to posix_spawn so the program inherits this environment, including FENWARP_REGISTRY while
// a ScopedRegistry lives.
extern char** environ;

namespace host {

int RunCommandLine(const std::string& commandLine, std::string* error, int timeoutMs) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<std::string> args = SplitCommandLine(commandLine);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // null added below ends the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns the error number itself, hence rc rather than errno in the message.
  if (rc != 0) {
    *error = "cannot start " + commandLine + ": " + std::generic_category().message(rc);
    return -1;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, waitpid answers 0 while the program still runs, so this polls about every 10 ms
  // until it ends or time is up.
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(pid, SIGKILL);
    // After the kill, a blocking wait collects the child so that no zombie remains.
    waitpid(pid, &status, 0);
    *error = commandLine + " did not end within " + std::to_string(timeoutMs) + " ms";
    return -1;
  }
  if (done < 0 || !WIFEXITED(status)) {
    *error = commandLine + " did not exit normally";
    return -1;
  }
  // An exit status lies between 0 and 255, so it cannot be mistaken for the -1 of a failure.
  return WEXITSTATUS(status);
}

bool StartedProgramsRunning(const std::vector<std::string>& exePaths) {
  // Every thread's children, from /proc; a child that has ended is a zombie
  // ("Z") until someone waits for it, and nobody does.
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (long pid = 0; children >> pid;) {
      const std::string proc = "/proc/" + std::to_string(pid);
      std::ifstream stat(proc + "/stat");
      std::string line;
      std::getline(stat, line);
      // The program name stands in parentheses and may itself contain some, so the last one is
      // sought. In "412 (my (app)) S 1" the state "S" is two characters after it.
      std::size_t close = line.rfind(')');
      if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X')
        continue;
      std::error_code ignored;
      const std::filesystem::path program = std::filesystem::read_symlink(proc + "/exe", ignored);
      // Compares the files themselves, not the spelling of their paths. A child that vanishes
      // meanwhile gives an error, which counts as no match.
      for (const std::string& exe : exePaths)
        if (std::filesystem::equivalent(program, exe, ignored)) return true;
    }
  }
  return false;
}

}  // namespace host
