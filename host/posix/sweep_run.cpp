// A sweep's run on Linux: a forked child plays it and sends its outcome back
// through a pipe; an alarm ends a child that hangs.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "host/sweep_run.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

RunOutcome PlayInOwnProcess(const std::string&, const SweepRun& run, const FaultArm& arm) {
  RunOutcome outcome;
  fs::path folder = MakeRunFolder();
  if (folder.empty()) {
    outcome.problems.push_back("the sweep could not make a folder for the run");
    return outcome;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    outcome.problems.push_back("the sweep could not make a pipe");
    RemoveRunFolder(folder);
    return outcome;
  }
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    outcome.problems.push_back("the sweep could not fork");
    RemoveRunFolder(folder);
    return outcome;
  }
  if (child == 0) {
    close(pipeFds[0]);
    alarm(kRunSeconds);
    setenv("TMPDIR", folder.c_str(), 1);
    RunOutcome mine = run(arm);
    bool sent = WriteAll(pipeFds[1], EncodeOutcome(mine));
    close(pipeFds[1]);
    // No destructors of the parent's objects, no atexit handlers: the child
    // only reports. The sanitizers' leak check still runs from _exit's path
    // only when asked, so leaks are the ledger's business here.
    std::fflush(nullptr);
    _exit(sent ? 0 : 3);
  }
  close(pipeFds[1]);
  std::string bytes = ReadAll(pipeFds[0]);
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  RemoveRunFolder(folder);
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    outcome.problems.push_back(sig == SIGALRM ? "hung (no end within " + std::to_string(kRunSeconds) + " s)"
                                              : "crashed (signal " + std::to_string(sig) + ")");
    return outcome;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.problems.push_back("the run's process ended with status " + std::to_string(WEXITSTATUS(status)) +
                               " (a sanitizer's report is above)");
    return outcome;
  }
  return DecodeOutcome(bytes);
}

bool PlaysOneRunOnly(const std::string&, const SweepRun&) {
  // A forked child plays its run from PlayInOwnProcess and ends there; no
  // process is ever started to play a single run.
  return false;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace host
