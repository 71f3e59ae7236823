// MenuLists: one level of a menu, an ordered chain of items and submenus, and the
// dialogue of that level: the command language (help, file, quit, continue, ok, log,
// set, sub) read from the console or a file, answers from the command line, and the
// question-and-answer mode; plus the level's help, command list and dump.
#pragma once
#include <iosfwd>
#include <string>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "menu/MenuSystem/MenuItemBase.h"

class MenuField;
class MenuInput;
class MenuAnswerTable;

enum InputSource {
  IS_GRAPHICS = 0,     // withdrawn graphical dialogue
  IS_STREAM = 1,       // the command language from a stream (default)
  IS_COMMAND_LINE = 2, // only the answers on the command line
  IS_QUESTIONS = 3,    // every item asked in turn
  IS_TCLTK = 4,        // graphical menu, not available
  IS_MFC = 5           // graphical tree menu, not available
};

class MenuLists : public virtual HandleId {
public:
  MenuLists();
  MenuLists(const String& description, const String& prompt);
  ~MenuLists() override;
  virtual const char* getInfo() const { return "MenuLists"; }

  // Input source from the program's arguments (the stored ones, or those given).
  void initCommandLine();
  void initCommandLine(int argc, const char* const* argv);

  void setInputSource(InputSource s) { source_ = s; }
  InputSource getInputSource() const { return source_; }
  const String& getDescription() const { return description_; }
  const String& getPrompt() const { return prompt_; }
  void setDescription(const String& description, const String& prompt);

  bool ok() const { return first_.ok(); }
  bool empty() const { return !ok(); }

  MenuField* addItem(const String& name, const String& command, const String& help,
                     const String& defaultAnswer, const String& validity, char hotKey,
                     char commandKey, MenuCallBack* callback);
  bool addSubMenu(const String& name, const String& help, char hotKey, MenuLists* sublevel);
  bool addSubMenu(MenuLists* l);
  void forget() { first_active_.detach(); }

  MenuItemBase* getFirstItem() const { return const_cast<MenuItemBase*>(first_.getPtr()); }
  MenuItemBase* getFirstActiveItem() const {
    return const_cast<MenuItemBase*>(first_active_.getPtr());
  }
  MenuItemBase* getItemPtr(const String& cmd, char key, bool descend);

  String get(const String& name, bool descend);
  void set(const String& name, const String& answer, bool descend);

  void prompt(MenuInput& in);
  void prompt(Is is);
  void promptStream(MenuInput& in, bool top);
  // Whether the word is an option that chooses the input source of the answers (--iscl, ...).
  static bool isInputSourceOption(const std::string& word);
  void promptStream(Is is, bool top);
  void promptCommandLine();
  void promptCommandLine(int argc, const char* const* argv);
  void promptQuestion();
  void help(const String& arg);
  void file(const char* name);
  void log(const String& name);
  void quit(MenuInput& in);
  void quit(Is is);
  void quitOk(MenuInput&) {}
  static bool check_Is_cin(const MenuInput& in);
  // Reads what is left of the input after a dialogue ended and reports, as one answer error, the
  // lines that would have done something (reading names the input: "the menu's answers", ...).
  static void refuseUnreadLines(MenuInput& in, const std::string& reading);
  static bool check_Is_cin(Is is);

  void printCommandList(std::ostream& os, bool recurse);
  void print4awk(std::ostream& os);
  void printCommandList(Os os, bool recurse);
  void print4awk(Os os);
  void search4multipleAnswers(MenuAnswerTable& table);

  // The answer log shared by all levels.
  static bool logOpen();
  static void closeLog();

private:
  void appendNode(MenuItemBase* n);
  // Whether an item or submenu of this name is in the tree of the running dialogue (this level
  // when none), and then the level it is in ("the top level", "sub A > sub B").
  bool levelOf(const std::string& name, std::string& level) const;
  // The command "set" with the rest of its line, and "sub" with a submenu name; checked answers
  // report every answer they do not use, else only an interactive top level reports.
  void setLine(const std::string& rest, bool checked, bool reportUnknown);
  void subLine(MenuInput& in, const std::string& name, bool checked, bool reportUnknown);
  // Reads a file of commands at this level; false when it is not read. A missing file is
  // reported and skipped from the file command, fatal when given on the command line.
  bool readCommandFile(const std::string& name, bool fromCommandLine);

  String description_;
  String prompt_;
  InputSource source_ = IS_STREAM;
  Handle_MenuItemBase first_;
  Handle_MenuItemBase last_;
  Handle_MenuItemBase first_active_;
};

using Handle_MenuLists = Handle<MenuLists>;
