// MenuSystem::startAnswerScribe: starts the outside tool that turns ".menutree" into an
// input file, without a shell: the tool's output goes to the save-input file directly.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

extern char** environ;

void MenuSystem::startAnswerScribe() {
  const std::string target = menutext::str(save_input_);
  const std::string shown = "AnswerScribe > " + menutext::str(shellQuote(save_input_));
  if (nounix) {
    // Deferred: the command goes to the case's script of shell commands.
    std::ofstream unix_script(std::string(casename_orig.c_str()) + ".unix", std::ios::app);
    unix_script << shown << "\n\n";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0664);
  char name[] = "AnswerScribe";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  int status = 1;
  int rc = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    if (waitpid(pid, &status, 0) < 0)
      status = 1;
  }
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)", shown.c_str());
}
