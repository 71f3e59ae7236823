// OpSysUtil::startProgram: starts an outside program from an argument vector, without a
// shell, detached from the run (own session, standard streams on /dev/null, never waited for).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"

namespace {

// The command as a shell would take it, for messages.
std::string shownCommand(const std::vector<String>& args) {
  std::string line;
  for (const String& a : args) {
    if (!line.empty())
      line += ' ';
    line += shellQuote(a).c_str();
  }
  return line;
}

// In the grandchild: standard streams on /dev/null, then the program; on failure errno goes
// back through the pipe (closed on a successful exec).
[[noreturn]] void runDetached(char* const* argv, int reportFd) {
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2)
      ::close(null);
  }
  ::execvp(argv[0], argv);
  const int err = errno;
  [[maybe_unused]] const ssize_t n = ::write(reportFd, &err, sizeof err);
  ::_exit(127);
}

} // namespace

bool OpSysUtil::startProgram(const std::vector<String>& args) {
  if (args.empty() || args[0].empty()) {
    errorFP("OpSysUtil::startProgram", "no program given");
    return false;
  }
  std::vector<std::string> words;
  for (const String& a : args)
    words.emplace_back(a.c_str() ? a.c_str() : "");
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)",
              shownCommand(args).c_str());
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
      runDetached(argv.data(), fds[1]);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(fds[1]);
  bool started = false;
  if (child > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
  }
  ::close(fds[0]);
  if (!started)
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)",
              shownCommand(args).c_str());
  return started;
}
