// What the fuzz targets of the stand-in programs share: the input becomes a file and the built
// stand-in (the build's tools/ folder, beside the fuzz programs' folder) runs on it as a process
// in a private folder, with its temporary files in a folder of their own. The program must end
// by itself with one of its documented exit statuses; a signal, a sanitizer report or another
// status is a finding (abort), and so is a temporary file left behind.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"

namespace qvfuzz {

// The exit status a sanitizer report gives the stand-in (none of the stand-ins uses it).
inline constexpr int sanitizerStatus = 86;

// The folder of the built stand-ins: <build>/tools beside <build>/fuzz, where this program is.
inline std::string toolsFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("tools") : (self.parent_path().parent_path() / "tools").string();
}

// A folder of its own for one run of a stand-in, emptied before each run.
inline std::string standInFolder(const char* name) {
  const std::string dir = privateFolder() + "/" + name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir + "/tmp", ec);
  return dir;
}

// Runs the stand-in with the arguments in the folder (its TMPDIR: folder/tmp); the exit status.
// Aborts when the program cannot be started (not built), ends by a signal, reports a sanitizer
// fault, ends with a status outside allowed, or leaves a file in its temporary folder.
inline int runStandIn(const std::string& folder, const std::string& program,
                      std::vector<std::string> args, std::initializer_list<int> allowed) {
  const std::string path = toolsFolder() + "/" + program;
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {
      "TMPDIR=" + folder + "/tmp", "PATH=" + toolsFolder() + ":/usr/bin:/bin",
      "ASAN_OPTIONS=detect_leaks=0:exitcode=" + std::to_string(sanitizerStatus),
      "UBSAN_OPTIONS=halt_on_error=1:exitcode=" + std::to_string(sanitizerStatus)};
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const bool started =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // libFuzzer's timer signal (its handler is installed without SA_RESTART) interrupts the wait
  // every few seconds; the program still runs then, so the wait goes on.
  if (!started)
    std::abort();
  pid_t waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR)
    waited = waitpid(pid, &status, 0);
  if (waited != pid || !WIFEXITED(status))
    std::abort();
  const int code = WEXITSTATUS(status);
  bool known = false;
  for (int a : allowed)
    known = known || a == code;
  std::error_code ec;
  if (!known || !std::filesystem::is_empty(folder + "/tmp", ec))
    std::abort();
  return code;
}

} // namespace qvfuzz
