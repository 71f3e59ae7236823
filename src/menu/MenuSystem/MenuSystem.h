// MenuSystem: the configuration menu of a didivutor, a tree of menu levels that define
// functions fill (addItem, addSubMenu, makeSubMenuHeader), the dialogue answers and scan
// functions read (get); also the multiple-run loop over multiple answers, the options
// read directly from the command line and the ".menutree" dump written at the end.
#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuField.h"
#include "menu/MenuSystem/MenuLists.h"
#include "menu/MenuSystem/MenuSub.h"

class SimCase;
class PromptBase;
class MenuInput;

class MenuSystem : public HandleId {
public:
  MenuSystem();
  ~MenuSystem() override;
  MenuSystem(const MenuSystem&) = delete;
  MenuSystem& operator=(const MenuSystem&) = delete;

  // Set-up.
  void init(const String& description, const String& prompt);
  bool ok() const { return initialised_; }
  bool empty() const { return top()->empty(); }
  MenuLists* getMenuListsPtr() const { return top(); }
  MenuItemBase* getFirstItem() const { return top()->getFirstItem(); }
  const String& getDescription() const { return top()->getDescription(); }

  void setCommandPrefix(const String& p);
  String getCommandPrefix() const;
  void unsetCommandPrefix() { prefix_ = String(); }

  void setAboutImage(const String& s) { about_image_ = s; }
  void setAboutText(const String& s) { about_text_ = s; }
  void setAboutGeometry(int width, int height) {
    about_width_ = width;
    about_height_ = height;
  }
  const String& getAboutImage() const { return about_image_; }
  const String& getAboutText() const { return about_text_; }
  int getAboutWidth() const { return about_width_; }
  int getAboutHeight() const { return about_height_; }

  // Adding items and submenus.
  MenuField* addItem(int level, const String& name, const String& command, const String& help,
                     const String& defaultAnswer, const String& validity, char hotKey,
                     char commandKey, MenuCallBack* callback);
  MenuField* addItem(int level, const String& name, const String& command, const String& help,
                     const String& defaultAnswer, const String& validity,
                     MenuCallBack* callback = nullptr);
  MenuField* addItem(int level, const String& name, const String& help,
                     const String& defaultAnswer);
  bool addSubMenu(int level, const String& prompt, const String& name, const String& help,
                  char hotKey = '.');
  bool addSubMenu(MenuSystem* other);
  static void makeSubMenuHeader(MenuSystem& menu, const String& help, const String& name,
                                int& level, char hotKey);
  bool levelCheck(int level) const;

  // Reading answers.
  String get(const String& name);
  void set(const String& name, const String& answer);
  // The answer of an item that takes a number, read whole (menunumber::read): one whole number,
  // one real number, blanks around it. False after a report naming the item and what was
  // found; value unchanged.
  bool getNumber(const String& name, int& value);
  bool getNumber(const String& name, double& value);
  // The answers of the items marked as read as numbers (MenuField::readAsNumber), every
  // alternative of a multiple answer, read as getNumber reads them: the number of items refused,
  // each reported once at where after prefix.
  int checkNumbers(const char* where, const String& prefix);
  void forceAnswer(const String& line);
  StringList answers;

  // Dialogue.
  void prompt();
  // The errors reported while prompt() read the answers (a submenu or file that was not found,
  // an answer refused, ...), summed over the prompts of this menu.
  int getAnswerErrors() const { return answer_errors_; }
  void promptSequential();
  // Whether the answers of the last prompt were typed at a terminal (the console input is one).
  bool answersTypedAtTerminal() const { return typed_; }
  // Refuses, with a fatal error that lists the options there are, a command-line option that
  // neither start-up, the menu (its input sources, answer files, items and the options read so
  // far) nor the library later in a run reads, an option that takes a value given without one
  // (the last word, or followed by another option), and a word that is neither an option nor
  // the value of one (a case file named there is not read). Call it after the menu is defined.
  void refuseUnknownOptions();
  // Ends the run (exit status 1, after one line that counts them) when errors were reported
  // since errorsBefore and the answers were not typed at a terminal: answers from a case file or
  // a pipe that had errors do not run, and nothing of the run's work is written.
  void stopOnAnswerErrors(int errorsBefore);
  // The same for answerErrors reported errors of the answers and refusedValues values the
  // program refused (reported too): refused values stop the run whoever typed them.
  void stopOnAnswerErrors(int answerErrors, int refusedValues);
  // "the run is stopped before its work", or in a later realization of the multiple answers
  // which realization stops and that the files of the ones before it stand.
  std::string stoppedBeforeWork() const;
  // A check of the values of realization k of n of the multiple answers (their answers are the
  // current ones), returning how many it refused (each reported): it runs for every realization
  // after the first before the first runs, and the run stops when any is refused.
  void setRealizationCheck(std::function<int(int k, int n)> check) {
    realization_check_ = std::move(check);
  }
  // Finds the multiple answers of the loop and runs the realization check over realizations 2
  // to n, once in a run of multipleLoop; returns how many values it refused (each reported),
  // answers of more combinations than a loop takes counting as one. A case calls it in its adm
  // before it makes anything, so that a run refused in a later realization makes and writes
  // nothing; multipleLoop calls it after adm when the case did not.
  int checkLaterRealizations();
  // Runs setUp with the answers of each realization 2 to n of the multiple answers in force (after
  // checkLaterRealizations), then brings back those of realization 1: a case makes the set-up of
  // every realization before it writes anything. A stop in it names the realization and that
  // nothing of the run is written (stoppedBeforeWork, the closing line).
  void setUpLaterRealizations(const std::function<void()>& setUp);
  // Whether setUpLaterRealizations is under way.
  bool settingUpLaterRealization() const { return setting_up_ > 0; }
  void initParallelPrompt(PromptBase& p);
  void forget();
  // The dialogue of the top level on the given input (the command language); the input is read
  // whole: lines left after the dialogue ended are an answer error unless typed at a terminal.
  void promptStream(MenuInput& in);
  void promptStream(Is is);

  // Multiple answers and the multiple-run loop.
  void search4multipleAnswers(MenuAnswerTable& table);
  void writeHeadings4multipleAnswers(StringList& list) const { table_.collectCommands(list); }
  void writeResults4multipleAnswers(StringList& list) const { table_.collectCurrentAnswers(list); }
  void writeExtendedResults4multipleAnswers(MultipleReporter& rep, int flag) const {
    table_.writeExtendedResults(rep, flag);
  }
  bool insideMultipleLoop() const { return inside_loop_; }
  int getMultipleLoopLimit() const { return loop_limit_; }
  int getMultipleLoopIndex() const { return loop_index_; }
  // The case name of realization k of the multiple answers (NAME_m01, NAME_m02, ...: its dataset,
  // NAME_mNN.dat and NAME_mNN.ml); the case name itself in a run of one realization. The number
  // of realizations is known once checkLaterRealizations has run.
  String realizationCaseName(int k) const;
  // The case names of every realization, the first's first (one name in a run of one).
  std::vector<String> realizationCaseNames() const;
  const MenuAnswerTable& getAnswerTable() const { return table_; }
  void multipleLoop(SimCase& sc);

  // Conditional disabling: target is disabled while item's answer equals value.
  bool disableIfEqual(const String& item, const String& value, const String& target);

  // Options read directly from the command line, recorded for the dump. A number is read whole
  // (menunumber::read): a value refused is reported, and value gets the default.
  bool initFromCommandLineArg(const char* option, String& value, const char* defaultValue,
                              const char* help = nullptr, const char* validity = nullptr);
  bool initFromCommandLineArg(const char* option, double& value, double defaultValue,
                              const char* help = nullptr, const char* validity = nullptr);
  bool initFromCommandLineArg(const char* option, int& value, int defaultValue,
                              const char* help = nullptr, const char* validity = nullptr);
  bool initFromCommandLineArg(const char* option, bool& value, bool defaultValue,
                              const char* help = nullptr, const char* validity = nullptr);
  const String& getSaveInputFile() const { return save_input_; }

  // The ".menutree" records of the tree and the recorded options.
  void dumpMenuTree(std::ostream& os);
  void dumpMenuTree(Os os);
  // Writes ".menutree" (unless switched off or empty) and starts the answer tool when
  // "--saveinput" named a file; the destructor calls it.
  void finishRun();

private:
  MenuLists* top() const { return const_cast<MenuLists*>(levels_[1].getPtr()); }
  String fullName(const String& name) const;
  // The lines of the answers list, in order.
  std::vector<String*> answerLines();
  // Records an option (first use only) and returns its command-line value, if given.
  std::optional<std::string> recordAndRead(const char* option, const std::string& defaultText,
                                           const char* help, const char* validity,
                                           const char* kindValidity);
  void startAnswerScribe();
  // The work of finishRun, which stops it where memory cannot be had.
  void writeMenuTreeAndScribe();
  // Whether word is an option something reads, and whether the word after it is its value.
  bool knownOption(const std::string& word, bool& takesValue) const;

  Handle<PromptBase> prompter_;
  std::vector<Handle_MenuLists> levels_; // one-based, 1..10
  bool initialised_ = false;
  MenuAnswerTable table_;
  bool frozen_ = false;
  bool inside_loop_ = false;
  String prefix_;
  String save_input_;
  int loop_limit_ = 0;
  int loop_index_ = 0;
  int answer_errors_ = 0;
  bool typed_ = false; // the answers of the last prompt were typed at a terminal
  String about_image_;
  String about_text_;
  int about_width_ = 200;
  int about_height_ = 360;
  std::vector<std::string> options_, option_defaults_, option_helps_, option_validities_;
  bool finished_ = false;
  std::function<int(int, int)> realization_check_;
  bool realizations_checked_ = false; // checkLaterRealizations ran in this loop
  int setting_up_ = 0;                // the realization setUpLaterRealizations makes
};

using Handle_MenuSystem = Handle<MenuSystem>;

// The program's menu.
extern MenuSystem global_menu;

// "S/" followed by every name and a "/" after each.
String validationString(const char** names);
String validationString(const StringList& names);

// The argument that follows the first argument equal to option (the stored command line
// unless argc and argv are given); "getCommandLineArg: option \"...\" was not found" else.
String getCommandLineArg(const char* option, int argc = 0, const char** argv = nullptr);
