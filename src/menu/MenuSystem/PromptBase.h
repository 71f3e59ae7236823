// PromptBase: the hook through which a parallel program would run the menu dialogue;
// the single-process programs of this library only use its plain form.
#pragma once
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/String.h"

class MenuSystem;
class MenuItemBase;
class MenuInput;
class StringList;

class PromptBase : public HandleId {
public:
  PromptBase() = default;
  ~PromptBase() override = default;
  virtual void prompt(MenuSystem* menu);

  // The dialogue of the served menu's top level on the given input.
  void promptStream(MenuInput& in);
  void promptStream(Is is);
  void promptSequential();
  MenuItemBase* getFirstItemPtr();
  // "name = answer" of every item from first on (submenus first descended into),
  // each inserted at the front of lines; size receives the total length.
  static void traverseMenuAnswers(MenuItemBase* first, StringList& lines, int& size);

protected:
  MenuSystem* menu_ = nullptr; // not counted; set by a subclass
};
