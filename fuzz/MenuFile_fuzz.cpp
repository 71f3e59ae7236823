// Fuzz target: menu command files (set, sub, help, file, log, ok, comments) read by a small menu
// tree, then the multiple answers the commands gave, expanded and counted. The input is the file
// "commands.i" in the working directory, read by the file command, so it may include itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "MenuCommands.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string commands = qvfuzz::keptCommands(qvfuzz::text(data, size));
  return qvfuzz::run([&] {
    qvfuzz::MenuScreen screen;
    MenuSystem menu;
    menu.addItem(1, "alpha", "alpha", "a real", "1", "R1", 'a', '.', nullptr);
    menu.addItem(1, "beta", "beta", "a choice", "two", "S/two/three/", 'b', '.', nullptr);
    menu.addItem(1, "gamma", "gamma", "an integer", "3", "I[0:100]", '.', '.', nullptr);
    menu.addItem(1, "label", "label", "a text", "none", "S", '.', '.', nullptr);
    menu.addItem(1, "name", "name", "a text", "none", "S", '.', '.', nullptr);
    menu.addSubMenu(1, "solver", "solver", "solver settings", 's');
    menu.addItem(2, "method", "method", "the method", "CG", "S", '.', '.', nullptr);
    menu.addItem(2, "tolerance", "tol", "a tolerance", "1e-6", "R[0:1]1", '.', '.', nullptr);
    qvfuzz::answer(menu, commands);
    MenuAnswerTable table;
    menu.search4multipleAnswers(table);
    table.destroyListAndPrepareLoop();
    const int runs = table.getNoCombinations();
    for (int k = 1; k <= runs && k <= 64; ++k)
      table.realizeAnswers(k);
  });
}
