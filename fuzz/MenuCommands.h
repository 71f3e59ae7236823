// Menu command files of the menu targets: the input's commands, kept when they do not read
// outside the working directory, read into a menu as a run reads a command file, with the menu's
// screen output in memory.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

namespace qvfuzz {

// The commands kept: a file name with a directory would read outside the working directory. (A
// "quit" read from a file is an answer error that ends the reading, as any other.)
inline std::string keptCommands(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.find('/') == std::string::npos)
      kept += line + "\n";
  return kept;
}

// The menu's screen output goes into memory while it lives.
class MenuScreen {
public:
  MenuScreen() { menutext::setOut(&screen_); }
  ~MenuScreen() { menutext::setOut(nullptr); }
  MenuScreen(const MenuScreen&) = delete;
  MenuScreen& operator=(const MenuScreen&) = delete;

private:
  std::ostringstream screen_;
};

// The commands read into menu through the command file "commands.i" of the working directory
// (so that they may include it again).
inline void answer(MenuSystem& menu, const std::string& commands) {
  std::ofstream("commands.i", std::ios::binary) << commands;
  std::istringstream is("file commands.i\n");
  MenuStreamInput in(is, false);
  menu.promptStream(in);
}

} // namespace qvfuzz
