// Fuzz target: menu command files (set, sub, help, file, log, quit, ok, comments) read by a small
// menu tree, then answers given as command-line options (the input's lines that begin with "-"
// or "+": the option and, after a blank, its value), then the multiple answers the commands gave,
// expanded and counted. The command file is "commands.i" in the working directory, read by the
// file command, so it may include itself. Two items share the option "tol" (an answer given with
// it is refused) and two items of one name share "label".
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MenuCommands.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

bool optionLine(const std::string& line) {
  return !line.empty() && (line[0] == '-' || line[0] == '+');
}

// The input's lines that are no option lines.
std::string fileLines(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!optionLine(line))
      kept += line + "\n";
  return kept;
}

// The command-line words of the input's option lines, after the program's name.
std::vector<std::string> optionWords(const std::string& text) {
  std::vector<std::string> words{"prog"};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line) && words.size() < 64;) {
    if (!optionLine(line))
      continue;
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank != std::string::npos)
      words.push_back(line.substr(blank + 1));
  }
  return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string commands = qvfuzz::keptCommands(qvfuzz::text(data, size));
  return qvfuzz::run([&] {
    qvfuzz::MenuScreen screen;
    MenuSystem menu;
    menu.addItem(1, "alpha", "alpha", "a real", "1", "R1", 'a', '.', nullptr);
    menu.addItem(1, "beta", "beta", "a choice", "two", "S/two/three/", 'b', '.', nullptr);
    menu.addItem(1, "gamma", "gamma", "an integer", "3", "I[0:100]", '.', 'g', nullptr);
    menu.addItem(1, "label", "label", "a text", "none", "S", '.', '.', nullptr);
    menu.addItem(1, "name", "name", "a text", "none", "S", '.', '.', nullptr);
    menu.addItem(1, "limit", "tol", "a limit", "1", "R1", '.', '.', nullptr);
    menu.addSubMenu(1, "solver", "solver", "solver settings", 's');
    menu.addItem(2, "method", "method", "the method", "CG", "S", '.', '.', nullptr);
    menu.addItem(2, "tolerance", "tol", "a tolerance", "1e-6", "R[0:1]1", '.', '.', nullptr);
    menu.addItem(2, "label", "label", "a text", "none", "S", '.', 'g', nullptr);
    qvfuzz::answer(menu, fileLines(commands));
    const std::vector<std::string> words = optionWords(commands);
    std::vector<const char*> argv;
    for (const std::string& w : words)
      argv.push_back(w.c_str());
    argv.push_back(nullptr);
    menu.getMenuListsPtr()->promptCommandLine(static_cast<int>(words.size()), argv.data());
    MenuAnswerTable table;
    menu.search4multipleAnswers(table);
    table.destroyListAndPrepareLoop();
    const int runs = table.getNoCombinations();
    for (int k = 1; k <= runs && k <= 64; ++k)
      table.realizeAnswers(k);
  });
}
