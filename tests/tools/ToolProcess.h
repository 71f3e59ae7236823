// A stand-in started as a process of the tests: its arguments and extra environment, its
// standard error collected in a file of the working folder, a signal sent to it, and how it
// ended; and what such a run leaves in a folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

extern char** environ;

namespace qvtest {

class ToolProcess {
public:
  // Starts the program of the build's tools folder in the working folder.
  ToolProcess(const std::string& program, std::vector<std::string> args,
              const std::vector<std::string>& extraEnvironment = {}) {
    args.insert(args.begin(), std::string(QV_TOOLS_DIR) + "/" + program);
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnvironment;
    for (char** e = environ; *e; ++e)
      env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
      pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ToolProcess() {
    if (pid > 0 && !ended) {
      ::kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void signal(int sig) const { ::kill(pid, sig); }

  // Waits for the end: the exit status, or -signal when a signal ended it.
  int wait() {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // The last line the program wrote on standard error.
  static std::string lastErrorLine() {
    const std::vector<std::string> all = lines(readFile("stderr.txt"));
    return all.empty() ? std::string() : all.back();
  }

  pid_t pid = -1;

private:
  bool ended = false;
};

// Whether the process is gone (ended and waited for by its parent).
inline bool processGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace qvtest
