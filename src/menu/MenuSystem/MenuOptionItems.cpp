/*
 * Walks a menu tree depth first to find the fields a command-line option names, then settles which
 * one of them an answer belongs to. The walk keeps one shared path that grows on entering a
 * submenu and shrinks on leaving it, and each match stores its own copy. When several fields
 * match, a lookup by name breaks the tie, or else a refusal text lists them with their places.
 */
#include "menu/MenuSystem/MenuOptionItems.h"

#include "bt/Format.h"
#include "menu/MenuSystem/MenuField.h"
#include "menu/MenuSystem/MenuItemBase.h"
#include "menu/MenuSystem/MenuSub.h"
#include "menu/MenuSystem/MenuText.h"

using menutext::str;

namespace {

void collect(MenuItemBase* first, const std::string& option, char key, std::vector<String>& path,
             std::vector<OptionItem>& found) {
  for (MenuItemBase* n = first; n; n = n->getNextItem()) {
    if (MenuField* f = n->cast2MenuField()) {
      // A null key selects by command and any other key by the one-letter key, with '.' ruled out.
      const bool named =
          key == '\0' ? str(f->getCommand()) == option : key != '.' && f->getCommandKey() == key;
      if (named)
        found.push_back({f, path});
    } else if (MenuSub* s = n->cast2MenuSub()) {
      path.push_back(s->getName());
      collect(s->getFirstItem(), option, key, path, found);
      path.pop_back();
    }
  }
}

} // namespace

std::vector<OptionItem> optionItems(MenuItemBase* first, const std::string& option, char key) {
  std::vector<OptionItem> found;
  std::vector<String> path;
  collect(first, option, key, path, found);
  return found;
}

MenuField* optionTarget(MenuItemBase* first, const std::string& word, const std::string& option,
                        char key, std::string& refusal) {
  refusal.clear();
  const std::vector<OptionItem> found = optionItems(first, option, key);
  if (found.size() <= 1)
    return found.empty() ? nullptr : found.front().item;
  // Fields sharing one name can still be told apart by findExact; its result counts only if it is
  // among the matches.
  bool oneName = true;
  for (const OptionItem& o : found)
    oneName = oneName && o.item->getName() == found.front().item->getName();
  if (oneName) {
    MenuItemBase* read = first->findExact(found.front().item->getName(), true);
    for (const OptionItem& o : found)
      if (o.item == read)
        return o.item;
  }
  std::string items;
  // Three matches read as A, B and C: index 0 gets no separator, index 1 a comma, and index 2, the
  // last, " and ".
  for (std::size_t i = 0; i < found.size(); ++i)
    items += std::string(i == 0                  ? ""
                         : i + 1 == found.size() ? " and "
                                                 : ", ") +
             "\"" + str(found[i].item->getName()) + "\" (in " + menutext::levelText(found[i].path) +
             ")";
  refusal = str(aform("the command-line option \"%s\" is the option of %zu items: %s; it does "
                      "not tell which one it answers. Give the answer in a case (--Default FILE, "
                      "or standard input) as \"set NAME = ANSWER\" in the item's submenu",
                      word.c_str(), found.size(), items.c_str()));
  return nullptr;
}
