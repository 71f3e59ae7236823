// MenuOptionItems: the items of a menu tree that a command-line option names (by its command or
// its one-letter key), with the submenus that lead to each, and the one item that an answer given
// with the option goes to.
#pragma once
#include <string>
#include <vector>

#include "bt/String.h"

class MenuItemBase;
class MenuField;

struct OptionItem {
  MenuField* item;
  std::vector<String> path; // the submenus entered to reach it
};

// Every item of the tree from first on (into every submenu, in menu order) whose command is
// option (key null), or whose one-letter key is key ("." is no key).
std::vector<OptionItem> optionItems(MenuItemBase* first, const std::string& option, char key);

// The item an answer given with the option (as written, word) goes to: the one item the option
// names; when it names several items of one name, the one that name finds (the item the program
// reads by that name). Null when it names no item, and when it names items of different names:
// refusal then tells which and how to answer one of them.
MenuField* optionTarget(MenuItemBase* first, const std::string& word, const std::string& option,
                        char key, std::string& refusal);
