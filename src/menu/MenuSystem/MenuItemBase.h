// MenuItemBase: one node of a menu level (an item or a submenu) with the search of a
// chain of nodes by name, hot key or command-line option. MenuCallBack is the hook an
// item calls with its answer; MenuDisableInfo one condition "target is disabled while
// this item's answer is value".
#pragma once
#include <iosfwd>
#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"

class MenuItemBase;
class MenuField;
class MenuSub;
class MenuAnswerTable;
class MenuInput;

// Depth printed in the dump lines; raised by one while a submenu's level is printed.
extern int MENULEVEL;

class MenuCallBack {
public:
  virtual ~MenuCallBack() = default;
  // Receives the item's current answer; a non-null result is printed.
  virtual const char* action(const String& answer) = 0;
};

class MenuDisableInfo : public virtual HandleId {
public:
  MenuDisableInfo(MenuItemBase* target, const String& value) : target_(target), value_(value) {}
  const String& getValue() const { return value_; }
  MenuItemBase* getMenuItem() const { return target_; }
  bool matches(const String& answer) const { return answer == value_; }

private:
  MenuItemBase* target_; // not counted: both items live in the same tree
  String value_;
};

using Handle_MenuItemBase = Handle<MenuItemBase>;
using Handle_MenuDisableInfo = Handle<MenuDisableInfo>;

class MenuItemBase : public virtual HandleId {
public:
  MenuItemBase(const String& name, const String& description, char hotKey);
  MenuItemBase(const MenuItemBase&); // fatal: nodes are never copied
  MenuItemBase& operator=(const MenuItemBase&) = delete;
  ~MenuItemBase() override;

  virtual bool ambigousCommand(const String& cmd, char key);
  // The search every caller uses: a node whose name is exactly cmd wins (in the order of the search
  // below, without reports); otherwise the search by part of a name, hot key and sublevels.
  MenuItemBase* findItem(const String& cmd, char key, bool descend);
  // The node named exactly cmd: this chain first, then the sublevels from the last submenu back.
  // With path given, the names of the submenus entered to reach it are appended to it.
  MenuItemBase* findExact(const String& cmd, bool descend, std::vector<String>* path = nullptr);
  virtual MenuItemBase* getItemPtr(const String& cmd, char key, bool descend);
  virtual void prompt(MenuInput& in);
  virtual void promptQuestion() = 0;
  virtual void helpCommand(std::ostream& os) = 0;
  virtual void printCommandList(std::ostream& os, bool recurse) = 0;
  virtual void print4awk(std::ostream& os) = 0;
  // The same on the library's streams (thin forms over the ones above).
  void prompt(Is is);
  void helpCommand(Os os);
  void printCommandList(Os os, bool recurse);
  void print4awk(Os os);
  virtual String get();
  virtual void set(const String& answer);
  virtual void setAnswer(const String& answer);
  virtual void search4multipleAnswers(MenuAnswerTable& table) = 0;
  virtual void issueCallback();
  virtual String getDefaultAnswer();
  virtual String getValidAnswer();
  virtual const char* getInfo() const { return "MenuItemBase"; }
  virtual MenuSub* cast2MenuSub() { return nullptr; }
  virtual MenuField* cast2MenuField() { return nullptr; }

  // Inserts n directly after this node.
  bool addItem(MenuItemBase* n);
  MenuItemBase* getNextItem() const { return const_cast<MenuItemBase*>(next_.getPtr()); }
  const String& getName() const { return name_; }
  const String& getDescription() const { return description_; }
  char getHotKey() const { return hot_key_; }

  void markPrompt() { prompt_mark_ = 1; }
  int getPromptMark() const { return prompt_mark_; }
  int getDisableCount() const { return disable_count_; }
  void changeDisableCount(int delta) { disable_count_ += delta; }
  void addDisableInfo(MenuDisableInfo* info);

protected:
  // The search of steps 1 to 3 over this node and the rest of its chain.
  MenuItemBase* searchChain(const String& cmd, char key, bool descend);

  String name_;
  String description_;
  char hot_key_;
  Handle_MenuItemBase next_;
  int prompt_mark_ = 0;
  int disable_count_ = 0;
  std::vector<Handle_MenuDisableInfo> disable_list_;
};
