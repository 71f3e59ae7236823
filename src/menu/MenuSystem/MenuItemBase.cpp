/*
 * Links menu nodes into a chain through next_ and finds a node in it by name or hot key. findItem
 * first looks for the complete name with findExact, then falls back on the virtual getItemPtr,
 * which by default runs searchChain and so accepts part of a name. The default versions of the
 * optional operations only report an error naming the class, and the Is and Os forms adapt their
 * stream and call the virtual ones.
 */
#include "menu/MenuSystem/MenuItemBase.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSub.h"

#include <ostream>
#include <vector>

#include "bt/Errors.h"
#include "menu/MenuSystem/MenuText.h"

int MENULEVEL = 1;

MenuItemBase::MenuItemBase(const String& name, const String& description, char hotKey)
    : name_(name), description_(description), hot_key_(hotKey) {}

// Reached when a node is passed by value, for example. The chain link and the disable conditions
// are not copied.
MenuItemBase::MenuItemBase(const MenuItemBase& other)
    : HandleId(), name_(other.name_), description_(other.description_), hot_key_(other.hot_key_) {
  fatalerrorFP("MenuItemBase::copy-constructor",
               "Not impl. Perhaps you have forgotten a * or & in the argument list\n"
               "to some function?");
}

MenuItemBase::~MenuItemBase() = default;

bool MenuItemBase::addItem(MenuItemBase* n) {
  // n must take hold of the rest of the chain before next_ is rebound, or the followers would be
  // lost: adding B to A in A, C gives A, B, C. Any earlier followers of n are dropped, and n must
  // not be null.
  n->next_ = next_;
  next_.rebind(n);
  return true;
}

void MenuItemBase::addDisableInfo(MenuDisableInfo* info) {
  disable_list_.push_back(Handle_MenuDisableInfo(info));
}

bool MenuItemBase::ambigousCommand(const String& cmd, char key) {
  for (MenuItemBase* n = this; n; n = n->next_.getPtr()) {
    // searchChain calls this on the node after its match, so the match is not compared with
    // itself; one further hit is enough.
    if (n->hot_key_ == key || menutext::contains(menutext::str(n->name_), menutext::str(cmd))) {
      warningFP("MenuItemBase::ambigousCommand",
                "Command \"%s\" is ambigous, it matches f.ex. \"%s\"    \n"
                "read the menu again (type help) and look for ambigous commands",
                cmd.c_str(), n->name_.c_str());
      return true;
    }
  }
  return false;
}

MenuItemBase* MenuItemBase::searchChain(const String& cmd, char key, bool descend) {
  // A hot key match returns at once, without the check for ambiguity; '\0' stands for no key
  // given.
  if (key != '\0' && key == hot_key_)
    return this;
  if (menutext::contains(menutext::str(name_), menutext::str(cmd))) {
    // With "time step" and "time end" in the chain, "time" matches both and yields null, while
    // "step" finds the first with a warning.
    if (next_.ok() && next_->ambigousCommand(cmd, key)) {
      menutext::out() << "Ambigous command :\"" << name_.c_str() << "\"";
      return nullptr;
    }
    if (!(name_ == cmd))
      warningFP("MenuItemBase::getItemPtr",
                "Your command \"%s\" on file matches the defined command \"%s\".\n"
                "However, It is recommended to use the complete command to\n"
                "avoid potential problems.",
                cmd.c_str(), name_.c_str());
    return this;
  }
  // Goes through the virtual getItemPtr and not searchChain, so that a following node of a derived
  // class can search in its own way.
  return next_.ok() ? next_->getItemPtr(cmd, key, descend) : nullptr;
}

MenuItemBase* MenuItemBase::findExact(const String& cmd, bool descend, std::vector<String>* path) {
  // Submenus are only collected during the walk, so a name on this level wins over the same name
  // further down.
  std::vector<MenuSub*> subs;
  for (MenuItemBase* n = this; n; n = n->getNextItem()) {
    if (n->name_ == cmd)
      return n;
    if (MenuSub* s = n->cast2MenuSub())
      subs.push_back(s);
  }
  if (descend)
    for (auto s = subs.rbegin(); s != subs.rend(); ++s)
      if (MenuItemBase* f = (*s)->getFirstItem()) {
        if (path)
          path->push_back((*s)->getName());
        if (MenuItemBase* r = f->findExact(cmd, true, path))
          return r;
        // Removes the submenu that led nowhere, so that on success path holds just the submenus on
        // the way to the node.
        if (path)
          path->pop_back();
      }
  return nullptr;
}

// A complete name is never ambiguous, even when it is part of longer names elsewhere.
MenuItemBase* MenuItemBase::findItem(const String& cmd, char key, bool descend) {
  if (MenuItemBase* r = findExact(cmd, descend))
    return r;
  return getItemPtr(cmd, key, descend);
}

MenuItemBase* MenuItemBase::getItemPtr(const String& cmd, char key, bool descend) {
  return searchChain(cmd, key, descend);
}

void MenuItemBase::prompt(MenuInput&) {
  errorFP("MenuItemBase::prompt", "Not impl. for class %s", getInfo());
}

String MenuItemBase::get() {
  errorFP("MenuItemBase:: get", "Not impl. for class %s", getInfo());
  return String();
}

void MenuItemBase::set(const String&) {
  errorFP("MenuItemBase:: set", "Not impl. for class %s", getInfo());
}

void MenuItemBase::setAnswer(const String&) {
  errorFP("MenuItemBase:: setAnswer", "Not impl. for class %s", getInfo());
}

void MenuItemBase::issueCallback() {
  errorFP("MenuItemBase::issueCallback", "Not impl. for class %s", getInfo());
}

String MenuItemBase::getDefaultAnswer() {
  errorFP("MenuItemBase:: getDefaultAnswer", "Not impl. for class %s", getInfo());
  return String();
}

String MenuItemBase::getValidAnswer() {
  errorFP("MenuItemBase:: getValidAnswer", "Not impl. for class %s", getInfo());
  return String();
}

void MenuItemBase::prompt(Is is) {
  MenuIsInput in(is);
  prompt(in);
}

void MenuItemBase::helpCommand(Os os) {
  // The lambda passes a std::ostream, which selects the virtual overload and not this one again.
  writeToOs(os, [&](std::ostream& o) { helpCommand(o); });
}

void MenuItemBase::printCommandList(Os os, bool recurse) {
  writeToOs(os, [&](std::ostream& o) { printCommandList(o, recurse); });
}

void MenuItemBase::print4awk(Os os) {
  writeToOs(os, [&](std::ostream& o) { print4awk(o); });
}
