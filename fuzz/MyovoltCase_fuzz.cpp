// Fuzz target: case files of the monodomain simulator, garbled (lines cut, swapped, dropped, an
// "ok" put in), read by the simulator's own menu as a run reads its answers from a file or a
// pipe. The check: a reading that reports no error took every answer of the case: each "set"
// line reached an item, in the order of the lines and with its answer; none was dropped without a
// report. What was taken is then checked as a run checks its values. Lines of the file command
// are left out (the MenuFile target reads files; here a file of the working directory would add
// answers the case does not hold).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MenuCommands.h"
#include "bt/Errors.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "didivutor/Myovolt.h"
#include "didivutor/RunParameters.h"
#include "menu/MenuSystem/MenuField.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSub.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

namespace myovoltcase {

// Records the answers the items take, in order.
class Taken : public MenuCallBack {
public:
  const char* action(const String& answer) override {
    answers.emplace_back(answer.c_str());
    return nullptr;
  }
  std::vector<std::string> answers;
};

// Gives every item of the levels from first on the hook.
void watch(MenuItemBase* first, MenuCallBack& hook) {
  for (MenuItemBase* n = first; n; n = n->getNextItem()) {
    if (MenuField* f = n->cast2MenuField())
      f->setCallback(&hook);
    else if (MenuSub* s = n->cast2MenuSub())
      watch(s->getFirstItem(), hook);
  }
}

// The first word of a stripped line (up to a blank or a tab).
std::string firstWord(const std::string& line) {
  return line.substr(0, line.find_first_of(" \t"));
}

// The case without the lines of the file command.
std::string withoutFiles(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    const std::string word = firstWord(menutext::strip(line));
    if (word.empty() || !menutext::isPrefixOf(word, "file"))
      kept += line + "\n";
  }
  return kept;
}

// The answers of the case's "set" lines in order: the text after the first "=" of the line, a
// comment ("!" on) cut off.
std::vector<std::string> answerLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> answers;
  for (std::string line; std::getline(in, line);) {
    const std::string s = menutext::strip(line);
    const std::string word = firstWord(s);
    if (word != "set")
      continue;
    std::string rest = s.substr(word.size());
    rest = rest.substr(0, rest.find('!'));
    const std::size_t eq = rest.find('=');
    answers.push_back(eq == std::string::npos ? std::string()
                                              : menutext::strip(rest.substr(eq + 1)));
  }
  return answers;
}

// The program's command line while one input runs: the program's name alone (the menu reads its
// options from it).
class ProgramWords {
public:
  ProgramWords() : argc_(cl_argc), argv_(cl_argv) { attachCommandLineArgs(1, words_); }
  ~ProgramWords() { attachCommandLineArgs(argc_, const_cast<const char**>(argv_)); }
  ProgramWords(const ProgramWords&) = delete;
  ProgramWords& operator=(const ProgramWords&) = delete;

private:
  int argc_;
  char** argv_;
  const char* words_[2] = {"Myovolt", nullptr};
};

[[noreturn]] void dropped(const std::string& what) {
  std::fprintf(stderr, "MyovoltCase: the reading reported no error, but %s\n", what.c_str());
  std::abort();
}

} // namespace myovoltcase

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string commands =
      myovoltcase::withoutFiles(qvfuzz::keptCommands(qvfuzz::text(data, size)));
  return qvfuzz::run(
      [&] {
        qvfuzz::MenuScreen screen;
        const int dump = nomenudump;
        nomenudump = 1; // no ".menutree" when the menu goes
        struct Restore {
          int dump;
          ~Restore() { nomenudump = dump; }
        } restore{dump};
        myovoltcase::ProgramWords words;
        MenuSystem menu;
        menu.init("Multigrid monodomain solver", "Myovolt");
        Myovolt sim("Beeler");
        sim.define(menu, 1);
        myovoltcase::Taken taken;
        myovoltcase::watch(menu.getFirstItem(), taken);
        const int errorsBefore = errorCount();
        std::istringstream is(commands);
        MenuStreamInput in(is, false);
        menu.promptStream(in);
        if (errorCount() != errorsBefore)
          return; // refused: a run stops here
        const std::vector<std::string> lines = myovoltcase::answerLines(commands);
        if (taken.answers.size() != lines.size())
          myovoltcase::dropped(std::to_string(lines.size()) + " answer lines gave " +
                               std::to_string(taken.answers.size()) + " answers");
        for (std::size_t i = 0; i < lines.size(); ++i) {
          // (an empty answer gives the item its default; braces are multiple answers' syntax)
          const std::string& a = lines[i];
          if (!a.empty() && a.find_first_of("{}") == std::string::npos && taken.answers[i] != a)
            myovoltcase::dropped("answer line " + std::to_string(i + 1) + " \"" + a + "\" gave \"" +
                                 taken.answers[i] + "\"");
        }
        runparameters::checkValues(menu);
      },
      true);
}
