// OpSysUtil::runTool and captureOutput: run an outside program from an argument vector,
// without a shell, and wait for it; its standard output goes to a file or back to the caller.
// helperProgram: where a helper program is started from.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"

extern char** environ;

namespace {

// The words of args as the argument vector of exec (the strings live in words).
std::vector<char*> spawnArgv(const std::vector<String>& args, std::vector<std::string>& words) {
  words.clear();
  for (const String& a : args)
    words.emplace_back(a.c_str() ? a.c_str() : "");
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

bool executableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The folder of this program's own file; empty when the system does not tell.
const std::string& ownFolder() {
  static const std::string folder = [] {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
      return std::string();
    const std::string self(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
  }();
  return folder;
}

// Starts the program with the file actions and waits for it; the exit status or -1.
int spawnAndWait(const std::vector<String>& args, posix_spawn_file_actions_t* actions) {
  std::vector<std::string> words;
  std::vector<char*> argv = spawnArgv(args, words);
  const String program = OpSysUtil::helperProgram(args[0]);
  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
  if (rc != 0)
    return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void warnFailed(const std::vector<String>& args, int status) {
  if (status != 0)
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)",
              OpSysUtil::commandText(args).c_str());
}

} // namespace

int OpSysUtil::runTool(const std::vector<String>& args, const String& output, bool append,
                       bool quiet, const String& workdir) {
  if (args.empty() || args[0].empty()) {
    errorFP("OpSysUtil::runTool", "no program given");
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workdir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  if (!output.empty())
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                     O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0664);
  else if (quiet)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int status = spawnAndWait(args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  warnFailed(args, status);
  return status;
}

int OpSysUtil::captureOutput(const std::vector<String>& args, String& output, std::size_t limit) {
  output = "";
  if (args.empty() || args[0].empty()) {
    errorFP("OpSysUtil::captureOutput", "no program given");
    return -1;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    warnFailed(args, -1);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  // The parent keeps only the read end: the write end must close in the parent before
  // reading, so that the end of the child's output is seen.
  std::vector<std::string> words;
  std::vector<char*> argv = spawnArgv(args, words);
  const String program = helperProgram(args[0]);
  std::fflush(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    if (text.size() < limit)
      text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), limit - text.size()));
  }
  ::close(fds[0]);
  output = String(text.c_str());
  int status = -1;
  if (rc == 0) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  warnFailed(args, status);
  return status;
}

String OpSysUtil::commandText(const std::vector<String>& args) {
  std::string line;
  for (const String& a : args) {
    if (!line.empty())
      line += ' ';
    line += shellQuote(a).c_str();
  }
  return String(line.c_str());
}

String OpSysUtil::helperProgram(const String& name) {
  const std::string n = name.c_str() ? name.c_str() : "";
  if (n.empty() || n.find('/') != std::string::npos || ownFolder().empty())
    return name;
  const std::string own = ownFolder() + "/tools/" + n;
  return executableFile(own) ? String(own.c_str()) : name;
}

bool OpSysUtil::canStart(const String& name) {
  const std::string program = helperProgram(name).c_str();
  if (program.empty())
    return false;
  if (program.find('/') != std::string::npos)
    return executableFile(program);
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  for (std::size_t from = 0;;) {
    const std::size_t colon = list.find(':', from);
    const std::string dir = list.substr(from, colon == std::string::npos ? colon : colon - from);
    if (executableFile((dir.empty() ? std::string(".") : dir) + "/" + program))
      return true;
    if (colon == std::string::npos)
      return false;
    from = colon + 1;
  }
}
