// MenuField: a menu item, a named question with its answer (possibly several
// alternatives), default answer, validity string, command-line option and callback.
#pragma once
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuItemBase.h"

class MenuField : public MenuItemBase {
public:
  MenuField(const String& name, const String& command, const String& help,
            const String& defaultAnswer, const String& validity, char hotKey, char commandKey,
            MenuCallBack* callback);

  using MenuItemBase::helpCommand;
  using MenuItemBase::print4awk;
  using MenuItemBase::printCommandList;
  using MenuItemBase::prompt;
  void prompt(MenuInput& in) override;
  void promptQuestion() override;
  void helpCommand(std::ostream& os) override;
  void printCommandList(std::ostream& os, bool recurse) override;
  void print4awk(std::ostream& os) override;
  String get() override;
  void set(const String& answer) override;
  void setAnswer(const String& answer) override;
  void search4multipleAnswers(MenuAnswerTable& table) override;
  void issueCallback() override;
  String getDefaultAnswer() override { return default_answer_; }
  String getValidAnswer() override { return validity_; }
  const char* getInfo() const override { return "MenuField"; }
  MenuField* cast2MenuField() override { return this; }

  bool validityCheck(const String& answer);
  bool checkStrings(const String& answer) {
    (void)answer;
    return true;
  }

  // Marks the item as one whose answer is a number of the kind its validity string names ("I"
  // a whole number, "R" a real number; any other validity is reported), read whole by
  // MenuSystem::getNumber: the check of the answers reads every alternative of it so.
  void readAsNumber();
  // Whether the item is marked so, and whether its number is a whole one.
  bool readsNumber() const { return reads_number_; }
  bool readsWholeNumber() const;

  MenuAnswer& getAnswer() { return answer_; }
  // The hook that receives the answers the item takes (not owned; null for none).
  void setCallback(MenuCallBack* callback) { callback_ = callback; }
  const String& getCommand() const { return command_; }
  char getCommandKey() const { return command_key_; }

private:
  MenuAnswer answer_;
  String default_answer_;
  String validity_;
  String command_;
  char command_key_;
  MenuCallBack* callback_; // not owned
  bool reads_number_ = false;
};
