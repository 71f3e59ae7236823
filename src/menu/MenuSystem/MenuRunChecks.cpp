// MenuSystem's checks of a run before its work: options on the command line that nothing reads,
// and answers with errors that did not come from a terminal.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuLog.h"
#include "menu/MenuSystem/MenuOptionItems.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

namespace {

// Options with a value that the library reads later in a run, through initFromCommandLineArg.
const char* const laterOptions[] = {"--FEM::optimize", "-sparsity_pattern_algorithm", "-bfeopt"};
// Options with a file name that the menu reads before its answers.
const char* const fileOptions[] = {"-D", "--Default", "+Default", "--logfile", "+logfile"};

// Whether word is an option, not a value.
bool looksLikeOption(const std::string& word) {
  return ::looksLikeOption(word.c_str());
}

} // namespace

bool MenuSystem::knownOption(const std::string& word, bool& takesValue) const {
  takesValue = true;
  if (const StartUpOption* o = startUpOption(word.c_str())) {
    takesValue = o->takesValue;
    return true;
  }
  takesValue = false;
  if (MenuLists::isInputSourceOption(word))
    return true;
  takesValue = true;
  for (const char* o : fileOptions)
    if (word == o)
      return true;
  for (const char* o : laterOptions)
    if (word == o)
      return true;
  for (const std::string& o : options_)
    if (word == o)
      return true;
  // A menu item's own option, as the command-line answers find it ("--name", "+name", "-name"
  // or "-k" with the item's key).
  MenuItemBase* first = top()->getFirstItem();
  if (!first)
    return false;
  const bool key = word.size() == 2 && word[0] == '-';
  const std::string option =
      key ? std::string() : word.substr(word.compare(0, 2, "--") == 0 ? 2 : 1);
  return !optionItems(first, option, key ? word[1] : '\0').empty();
}

void MenuSystem::refuseUnknownOptions() {
  if (cl_argc < 2 || !cl_argv)
    return;
  std::string unknown, bare, stray, firstStray, joined;
  int count = 0, bareCount = 0, strayCount = 0;
  const auto quoted = [](std::string& list, const std::string& word) {
    list += (list.empty() ? "\"" : ", \"") + word + "\"";
  };
  for (int i = 1; i < cl_argc; ++i) {
    const std::string word = cl_argv[i] ? cl_argv[i] : "";
    if (!looksLikeOption(word)) {
      // A word that is neither an option nor the value of one: nothing reads it (a case file
      // named on the command line is not read from there).
      quoted(stray, word);
      if (strayCount++ == 0)
        firstStray = word;
      continue;
    }
    bool takesValue = false;
    if (knownOption(word, takesValue)) {
      if (!takesValue)
        continue;
      // An option whose value is missing: the last word, or followed by another option (which
      // its reader would take as the value: "--casename --nomenudump" names the case
      // "--nomenudump").
      const std::string next = i + 1 < cl_argc && cl_argv[i + 1] ? cl_argv[i + 1] : "";
      bool nextTakesValue = false;
      if (i + 1 >= cl_argc || (looksLikeOption(next) && knownOption(next, nextTakesValue))) {
        quoted(bare, word);
        ++bareCount;
        continue;
      }
      ++i;
      continue;
    }
    quoted(unknown, word);
    ++count;
    // "--casedir=run1": an option with its value joined to it by '='
    const std::size_t eq = word.find('=');
    bool valued = false;
    if (joined.empty() && eq != std::string::npos && knownOption(word.substr(0, eq), valued) &&
        valued)
      joined = " (write \"" + word.substr(0, eq) + " " + word.substr(eq + 1) +
               "\": an option's value is the word after it)";
    // the word after an unknown option is taken for its value
    if (i + 1 < cl_argc && cl_argv[i + 1] && !looksLikeOption(cl_argv[i + 1]))
      ++i;
  }
  if (unknown.empty() && bare.empty() && stray.empty())
    return;
  std::string list;
  for (const StartUpOption& o : startUpOptions())
    list += std::string(list.empty() ? "" : ", ") + o.name;
  list += ", --iscl, --iss, --isq, --Default FILE, --logfile FILE";
  std::vector<std::string> more = options_;
  for (const char* o : laterOptions)
    if (std::find(more.begin(), more.end(), o) == more.end())
      more.push_back(o);
  for (const std::string& o : more)
    list += ", " + o;
  std::string problems;
  if (!unknown.empty())
    problems = aform("the command-line %s %s %s not known%s", count == 1 ? "option" : "options",
                     unknown.c_str(), count == 1 ? "is" : "are", joined.c_str())
                   .c_str();
  if (!bare.empty())
    problems += std::string(problems.empty() ? "" : ", and ") +
                aform("the command-line %s %s %s given without %s value",
                      bareCount == 1 ? "option" : "options", bare.c_str(),
                      bareCount == 1 ? "is" : "are", bareCount == 1 ? "its" : "their")
                    .c_str();
  if (!stray.empty())
    problems +=
        std::string(problems.empty() ? "" : ", and ") +
        aform("the command-line %s %s %s no %s (the answers are read from standard "
              "input: < %s)",
              strayCount == 1 ? "word" : "words", stray.c_str(), strayCount == 1 ? "is" : "are",
              strayCount == 1 ? "option" : "options", firstStray.c_str())
            .c_str();
  fatalerrorFP("MenuSystem::refuseUnknownOptions",
               "%s; the run is stopped before its work.\n"
               "The options are: %s; and the option of every menu item (\"help\" at the prompt "
               "lists the items)",
               problems.c_str(), list.c_str());
}

void MenuSystem::stopOnAnswerErrors(int errorsBefore) {
  stopOnAnswerErrors(errorCount() - errorsBefore, 0);
}

void MenuSystem::stopOnAnswerErrors(int answerErrors, int refusedValues) {
  const int errors = std::max(answerErrors, 0) + std::max(refusedValues, 0);
  if (errors > 0 && !(typed_ && refusedValues <= 0)) {
    std::ostream& out = menutext::out();
    out << "\nThe menu answers had " << errors << (errors == 1 ? " error" : " errors")
        << " (reported above); " << stoppedBeforeWork() << ".\n";
    out.flush();
    endRun(1);
  }
  // The answers passed: an answer log held until the run's files are written is written now.
  menulog::writeHeld();
}

std::string MenuSystem::stoppedBeforeWork() const {
  if (setting_up_ > 0)
    return aform("the run is stopped before its work (in the set-up of realization no. %d of %d "
                 "of the multiple answers, made before anything of the run is written)",
                 setting_up_, loop_limit_)
        .c_str();
  if (!inside_loop_ || loop_index_ < 2)
    return "the run is stopped before its work";
  const std::string before = loop_index_ == 2
                                 ? std::string("realization no. 1")
                                 : aform("realizations no. 1 to %d", loop_index_ - 1).c_str();
  return aform("the run is stopped before the work of realization no. %d of %d of the multiple "
               "answers (the files of %s stand)",
               loop_index_, loop_limit_, before.c_str())
      .c_str();
}

int MenuSystem::checkLaterRealizations() {
  if (realizations_checked_)
    return 0;
  realizations_checked_ = true;
  table_.reset();
  search4multipleAnswers(table_);
  // More combinations than a loop takes are refused too.
  const int errorsBefore = errorCount();
  table_.destroyListAndPrepareLoop();
  loop_limit_ = table_.getNoCombinations();
  lockRealizations(loop_limit_); // (their files' names held before anything is written)
  int refused = errorCount() - errorsBefore;
  if (!realization_check_ || loop_limit_ < 2)
    return refused;
  for (int k = 2; k <= loop_limit_; ++k) {
    table_.realizeAnswers(k);
    refused += std::max(realization_check_(k, loop_limit_), 0);
  }
  table_.realizeAnswers(1);
  return refused;
}

void MenuSystem::setUpLaterRealizations(const std::function<void()>& setUp) {
  if (loop_limit_ < 2)
    return;
  for (int k = 2; k <= loop_limit_; ++k) {
    table_.realizeAnswers(k);
    setting_up_ = k;
    stopreason::setContext(aform("in the set-up of realization no. %d of %d of the multiple "
                                 "answers, made before anything of the run is written",
                                 k, loop_limit_)
                               .c_str());
    setUp();
  }
  setting_up_ = 0;
  stopreason::setContext("");
  table_.realizeAnswers(1);
}
