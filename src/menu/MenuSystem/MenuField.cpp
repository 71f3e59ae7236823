/*
 * Keeps one menu question with its answer, prints it and hands the answer to a callback. Answer
 * text goes into answer_, which expands it into alternatives, while default_answer_ holds the text
 * used when nothing is entered. An accepted answer also becomes the new default in promptQuestion
 * and setAnswer, but not in set, which instead updates the disable counts of other items.
 * Prompting, listing and the search for multiple answers handle this item and then pass the call
 * on through next_.
 */
#include "menu/MenuSystem/MenuField.h"

#include <istream>
#include <ostream>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuText.h"

MenuField::MenuField(const String& name, const String& command, const String& help,
                     const String& defaultAnswer, const String& validity, char hotKey,
                     char commandKey, MenuCallBack* callback)
    : MenuItemBase(name, help, hotKey), answer_(name), default_answer_(defaultAnswer),
      validity_(validity), command_(command), command_key_(commandKey), callback_(callback) {
  // answer_ is built with the item's name only; this assignment expands the default text, so "{1 &
  // 2}" gives two alternatives with the first one current.
  answer_ = defaultAnswer;
}

void MenuField::prompt(MenuInput&) {
  errorFP("MenuField::prompt",
          "This function should never be called, the error is probably due          \n"
          "to an ambigous sub-menu hot-key - check the menu (type help)          \n"
          "and alter the code, or avoid using the ambigous hot-key");
}

void MenuField::promptQuestion() {
  std::ostream& o = menutext::out();
  o << "\nmenu input> " << name_.c_str() << " (" << validity_.c_str() << ")  ["
    << default_answer_.c_str() << "] : ";
  o.flush();
  // One line of the console, read as the dialogue reads its lines (up to the longest command
  // line); a longer one ends the reading of the console for the questions after it too.
  std::string line;
  // The reader lives for this one question, so its cut-off mark is lost afterwards; the failbit on
  // the shared stream carries the stop to later questions.
  MenuStreamInput console(menutext::in(), true);
  if (!console.getline(line) && console.cutOff())
    menutext::in().setstate(std::ios::failbit);
  line = menutext::strip(line);
  o << "\n answer is \"" << line << "\"";
  if (line.empty()) {
    answer_ = default_answer_;
    o << " (read default answer)\n";
  } else {
    answer_ = menutext::S(line);
    // Read back from answer_ and not from line: a refused text leaves the old answer in place, and
    // the default must match what is held.
    default_answer_ = answer_.getText();
  }
  o.flush();
  if (next_.ok())
    next_->promptQuestion();
}

void MenuField::helpCommand(std::ostream& os) {
  os << oform("\n menu item:           %s", name_.c_str());
  os << oform("\n example:             set %s = %s", name_.c_str(), default_answer_.c_str());
  os << oform("\n command line option: %s", command_.c_str());
  if (hot_key_ != '.')
    os << oform("\n hot key:             set %c", hot_key_);
  os << oform("\n description:         %s", description_.c_str());
  os << oform("\n valid answer:        ");
  std::string v = menutext::str(validity_);
  if (!v.empty() && v[0] == 'S') {
    os << "String";
    // The text is shown from the first '/' on, so "S/on/off" prints "/on/off".
    if (v.find('/') != std::string::npos)
      os << ", alternatives: " << v.substr(v.find('/')) << "\n";
  } else if (!v.empty() && v[0] == 'R') {
    os << "real number";
  } else if (!v.empty() && v[0] == 'I') {
    os << "integer";
  }
}

void MenuField::printCommandList(std::ostream& os, bool recurse) {
  if (hot_key_ != '.')
    os << oform("\nset %-20s {%c} = %-20s", name_.c_str(), hot_key_, default_answer_.c_str());
  else
    os << oform("\nset %-20s     = %-20s", name_.c_str(), default_answer_.c_str());
  os.flush();
  if (next_.ok())
    next_->printCommandList(os, recurse);
}

void MenuField::print4awk(std::ostream& os) {
  os << "\n item:@" << MENULEVEL << "@" << name_.c_str() << "@" << hot_key_ << "@--"
     << command_.c_str() << "@-" << command_key_ << "@" << description_.c_str() << "@"
     << validity_.c_str() << "@" << default_answer_.c_str() << "@" << prompt_mark_;
  if (next_.ok())
    next_->print4awk(os);
  os.flush();
}

String MenuField::get() {
  return answer_.get();
}

void MenuField::set(const String& answer) {
  // Taken before the answer is replaced, because the loop needs the old value to undo its
  // conditions. With a condition on "ON", going from "ON" to "OFF" changes the target's count by
  // -1, and setting "ON" over "ON" by -1 + 1 = 0.
  String current = answer_.get();
  for (const Handle_MenuDisableInfo& d : disable_list_) {
    if (d->matches(current))
      d->getMenuItem()->changeDisableCount(-1);
    if (d->matches(answer))
      d->getMenuItem()->changeDisableCount(+1);
  }
  answer_ = answer;
}

void MenuField::setAnswer(const String& answer) {
  if (!answer.empty()) {
    if (!answer_.assign(answer))
      return; // refused (reported): the item keeps its answer
    // The check sees the first alternative only and its result is not used: a failure is reported,
    // but the answer stays.
    validityCheck(answer_.getAnswer(1));
    default_answer_ = answer;
  } else {
    answer_ = default_answer_;
    validityCheck(answer_.getAnswer(1));
  }
}

bool MenuField::validityCheck(const String& answer) {
  std::string v = menutext::str(validity_);
  bool ok = true;
  // The first character decides; for I, R and an empty string the answer itself is not looked at.
  if (v.empty() || v[0] == 'I' || v[0] == 'R') {
    ok = true;
  } else if (v[0] == 'S') {
    ok = checkStrings(answer);
  } else {
    errorFP("MenuField:: validityCheck",
            "wrong validity string \"%s\" for menu item \"%s\".\n"
            "Only I, R or S are allowed as first character. Check the\n"
            "report on the menu system for more documentation.",
            validity_.c_str(), name_.c_str());
    ok = false;
  }
  if (!ok)
    warningFP("MenuField:: validityCheck", "answer \"%s\" is not valid", answer.c_str());
  return ok;
}

void MenuField::readAsNumber() {
  const std::string v = menutext::str(validity_);
  if (v.empty() || (v[0] != 'I' && v[0] != 'R')) {
    errorFP("MenuField::readAsNumber",
            "the menu item \"%s\" of validity \"%s\" is read as a number, but only the validity "
            "strings I and R name a number",
            name_.c_str(), validity_.c_str());
    return;
  }
  reads_number_ = true;
}

bool MenuField::readsWholeNumber() const {
  return reads_number_ && validity_.c_str() && validity_.c_str()[0] == 'I';
}

void MenuField::issueCallback() {
  if (!callback_)
    return;
  // The callback takes one value, so an answer such as "{1 & 2}" is reported and not passed on.
  if (answer_.getNoAnswers() > 1) {
    errorFP("MenuField::issueCallback", "Multiple answer string =\"%s\", cannot perform callback",
            answer_.getText().c_str());
    return;
  }
  const char* r = callback_->action(answer_.get());
  if (r)
    menutext::out() << "MenuCallBack.action returned \"" << r << "\"\n";
}

void MenuField::search4multipleAnswers(MenuAnswerTable& table) {
  // The table keeps the address of answer_, so this item must live as long as the table uses it.
  if (answer_.getNoAnswers() > 1)
    table.append(answer_);
  if (next_.ok())
    next_->search4multipleAnswers(table);
}
