// Fuzz target: menu command files (set, sub, help, file, log, ok, comments) read by a small menu
// tree, then the multiple answers the commands gave, expanded and counted. The input is the file
// "commands.i" in the working directory, read by the file command, so it may include itself.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

namespace {
// The commands kept: a line whose first word starts "quit" ends the program by design, and a
// file name with a directory would read outside the working directory.
std::string keptCommands(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    const std::string s = menutext::strip(line);
    const std::string word = s.substr(0, s.find_first_of(" \t"));
    if ((!word.empty() && menutext::isPrefixOf(word, "quit")) ||
        line.find('/') != std::string::npos)
      continue;
    kept += line + "\n";
  }
  return kept;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string commands = keptCommands(qvfuzz::text(data, size));
  return qvfuzz::run([&] {
    std::ostringstream screen;
    menutext::setOut(&screen);
    struct Restore {
      ~Restore() { menutext::setOut(nullptr); }
    } restore;
    MenuSystem menu;
    menu.addItem(1, "alpha", "alpha", "a real", "1", "R1", 'a', '.', nullptr);
    menu.addItem(1, "beta", "beta", "a choice", "two", "S/two/three/", 'b', '.', nullptr);
    menu.addItem(1, "gamma", "gamma", "an integer", "3", "I[0:100]", '.', '.', nullptr);
    menu.addItem(1, "label", "label", "a text", "none", "S", '.', '.', nullptr);
    menu.addItem(1, "name", "name", "a text", "none", "S", '.', '.', nullptr);
    menu.addSubMenu(1, "solver", "solver", "solver settings", 's');
    menu.addItem(2, "method", "method", "the method", "CG", "S", '.', '.', nullptr);
    menu.addItem(2, "tolerance", "tol", "a tolerance", "1e-6", "R[0:1]1", '.', '.', nullptr);
    std::ofstream("commands.i", std::ios::binary) << commands;
    std::istringstream is("file commands.i\n");
    MenuStreamInput in(is, false);
    menu.promptStream(in);
    MenuAnswerTable table;
    menu.search4multipleAnswers(table);
    table.destroyListAndPrepareLoop();
    const int runs = table.getNoCombinations();
    for (int k = 1; k <= runs && k <= 64; ++k)
      table.realizeAnswers(k);
  });
}
