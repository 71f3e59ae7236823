// MenuSub: a submenu node, leading from its level to the level it opens.
#pragma once
#include "menu/MenuSystem/MenuItemBase.h"

class MenuLists;

class MenuSub : public MenuItemBase {
public:
  MenuSub(const String& name, const String& help, char hotKey, MenuLists* sublevel);
  // Defined in the source file, where MenuLists is a complete type.
  ~MenuSub() override;

  MenuItemBase* getItemPtr(const String& cmd, char key, bool descend) override;
  using MenuItemBase::helpCommand;
  using MenuItemBase::print4awk;
  using MenuItemBase::printCommandList;
  using MenuItemBase::prompt;
  void prompt(MenuInput& in) override;
  void promptQuestion() override;
  void helpCommand(std::ostream& os) override;
  void printCommandList(std::ostream& os, bool recurse) override;
  void print4awk(std::ostream& os) override;
  void search4multipleAnswers(MenuAnswerTable& table) override;
  const char* getInfo() const override { return "MenuSub"; }
  MenuSub* cast2MenuSub() override { return this; }

  MenuItemBase* getFirstItem() const;
  // The const_cast lets a const node hand out its sublevel for changing, so the node's constness
  // does not reach the level below.
  MenuLists* getSubLevel() const { return const_cast<MenuLists*>(sublevel_.getPtr()); }

private:
  // May be unset: the methods test it with ok() or go through getFirstItem, where an unset
  // sublevel looks like an empty one.
  Handle<MenuLists> sublevel_;
};
