// MenuSystem::startAnswerScribe: starts the outside tool that turns ".menutree" into an
// input file, without a shell: the tool's output goes to the save-input file directly.

#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

void MenuSystem::startAnswerScribe() {
  const std::string shown = "AnswerScribe > " + menutext::str(shellQuote(save_input_));
  if (nounix) {
    // Deferred: the command goes to the case's script of shell commands.
    std::ofstream unix_script(std::string(casename_orig.c_str()) + ".unix", std::ios::app);
    unix_script << shown << "\n\n";
    return;
  }
  const int status = OpSysUtil::runProgram({String("AnswerScribe")}, "", save_input_);
  if (status > 0)
    warningFP("::execute", "Last Unix command execution:\n   %s\nfailed (?)", shown.c_str());
}
