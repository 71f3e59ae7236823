/*
 * Passes the menu dialogue on to the MenuSystem in menu_ and turns a chain of menu items into
 * answer lines. While menu_ is null, the stream and sequential dialogues do nothing and the first
 * item is null.
 */
#include "menu/MenuSystem/PromptBase.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuSystem.h"

void PromptBase::prompt(MenuSystem*) {
  warningFP("PromptBase:: prompt", "This function has no meaning for this baseclass.");
}

void PromptBase::promptStream(MenuInput& in) {
  if (menu_)
    menu_->promptStream(in);
}

void PromptBase::promptStream(Is is) {
  MenuIsInput in(is);
  promptStream(in);
}

void PromptBase::promptSequential() {
  if (menu_)
    menu_->promptSequential();
}

MenuItemBase* PromptBase::getFirstItemPtr() {
  return menu_ ? menu_->getFirstItem() : nullptr;
}

void PromptBase::traverseMenuAnswers(MenuItemBase* first, StringList& lines, int& size) {
  for (MenuItemBase* n = first; n; n = n->getNextItem()) {
    if (MenuField* f = n->cast2MenuField()) {
      String line = aform("%s = %s", f->getName().c_str(), f->getAnswer().getText().c_str());
      lines.insert(line);
      // Adds to size without resetting it, so the caller chooses the start value; the line "n =
      // 12" adds 6.
      size += static_cast<int>(line.size());
    } else if (MenuSub* s = n->cast2MenuSub()) {
      MenuItemBase* sf = s->getFirstItem();
      if (!sf)
        return;
      traverseMenuAnswers(sf, lines, size);
    }
  }
}
