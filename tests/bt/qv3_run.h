// Runs a test helper program and collects its standard output and how it ended.
#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"

struct ProgramRun {
  std::string out;    // standard output
  // Stays -1 when a signal ended the program or the pipe could not be made.
  int exit_code = -1; // when it exited
  int signal = 0;     // when a signal ended it
};

// argv must hold at least the program's path, which execv takes as it stands, without a PATH
// search.
inline ProgramRun runProgram(const std::vector<std::string>& argv) {
  ProgramRun r;
  int fds[2];
  if (pipe(fds) != 0)
    return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails, so the caller sees exit code 127; _exit skips the exit
    // handlers and stdio buffers inherited from the parent.
    _exit(127);
  }
  // While the parent held this write end open, the read loop would never see end of file.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    r.out.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  // Waiting only after the output is drained keeps a child that fills the pipe from blocking
  // forever.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status))
    r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    r.signal = WTERMSIG(status);
  return r;
}

using qvtest::readFile;

inline std::string reportsProgram() {
  return std::string(QV_TEST_PROGS_DIR) + "/qv3_reports";
}
inline std::string fixture(const char* name) {
  return qvtest::fixture("bt/data", name);
}
