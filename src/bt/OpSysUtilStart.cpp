// Outside programs started from an argument vector, without a shell: detached from the run
// (startProgram) or waited for with redirected standard streams (runProgram); and the check of
// file names that come from input.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"

// Both launchers copy the arguments into writable strings, lay a null-terminated pointer array
// over them and create the child from that. startProgram forks twice and learns through a
// close-on-exec pipe whether the exec worked, so it can answer without waiting for the program to
// end. runProgram spawns once, with named files opened on descriptors 0 to 2, and waits for the
// exit status. A launch that fails is reported as a warning showing the quoted command, and gives
// false or -1. caseFileName runs nothing: it judges a name by its text alone.
extern char** environ;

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
[[noreturn]] void runDetached(const char* program, char* const* argv, int reportFd) {
  // If /dev/null cannot be opened, the program still starts, with the streams it inherited.
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // The descriptor may itself be 0, 1 or 2 when the run had a standard stream closed; closing it
    // then would undo the redirection.
    if (null > 2)
      ::close(null);
  }
  ::execvp(program, argv);
  // execvp returns only on failure; errno is saved before another call can change it.
  const int err = errno;
  // The _exit that follows skips the exit handlers and stdio buffers that fork copied from the
  // parent.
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
  // These pointers lead into words, so words must be complete first: a later emplace_back could
  // move the strings and leave them dangling.
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  int fds[2];
  // With O_CLOEXEC a successful exec closes the grandchild's write end, which the parent sees as
  // end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)",
              shownCommand(args).c_str());
    return false;
  }
  const String program = helperProgram(args[0]);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    // The middle process exits at once, so the parent has only that one to reap and the program,
    // orphaned, never becomes the parent's zombie.
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
      runDetached(program.c_str(), argv.data(), fds[1]);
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
    // This blocks until no write end is open, which is why the parent closed its own above;
    // otherwise end of file would never come.
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    // For a program that does not exist, the middle child exits with 0 but the grandchild sends
    // ENOENT, so n is sizeof err and the answer is false. A failed second fork shows as exit
    // status 1.
    started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
  }
  ::close(fds[0]);
  if (!started)
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)",
              shownCommand(args).c_str());
  return started;
}

int OpSysUtil::runProgram(const std::vector<String>& args, const String& input,
                          const String& output, const String& errors) {
  if (args.empty() || args[0].empty()) {
    errorFP("OpSysUtil::runProgram", "no program given");
    return -1;
  }
  std::string shown = shownCommand(args);
  if (!input.empty())
    shown += std::string(" < ") + shellQuote(input).c_str();
  if (!output.empty())
    shown += std::string(" > ") + shellQuote(output).c_str();
  std::vector<std::string> words;
  for (const String& a : args)
    words.emplace_back(a.c_str());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty name adds no action, so that stream stays the one inherited from the run.
  if (!input.empty())
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  if (!output.empty())
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0664);
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0664);
  const String program = helperProgram(args[0]);
  // Puts the run's buffered output ahead of what the program writes to the same streams.
  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  bool waited = false;
  if (rc == 0) {
    int w;
    while ((w = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    waited = w == pid;
  }
  // A program that could not be executed ends with 127 (the spawn's child reports it so).
  if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    // Death by a signal also ends here, and a program that itself exits with 127 cannot be told
    // from one that was never executed.
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)", shown.c_str());
    return -1;
  }
  return WEXITSTATUS(status);
}

bool OpSysUtil::caseFileName(const String& name, const char* where, const char* what) {
  const std::string n = name.c_str();
  const char* why = nullptr;
  if (n.empty())
    why = "it is empty";
  else if (n[0] == '-')
    why = "it begins with '-'";
  else if (n[0] == '/')
    why = "it is an absolute path";
  // As unsigned char, the bytes above 127 of a UTF-8 name do not turn negative and so do not count
  // as below 32.
  for (unsigned char c : n)
    if (!why && (c < 32 || c == 127))
      why = "it holds a control character";
  if (!why) {
    // The added slashes make ".." match only as a whole component: "a/.." becomes "/a/../" and is
    // refused, while "a..b" becomes "/a..b/" and passes.
    const std::string slashed = "/" + n + "/";
    if (slashed.find("/../") != std::string::npos)
      why = "it leads out of the case folder (\"..\")";
  }
  if (!why)
    return true;
  errorFP(where, "%s \"%s\" is refused: %s", what, n.c_str(), why);
  return false;
}
