/*
 * Builds the menu tree, takes its answers and hands them to the program. For each depth, levels_
 * holds the list now open for adding, and a new submenu puts a fresh list at the next depth. After
 * init and the definition of the items, prompt fills the answers, and get looks first in the
 * program's own answers list and then in the tree. Options read through initFromCommandLineArg are
 * recorded on the way, and finishRun writes them out with the tree. Once frozen_ is set, calls
 * that add items, prompt or forget leave the tree as it is.
 */
#include "menu/MenuSystem/MenuSystem.h"

#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "bt/WholeFile.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuNumber.h"
#include "menu/MenuSystem/MenuText.h"
#include "menu/MenuSystem/PromptBase.h"

using menutext::S;
using menutext::str;

MenuSystem global_menu;

// Slot 0 stays unused, so that a level number is its own index. Only level 1 gets a list here;
// deeper ones come with addSubMenu.
MenuSystem::MenuSystem()
    : prompter_(new PromptBase()), levels_(11), save_input_("NoSave"),
      about_image_("$QVR/etc/images/quvera-clogo-small.gif"), about_text_(getVersionInfo()) {
  levels_[1].rebind(new MenuLists());
}

MenuSystem::~MenuSystem() {
  // Does nothing when the exit handler has already finished the run.
  finishRun();
}

namespace {
// A function given to atexit takes no arguments, so it has to name the global menu itself.
void finishGlobalMenu() {
  global_menu.finishRun();
}
} // namespace

void MenuSystem::init(const String& description, const String& prompt) {
  // The global menu finishes its run before the static objects it uses are destroyed.
  if (this == &global_menu && !initialised_)
    std::atexit(finishGlobalMenu);
  about_text_ = getVersionInfo(); // the revision is chosen before start-up
  top()->initCommandLine();
  top()->setDescription(description, prompt);
  // The default NoSave doubles as the mark for saving nothing: writeMenuTreeAndScribe starts the
  // scribe for any other name.
  initFromCommandLineArg("--saveinput", save_input_, "NoSave",
                         "name of file in which menu settings are saved", "S");
  initialised_ = true;
}

void MenuSystem::setCommandPrefix(const String& p) {
  // The prefix carries its own trailing blank, so fullName is a plain joining: prefix "A" and name
  // "dt" give "A dt", and an empty prefix adds nothing.
  prefix_ = p.empty() ? String() : S(str(p) + " ");
}

String MenuSystem::getCommandPrefix() const {
  return S(menutext::strip(str(prefix_)));
}

String MenuSystem::fullName(const String& name) const {
  return S(str(prefix_) + str(name));
}

bool MenuSystem::levelCheck(int level) const {
  // Being in range is not enough: level 3 takes items only after a submenu added at level 2 has
  // put a list there.
  return level >= 1 && level <= 10 && levels_[level].ok();
}

MenuField* MenuSystem::addItem(int level, const String& name, const String& command,
                               const String& help, const String& defaultAnswer,
                               const String& validity, char hotKey, char commandKey,
                               MenuCallBack* callback) {
  if (frozen_)
    return nullptr;
  if (str(command).find(' ') != std::string::npos)
    errorFP("MenuSystem::addItem",
            "The command line option given, \"%s\", contains blank(s).            \n"
            "Use f.ex. underscore(s) instead.",
            command.c_str());
  if (!levelCheck(level)) {
    warningFP("MenuSystem::addItem", "Could not add item \"%s\" to Menu", name.c_str());
    return nullptr;
  }
  // The prefix is joined on here, so the tree holds full names and a later lookup must use
  // fullName too, as get and set do.
  return levels_[level]->addItem(fullName(name), command, help, defaultAnswer, validity, hotKey,
                                 commandKey, callback);
}

MenuField* MenuSystem::addItem(int level, const String& name, const String& command,
                               const String& help, const String& defaultAnswer,
                               const String& validity, MenuCallBack* callback) {
  return addItem(level, name, command, help, defaultAnswer, validity, '.', '.', callback);
}

MenuField* MenuSystem::addItem(int level, const String& name, const String& help,
                               const String& defaultAnswer) {
  // The command must be one word, so blanks in the name become underscores: "max iterations" is
  // given as --max_iterations.
  std::string command = str(name);
  for (char& c : command)
    if (c == ' ')
      c = '_';
  return addItem(level, name, S(command), help, defaultAnswer, String("S"), '.', '.', nullptr);
}

bool MenuSystem::addSubMenu(int level, const String& prompt, const String& name, const String& help,
                            char hotKey) {
  if (frozen_)
    return false;
  String full = fullName(name);
  if (level > 8 || level < 1) {
    warningFP("MenuSystem::addSubMenu", "Could not add submenu \"%s\" to Menu", name.c_str());
    return false;
  }
  MenuLists* sub = new MenuLists(help, prompt);
  // From here on, items added at the next level go into this list and no longer into that of an
  // earlier submenu at the same depth.
  levels_[level + 1].rebind(sub);
  if (!levelCheck(level))
    return false;
  return levels_[level]->addSubMenu(full, help, hotKey, sub);
}

bool MenuSystem::addSubMenu(MenuSystem* other) {
  if (frozen_)
    return false;
  MenuLists* l = other->top();
  return top()->addSubMenu(l->getPrompt(), l->getDescription(), ' ', l);
}

void MenuSystem::makeSubMenuHeader(MenuSystem& menu, const String& help, const String& name,
                                   int& level, char hotKey) {
  if (!menu.ok())
    fatalerrorFP("MenuSystem::makeSubMenuHeader",
                 "You have forgotten to call MenuSystem::init       \n"
                 "(e.g. global_menu.init in main, after initQuvera)");
  if (level > 10) {
    warningFP("MenuSystem::makeSubMenuHeader",
              "Menu level=%d is not recommended, it will be adjusted\nto level %d", level, 4);
    // level is a reference, so the caller's own variable changes and the items it adds next land
    // at the adjusted level.
    level = 4;
  }
  // The header for items at level n belongs one level up: level 3 hangs its submenu in level 2.
  // Items at level 1 go straight into the top list and need no header.
  if (level >= 2)
    menu.addSubMenu(level - 1, name, name, help, hotKey);
}

String MenuSystem::get(const String& name) {
  const String full = fullName(name);
  // The answers list goes before the tree. The first line NAME=ANSWER whose key equals the full
  // name settles the answer, and a line without '=' is passed over.
  for (String* line : answerLines()) {
    std::string l = str(*line);
    std::size_t eq = l.find('=');
    if (eq == std::string::npos)
      continue;
    std::string key = menutext::strip(l.substr(0, eq));
    // Tested before the names are compared, so a "set " prefix on a line reached here stops the
    // run even when another item was asked for.
    if (key.compare(0, 4, "set ") == 0)
      fatalerrorFP("MenuSystem::get",
                   "When setting menu answers with the aid of the answers list (StringList)\n"
                   "in the MenuSystem class, the command must not be prefixed by \"set\".\n"
                   "Here we have encountered \"%s\" which is illegal.\n"
                   "Check the functions where statements on the form\n"
                   "     menu.answers.append (aform(\"set ...\"))\n"
                   "appear, and remove the \"set\" prefix.",
                   key.c_str());
    if (key != str(full))
      continue;
    std::string value = menutext::strip(l.substr(eq + 1));
    if (value.find('{') != std::string::npos)
      errorFP("MenuSystem::get",
              "the answer for menu item \"%s\" given\n"
              "in the MenuSystem::answers list is illegal since it contains\n"
              "a '{' which indicates that it is a multiple answer. Do not use\n"
              "the StringList answers for multiple answers\n(here: \"%s\")",
              full.c_str(), value.c_str());
    return S(value);
  }
  // A multiple answer outside the loop would silently run only its first alternative.
  MenuItemBase* node = top()->ok() ? top()->getItemPtr(full, '\0', true) : nullptr;
  if (!node)
    return top()->get(full, true); // reports the missing item
  String result = node->get();
  MenuField* field = node->cast2MenuField();
  // Inside the loop a field may hold several alternatives, as one of them is realized at a time;
  // outside it no choice has been made. A '{' left in the text is refused in both cases.
  const bool unexpanded = field && !inside_loop_ && field->getAnswer().getNoAnswers() > 1;
  if (unexpanded || str(result).find('{') != std::string::npos)
    fatalerrorFP("MenuSystem::get",
                 "the answer for menu item \"%s\" given\n"
                 "in the MenuSystem tree is illegal since it contains a '{'\n"
                 "character which indicates that it is a multiple answer that\n"
                 "has not been processed. You need to call MenuSystem::multipleLoop\n"
                 "in your main program in order to process multiple answers.\n"
                 "Either administer the execution of your problem class through\n"
                 "multipleLoop or avoid multiple answers.",
                 full.c_str());
  return S(str(result));
}

bool MenuSystem::getNumber(const String& name, int& value) {
  // get refuses an unexpanded multiple answer before the text is read as a number. When false is
  // returned, value still holds what the caller put there.
  return menunumber::read(str(fullName(name)), str(get(name)), value, "MenuSystem::getNumber");
}

bool MenuSystem::getNumber(const String& name, double& value) {
  return menunumber::read(str(fullName(name)), str(get(name)), value, "MenuSystem::getNumber");
}

namespace {
// Follows the chain by the loop and submenus by recursion, adding up the items refused at every
// depth. The count is of items, not of alternatives.
int numbersRefused(MenuItemBase* node, const char* where, const std::string& prefix) {
  int refused = 0;
  for (; node; node = node->getNextItem()) {
    if (MenuSub* sub = node->cast2MenuSub()) {
      refused += numbersRefused(sub->getFirstItem(), where, prefix);
      continue;
    }
    MenuField* field = node->cast2MenuField();
    if (!field || !field->readsNumber())
      continue;
    const MenuAnswer& answer = field->getAnswer();
    const int n = answer.getNoAnswers();
    const std::string item = str(field->getName());
    // One report for an item, at its first alternative refused.
    for (int i = 1; i <= n; ++i) {
      const std::string text = str(answer.getAnswer(i));
      // If the second of three alternatives is bad, the report begins with the prefix and
      // "alternative 2 of 3 of a multiple answer: "; a single answer gets the prefix alone.
      const std::string lead =
          n > 1 ? prefix + str(aform("alternative %d of %d of a multiple answer: ", i, n)) : prefix;
      // Scratch targets: only the verdict and its report matter here, and the number read is
      // dropped.
      int whole = 0;
      double real = 0;
      if (field->readsWholeNumber() ? !menunumber::read(item, text, whole, where, lead)
                                    : !menunumber::read(item, text, real, where, lead)) {
        ++refused;
        break;
      }
    }
  }
  return refused;
}
} // namespace

int MenuSystem::checkNumbers(const char* where, const String& prefix) {
  // A menu for which ok() is false counts as having nothing refused.
  return ok() ? numbersRefused(getFirstItem(), where, str(prefix)) : 0;
}

void MenuSystem::set(const String& name, const String& answer) {
  const std::string full = str(fullName(name));
  // Since get prefers the answers list, a matching line must be changed there; an answer put only
  // in the tree would stay hidden behind it. The tree is set when no line matches.
  for (String* line : answerLines()) {
    std::string l = str(*line);
    std::size_t eq = l.find('=');
    if (eq == std::string::npos)
      continue;
    std::string key = menutext::strip(l.substr(0, eq));
    if (key != full)
      continue;
    *line = S(key + "=" + str(answer));
    return;
  }
  top()->set(S(full), answer, true);
}

std::vector<String*> MenuSystem::answerLines() {
  std::vector<String*> lines;
  // The walk with start and next is completed before a caller looks at the lines, so its work
  // cannot disturb it. The pointers lead to the list's own strings, which is what lets set rewrite
  // a line in place.
  for (String* p = answers.start(); p; p = answers.next())
    lines.push_back(p);
  return lines;
}

void MenuSystem::forceAnswer(const String& line) {
  // The prefix in force now is stored with the line, so get finds it only while the same full name
  // is formed. The line is NAME=ANSWER, without "set".
  answers.append(S(str(prefix_) + str(line)));
}

void MenuSystem::prompt() {
  if (!initialised_)
    warningFP("MenuSystem::prompt",
              "You have not called this MenuSystem's init function            \n"
              "only stream commands are available - call init in main!");
  if (frozen_)
    return;
  // The difference of the two counts leaves out errors reported before this dialogue. Several
  // prompts add up in answer_errors_.
  const int errorsBefore = errorCount();
  // In a parallel run the prompter takes over the whole dialogue; promptSequential is not called
  // from here then.
  if (proc_manager.ok() && proc_manager->isParallel())
    prompter_->prompt(this);
  else
    promptSequential();
  answer_errors_ += errorCount() - errorsBefore;
}

void MenuSystem::promptSequential() {
  MenuLists* t = top();
  t->promptCommandLine();
  switch (t->getInputSource()) {
  case IS_TCLTK:
    errorFP("MenuSystem::prompt", "The Tcl/Tk menu is disabled because the do2 library is not\n"
                                  "compiled with\n\n  Make GUIMENU=tcl\n\n"
                                  "This option can be set permanently in the $RUV/src/MakeFlags\n"
                                  " file. See the Quvera FAQ for information on how to make \n"
                                  "two versions of the do2 library, one with and one without \n"
                                  "the Tcl/Tk interface.");
    break;
  case IS_MFC:
    errorFP("MenuSystem::prompt",
            "The MFC TreeCtrl menu is currently disabled because\n"
            "the do2 library was not compiled with\n\n  MFCQV_MENUS\n\n"
            "defined as a preprocessor variable. Build the library with that\n"
            "variable defined to use this menu, or choose another input source.");
    break;
  default: {
    MenuStreamInput console(menutext::in(), true);
    // Kept for stopOnAnswerErrors, which lets a typed session go on after errors as long as no
    // values were refused, but ends the run for answers from elsewhere.
    typed_ = console.typedAtTerminal() &&
             (t->getInputSource() == IS_STREAM || t->getInputSource() == IS_QUESTIONS);
    t->prompt(console);
    // A case's answers inside the multiple loop are one dialogue (a second one on the same
    // input is refused there): what follows its end is no answer of the run.
    if (inside_loop_ && t->getInputSource() == IS_STREAM && !console.typedAtTerminal())
      MenuLists::refuseUnreadLines(console, "the menu's answers");
    break;
  }
  }
}

void MenuSystem::promptStream(MenuInput& in) {
  top()->prompt(in);
  if (top()->getInputSource() == IS_STREAM && !in.typedAtTerminal())
    MenuLists::refuseUnreadLines(in, "the menu's answers");
}

void MenuSystem::promptStream(Is is) {
  MenuIsInput in(is);
  promptStream(in);
}

void MenuSystem::initParallelPrompt(PromptBase& p) {
  // The address of p is what gets bound, so p must stay alive for as long as a parallel run may
  // prompt.
  prompter_.rebind(&p);
}

void MenuSystem::forget() {
  if (!frozen_)
    top()->forget();
}

void MenuSystem::search4multipleAnswers(MenuAnswerTable& table) {
  top()->search4multipleAnswers(table);
}

bool MenuSystem::disableIfEqual(const String& item, const String& value, const String& target) {
  MenuItemBase* first = getFirstItem();
  // A null result covers both an empty menu and a missing item, so first can be used without a
  // test for the target below.
  MenuItemBase* a = first ? first->findItem(item, '\0', true) : nullptr;
  if (!a) {
    errorFP("MenuSystem::disableIfEqual", "Item %s does not exist", item.c_str());
    return false;
  }
  MenuItemBase* b = first->findItem(target, '\0', true);
  if (!b) {
    errorFP("MenuSystem::disableIfEqual", "Item %s does not exist", target.c_str());
    return false;
  }
  // The rule is kept at the item whose answer is compared and points to the item it disables, so
  // both must be in the tree before this call.
  a->addDisableInfo(new MenuDisableInfo(b, value));
  return true;
}

// ------------------------------------------------------------ command-line options

String getCommandLineArg(const char* option, int argc, const char** argv) {
  if ((argc == 0 || !argv) && cl_argc == 0)
    fatalerrorFP("getCommandLineOption", "You must call initQuvera at the beginning of main!");
  if (!option) {
    errorFP("getCommandLineArg", "option=NULL");
    return S("getCommandLineArg: option \"NULL\" was not found");
  }
  // An argc of 0 and a null argv each fall back on the program's own command line.
  int n = argc == 0 ? cl_argc : argc;
  const char* const* v = argv ? argv : cl_argv;
  // The bound keeps v[i + 1] inside the array: with n = 4, words 1 and 2 are tried as options and
  // word 3 can only be a value. An option standing last therefore counts as not found.
  for (int i = 1; i <= n - 2; ++i)
    if (v[i] && std::string(v[i]) == option)
      return S(v[i + 1]);
  // recordAndRead recognises a missing option by the words "not found" in this text, so the
  // wording must stay in step with it.
  return aform("getCommandLineArg: option \"%s\" was not found", option);
}

std::optional<std::string> MenuSystem::recordAndRead(const char* option,
                                                     const std::string& defaultText,
                                                     const char* help, const char* validity,
                                                     const char* kindValidity) {
  bool known = false;
  for (const std::string& o : options_)
    known = known || o == option;
  // The four lists grow together, one entry for an option at the same index in each, which
  // dumpMenuTree relies on. Only the first request is recorded; a later one with another default
  // or help changes nothing.
  if (!known) {
    options_.push_back(option);
    option_defaults_.push_back(defaultText);
    option_helps_.push_back(help ? std::string(help) : str(aform("option %s", option)));
    option_validities_.push_back(validity ? validity : kindValidity);
  }
  // The lookup comes after the recording, so an option the user left out is still known to the
  // command-line check and appears in the dump.
  std::string found = str(getCommandLineArg(option));
  if (found.find("not found") != std::string::npos)
    return std::nullopt;
  // An option word after the option is not its value ("--cmt --nomenudump"): the option is
  // given without one, which the check of the command line reports.
  bool takesValue = false;
  if (looksLikeOption(found.c_str()) && knownOption(found, takesValue))
    return std::nullopt;
  return found;
}

bool MenuSystem::initFromCommandLineArg(const char* option, String& value, const char* defaultValue,
                                        const char* help, const char* validity) {
  // A null default is recorded and handed back as an empty text.
  const char* def = defaultValue ? defaultValue : "";
  auto found = recordAndRead(option, def, help, validity, "S");
  value = found ? S(*found) : String(def);
  return found.has_value();
}

bool MenuSystem::initFromCommandLineArg(const char* option, double& value, double defaultValue,
                                        const char* help, const char* validity) {
  auto found = recordAndRead(option, str(aform("%g", defaultValue)), help, validity, "R1");
  // The default goes in first because read leaves value alone on a refusal: "--tol 1,5" reports an
  // error, keeps the default and still returns true, as the option was given.
  value = defaultValue;
  if (found)
    menunumber::read(option, *found, value, "MenuSystem::initFromCommandLineArg");
  return found.has_value();
}

bool MenuSystem::initFromCommandLineArg(const char* option, int& value, int defaultValue,
                                        const char* help, const char* validity) {
  auto found = recordAndRead(option, str(aform("%d", defaultValue)), help, validity, "I1");
  // As for a real value, but the int overload of read is chosen, so "1.5" is refused and the
  // default stays.
  value = defaultValue;
  if (found)
    menunumber::read(option, *found, value, "MenuSystem::initFromCommandLineArg");
  return found.has_value();
}

bool MenuSystem::initFromCommandLineArg(const char* option, bool& value, bool defaultValue,
                                        const char* help, const char* validity) {
  // The default is turned into text because option_defaults_ holds strings for options of every
  // kind.
  auto found =
      recordAndRead(option, str(bool2text(defaultValue, 0)), help, validity, "S/true/false");
  value = found ? S(*found).getBool() : defaultValue;
  return found.has_value();
}

// ------------------------------------------------------------------- the dump

void MenuSystem::dumpMenuTree(std::ostream& os) {
  if (!top()->empty()) {
    // Submenus write this counter into their lines and only raise and lower it from where it
    // stands, so each dump has to start it at 1.
    MENULEVEL = 1;
    top()->print4awk(os);
  }
  for (std::size_t i = 0; i < options_.size(); ++i)
    os << "\n initFromCommandLineArg:@.@.@.@" << options_[i] << "@.@" << option_helps_[i] << "@"
       << option_validities_[i] << "@" << option_defaults_[i] << "@0 \n";
  os.flush();
}

void MenuSystem::dumpMenuTree(Os os) {
  writeToOs(os, [&](std::ostream& o) { dumpMenuTree(o); });
}

void MenuSystem::finishRun() {
  if (finished_)
    return;
  // Set before the work begins, so a second call from the destructor or the exit handler returns
  // at once, even if the first was cut short.
  finished_ = true;
  // This runs as the process ends, also when a run is stopped for want of memory: what cannot be
  // had then is left undone (an earlier menu tree stays), and the run ends with its own status
  // and closing line.
  try {
    writeMenuTreeAndScribe();
  } catch (const std::bad_alloc&) {
  }
}

void MenuSystem::writeMenuTreeAndScribe() {
  // A run stopped before it wrote its case files (its input had errors) leaves no menu tree.
  if (nomenudump == 0 && !caseFilesPending() && (!options_.empty() || !top()->empty())) {
    // Written whole: an earlier run's tree stays until this one is complete.
    std::ostringstream tree;
    // Built in memory first, so running out of memory here happens before the file is touched.
    dumpMenuTree(tree);
    std::string why;
    bool written = false;
    {
      // The inner braces end held once the write is done, before a failure is reported.
      wholefile::interruptCleanup::Held held;
      written = wholefile::writeWholeFile(".menutree", tree.str(), why);
    }
    if (!written) {
      errorFP("MenuSystem::finishRun", "could not write \".menutree\" (%s); the earlier file stays",
              wholefile::reasonAfterName(".menutree", why).c_str());
    }
  }
  // Stands outside the condition above, so saving the answers depends neither on nomenudump nor on
  // how the write of the tree went.
  if (str(save_input_) != "NoSave")
    startAnswerScribe();
}

// ------------------------------------------------------------ validity strings

String validationString(const char** names) {
  std::string s = "S/";
  // The array ends with a null pointer: names a and b give "S/a/b/". A null array or one without
  // names leaves "S/".
  for (int i = 0; names && names[i]; ++i)
    s += std::string(names[i]) + "/";
  return S(s);
}

String validationString(const StringList& names) {
  std::string s = "S/";
  // StringList counts from 1, unlike the array above; the result has the same form.
  for (int i = 1; i <= names.size(); ++i)
    s += str(names(i)) + "/";
  return S(s);
}
