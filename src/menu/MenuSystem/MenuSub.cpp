/*
 * Makes a submenu act as one item in its level's chain while passing work on to the level it
 * opens. Printing, questions and the search for multiple answers go down into the sublevel first
 * and then on to the next item, so the calls themselves carry the walk along the chain. MENULEVEL
 * is a shared depth counter, raised and lowered around each printed descent. Lookup, prompting and
 * the multiple-answer search report a submenu without items instead of entering it.
 */
#include "menu/MenuSystem/MenuSub.h"

#include <ostream>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/MenuLists.h"
#include "menu/MenuSystem/MenuText.h"

namespace {

// The empty-submenu text with the given number of blanks before each line break.
std::string emptySubmenuText(int blanks) {
  const char* lines[] = {"Submenu \"%s\" is empty. This may be confusing when using",
                         "the menu. Check this submenu iteractively and",
                         "examine the corresponding define-functions (you have",
                         "probably defined several submenus without menu items", "in between)."};
  std::string t;
  // Only the first four of the five lines get padding and a line break, so the text ends at its
  // last word.
  for (int i = 0; i < 5; ++i) {
    t += lines[i];
    if (i < 4)
      t += std::string(blanks, ' ') + "\n";
  }
  return t;
}

void warnEmpty(const char* where, int blanks, const String& name) {
  // The text is split at its %s and the parts go in as arguments, so the format given to warningFP
  // stays a fixed literal.
  std::string fmt = emptySubmenuText(blanks);
  std::string pre = fmt.substr(0, fmt.find("%s"));
  std::string post = fmt.substr(fmt.find("%s") + 2);
  warningFP(where, "%s%s%s", pre.c_str(), name.c_str(), post.c_str());
}

} // namespace

MenuSub::MenuSub(const String& name, const String& help, char hotKey, MenuLists* sublevel)
    : MenuItemBase(name, help, hotKey), sublevel_(sublevel) {}

MenuSub::~MenuSub() = default;

MenuItemBase* MenuSub::getFirstItem() const {
  return sublevel_.ok() ? sublevel_->getFirstItem() : nullptr;
}

MenuItemBase* MenuSub::getItemPtr(const String& cmd, char key, bool descend) {
  // The sublevel is tried only when searchChain finds nothing and descend is set, so a match from
  // searchChain takes precedence over one below this submenu.
  MenuItemBase* r = searchChain(cmd, key, descend);
  if (r || !descend)
    return r;
  MenuItemBase* f = getFirstItem();
  if (!f) {
    warnEmpty("MenuSub::getItemPtr", 20, name_);
    return nullptr;
  }
  return f->getItemPtr(cmd, key, descend);
}

void MenuSub::prompt(MenuInput& in) {
  if (!getFirstItem()) {
    warnEmpty("MenuSub::prompt", 15, name_);
    return;
  }
  sublevel_->prompt(in);
}

void MenuSub::promptQuestion() {
  if (sublevel_.ok())
    sublevel_->promptQuestion();
  if (next_.ok())
    next_->promptQuestion();
}

void MenuSub::helpCommand(std::ostream& os) {
  os << oform("\n command:       sub %s", name_.c_str());
  if (hot_key_ != '.')
    os << oform("\n hot key:       sub %c", hot_key_);
  os << oform("\n info:          %s", description_.c_str());
}

void MenuSub::printCommandList(std::ostream& os, bool recurse) {
  if (hot_key_ != '.')
    os << oform("\nsub %-20s {%c} : %-20s", name_.c_str(), hot_key_, description_.c_str());
  else
    os << oform("\nsub %-20s     : %-20s", name_.c_str(), description_.c_str());
  if (recurse && sublevel_.ok()) {
    ++MENULEVEL;
    sublevel_->printCommandList(os, recurse);
    --MENULEVEL;
  }
  os.flush();
  if (next_.ok())
    next_->printCommandList(os, recurse);
}

void MenuSub::print4awk(std::ostream& os) {
  os << "\n submenu:@" << MENULEVEL << "@" << name_.c_str() << "@" << hot_key_ << "@"
     << description_.c_str() << "@" << prompt_mark_;
  if (sublevel_.ok()) {
    // The counter must be back at its old value before next_ is visited: a submenu written at
    // level 1 has its items written at 2 and its successor at 1 again.
    ++MENULEVEL;
    sublevel_->print4awk(os);
    --MENULEVEL;
  }
  if (next_.ok())
    next_->print4awk(os);
  os.flush();
}

void MenuSub::search4multipleAnswers(MenuAnswerTable& table) {
  MenuItemBase* f = getFirstItem();
  if (!f) {
    errorFP("MenuSub::search4multipleAnswers",
            "An empty submenu \"%s\" is detected. Maybe you have defined              \n"
            "several submenus without menu items in between (this may              \n"
            "happen if MenuSystem::makeSubMenuHeader is called twice, f.ex.              \n"
            "explicitly and implicitly by a base-class' define function,              \n"
            "without menu items in between). Check the menu (interactively)              \n"
            "and then the corresponding define-functions.",
            name_.c_str());
  } else {
    f->search4multipleAnswers(table);
  }
  // An empty submenu does not end the search; the rest of the chain is still visited.
  if (next_.ok())
    next_->search4multipleAnswers(table);
}
