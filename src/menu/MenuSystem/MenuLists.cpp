#include "menu/MenuSystem/MenuLists.h"

#include <unistd.h>

#include <iostream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <vector>

#include "bt/ByteOrderMark.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "bt/RunInputs.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/TextScan.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuField.h"
#include "menu/MenuSystem/MenuFiles.h"
#include "menu/MenuSystem/MenuInput.h"
#include "menu/MenuSystem/MenuLog.h"
#include "menu/MenuSystem/MenuOptionItems.h"
#include "menu/MenuSystem/MenuSub.h"
#include "menu/MenuSystem/MenuText.h"

using menutext::levelText;
using menutext::S;
using menutext::str;

bool MenuInput::getline(std::string& line) {
  while (!cut_off_) {
    // One character more than the longest line may be the carriage return before the line
    // break; a line is never read on beyond that, so an endless one ends the reading at once.
    line.clear();
    char c = 0;
    bool any = false, tooLong = false;
    while (nextChar(c)) {
      any = true;
      if (c == '\n')
        break;
      if (line.size() > maxLineLength) {
        tooLong = true;
        break;
      }
      line += c;
    }
    if (!any)
      return false;
    // A UTF-8 byte-order mark, which some editors put at the start of a file, is no text.
    if (line_number_ == 0)
      line.erase(0, byte_order_mark::length(line));
    ++line_number_;
    if (!tooLong && !line.empty() && line.back() == '\r')
      line.pop_back();
    if (tooLong || line.size() > maxLineLength) {
      if (typedAtTerminal()) {
        errorFP("MenuInput::getline",
                "line %d is longer than %zu characters; it is not used (type it again shorter)",
                line_number_, maxLineLength);
        while (tooLong && nextChar(c) && c != '\n') {
        }
        continue;
      }
      errorFP("MenuInput::getline",
              "line %d is longer than %zu characters; it and the rest of the input are not read",
              line_number_, maxLineLength);
      cut_off_ = true;
      return false;
    }
    // The menu's texts end at a NUL character: the line would be cut there without a word.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
      errorFP("MenuInput::getline", "line %d holds a NUL character (at column %zu); it is skipped",
              line_number_, nul + 1);
      continue;
    }
    last_line_ = line;
    return true;
  }
  return false;
}

bool MenuStreamInput::nextChar(char& c) {
  return static_cast<bool>(is_.get(c));
}

bool MenuIsInput::nextChar(char& c) {
  return is_.ok() && static_cast<bool>(is_->get(c));
}

bool MenuStreamInput::typedAtTerminal() const {
  // Standard input is typed when it is a terminal; another stream given as the console stands
  // for a terminal (a dialogue driven by a program).
  return interactive_ && (&is_ != &std::cin || isatty(STDIN_FILENO));
}

bool MenuIsInput::typedAtTerminal() const {
  return interactive() && isatty(STDIN_FILENO);
}

bool MenuIsInput::interactive() const {
  return is_.ok() && std::string(is_->getInfo()) == "Is_istream" && is_.getPtr() == s_i.getPtr();
}

MenuLists::MenuLists() : description_("Quvera Menu System"), prompt_("MENU") {}

MenuLists::MenuLists(const String& description, const String& prompt)
    : description_(description), prompt_(prompt) {}

MenuLists::~MenuLists() {
  menulog::close("\nok");
}

bool MenuLists::logOpen() {
  return menulog::isOpen();
}

void MenuLists::closeLog() {
  if (!menulog::isOpen())
    return;
  menutext::out() << "\n logfile closed. ";
  menutext::out().flush();
  menulog::close("\nok\n");
}

void MenuLists::setDescription(const String& description, const String& prompt) {
  description_ = description;
  prompt_ = prompt;
}

void MenuLists::initCommandLine() {
  if (cl_argc == 0 || !cl_argv)
    fatalerrorFP("MenuLists::initCommandLine",
                 "Command line arguments not available. You have forgotten to call\n"
                 "initQuvera from main!");
  initCommandLine(cl_argc, cl_argv);
}

namespace {
// The options that choose the input source of the answers (the later revision's words too).
struct Option {
  const char* word;
  InputSource source;
};
const Option sourceOptions[] = {
    {"+isg", IS_GRAPHICS},  {"--isg", IS_GRAPHICS},     {"+iss", IS_STREAM},
    {"--iss", IS_STREAM},   {"+iscl", IS_COMMAND_LINE}, {"--iscl", IS_COMMAND_LINE},
    {"+isq", IS_QUESTIONS}, {"--isq", IS_QUESTIONS},    {"+btgui", IS_TCLTK},
    {"--btgui", IS_TCLTK},  {"+GUI", IS_TCLTK},         {"--GUI", IS_TCLTK},
    {"+btmfc", IS_MFC},     {"--btmfc", IS_MFC}};
const Option laterSourceOptions[] = {{"--menufile", IS_STREAM},
                                     {"--prompt", IS_STREAM},
                                     {"--batch", IS_COMMAND_LINE},
                                     {"--noprompt", IS_COMMAND_LINE}};
} // namespace

bool MenuLists::isInputSourceOption(const std::string& word) {
  for (const Option& o : sourceOptions)
    if (word == o.word)
      return true;
  for (const Option& o : laterSourceOptions)
    if (word == o.word)
      return true;
  return false;
}

void MenuLists::initCommandLine(int argc, const char* const* argv) {
  source_ = IS_STREAM;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (laterRevision()) { // the converter's revision
      if (a == "-GUI" || a == "-iss" || a == "-iscl" || a == "-batch")
        fatalerrorFP("MenuList::initCommandLine",
                     "Found the reserved option %s, but you probably mean -%s?", a.c_str(),
                     a.c_str());
      if (a == "+btmfc" || a == "--btmfc")
        fatalerrorFP("MenuList::initCommandLine",
                     "The old option %s is no longer supported, use --GUI", a.c_str());
      for (const Option& o : laterSourceOptions)
        if (a == o.word)
          source_ = o.source;
    }
    for (const Option& o : sourceOptions)
      if (a == o.word)
        source_ = o.source;
  }
}

void MenuLists::appendNode(MenuItemBase* n) {
  if (!first_.ok()) {
    first_.rebind(n);
    last_.rebind(n);
  } else {
    last_->addItem(n);
    last_.rebind(n);
  }
  if (!first_active_.ok())
    first_active_.rebind(n);
}

MenuField* MenuLists::addItem(const String& name, const String& command, const String& help,
                              const String& defaultAnswer, const String& validity, char hotKey,
                              char commandKey, MenuCallBack* callback) {
  MenuField* f =
      new MenuField(name, command, help, defaultAnswer, validity, hotKey, commandKey, callback);
  appendNode(f);
  return f;
}

bool MenuLists::addSubMenu(const String& name, const String& help, char hotKey,
                           MenuLists* sublevel) {
  appendNode(new MenuSub(name, help, hotKey, sublevel));
  return true;
}

bool MenuLists::addSubMenu(MenuLists* l) {
  return addSubMenu(l->getPrompt(), l->getDescription(), ' ', l);
}

MenuItemBase* MenuLists::getItemPtr(const String& cmd, char key, bool descend) {
  return first_.ok() ? first_->findItem(cmd, key, descend) : nullptr;
}

String MenuLists::get(const String& name, bool descend) {
  static String result;
  if (!first_.ok())
    return result;
  MenuItemBase* n = first_->findItem(name, '\0', descend);
  if (!n)
    fatalerrorFP("MenuLists::get",
                 "Command \"%s\" was not found. Correct your call to MenuSystem's\n"
                 "get(\"%s\").",
                 name.c_str(), name.c_str());
  result = n->get();
  return result;
}

void MenuLists::set(const String& name, const String& answer, bool descend) {
  if (!first_.ok())
    return;
  MenuItemBase* n = first_->findItem(name, '\0', descend);
  if (!n)
    fatalerrorFP("MenuLists::set", "Command \"%s\" was not found", name.c_str());
  n->set(answer);
}

void MenuLists::prompt(Is is) {
  MenuIsInput in(is);
  prompt(in);
}

void MenuLists::promptStream(Is is, bool top) {
  MenuIsInput in(is);
  promptStream(in, top);
}

void MenuLists::quit(Is is) {
  MenuIsInput in(is);
  quit(in);
}

bool MenuLists::check_Is_cin(Is is) {
  return MenuIsInput(is).interactive();
}

void MenuLists::printCommandList(Os os, bool recurse) {
  writeToOs(os, [&](std::ostream& o) { printCommandList(o, recurse); });
}

void MenuLists::print4awk(Os os) {
  writeToOs(os, [&](std::ostream& o) { print4awk(o); });
}

void MenuLists::prompt(MenuInput& in) {
  if (last_.ok())
    last_->markPrompt();
  switch (source_) {
  case IS_STREAM:
    promptStream(in, true);
    break;
  case IS_QUESTIONS:
    promptQuestion();
    break;
  case IS_COMMAND_LINE:
    promptCommandLine();
    break;
  case IS_GRAPHICS:
    errorFP("MenuLists::prompt",
            "The command line argument +isg is no longer supported.\n\n"
            "Instead, compile your application Make GUIMENU=tcl. This\n"
            "option can be set as deafult in the $RUV/src/MakeFlags file\n"
            "or in your local.cmake2 file. To run the final application\n"
            "with a graphical user interface, use the command line option --GUI.");
    break;
  default:
    errorFP("Menu:prompt", "This type of input source ($d) is not implemented");
    break;
  }
}

bool MenuLists::check_Is_cin(const MenuInput& in) {
  return in.interactive();
}

namespace {
// The level whose dialogue is the outermost one running (submenus and files are read inside it):
// the tree in which an answer's item is looked for when the current level does not have it.
MenuLists* dialogueRoot = nullptr;

// The names of the submenus entered from the root of the running dialogue to the level read.
std::vector<String>& dialoguePath() {
  static std::vector<String> path;
  return path;
}

// Whether a line does nothing when it is not read: blank, a comment, or a word that only ends a
// level ("ok" and "continue"; the answer log ends with such lines).
bool idleLine(const std::string& line) {
  const std::string s = menutext::strip(line);
  if (s.empty() || s[0] == '!')
    return true;
  const std::string word = s.substr(0, s.find_first_of(" \t"));
  return word == "x" || menutext::isPrefixOf(word, "ok") || menutext::isPrefixOf(word, "continue");
}
} // namespace

bool MenuLists::levelOf(const std::string& name, std::string& level) const {
  const MenuLists* root = dialogueRoot ? dialogueRoot : this;
  MenuItemBase* first = root->getFirstItem();
  std::vector<String> path;
  if (!first || !first->findExact(S(name), true, &path))
    return false;
  level = levelText(path);
  return true;
}

void MenuLists::refuseUnreadLines(MenuInput& in, const std::string& reading) {
  const int endLine = in.lineNumber();
  const std::string ended = menutext::strip(in.lastLine());
  int count = 0, firstLine = 0;
  std::string first;
  for (std::string line; in.getline(line);) {
    if (idleLine(line))
      continue;
    if (count++ == 0) {
      firstLine = in.lineNumber();
      first = menutext::strip(line);
    }
  }
  if (count == 0)
    return;
  const std::string unread =
      count == 1 ? std::string("a line after it is not read (line ")
                 : aform("%d lines after it are not read (the first at line ", count).c_str();
  errorFP("MenuLists::refuseUnreadLines",
          "the reading of %s ended at line %d (\"%s\"), but %s%d: \"%s\")", reading.c_str(),
          endLine, ended.c_str(), unread.c_str(), firstLine, first.c_str());
}

void MenuLists::setLine(const std::string& rest, bool checked, bool reportUnknown) {
  const std::size_t eq = rest.find('=');
  if (eq == std::string::npos && checked) {
    errorFP("MenuLists::promptStream",
            "the answer \"%s\" has no \"=\" between the item and its answer; it is not used",
            (rest.empty() ? std::string("set") : "set " + rest).c_str());
    return;
  }
  std::string name = rest, answer;
  if (eq == std::string::npos) {
    warningFP("MenuLists::promptStream", "Expected '%c' in the command, cannot find answer", '=');
  } else {
    name = menutext::strip(rest.substr(0, eq));
    answer = menutext::strip(rest.substr(eq + 1));
  }
  if (!first_active_.ok()) {
    errorFP("promptStream", "No items in the menu tree (no items at all or no new                \n"
                            "items since last call to forget())");
    return;
  }
  const char key = name.size() == 1 ? name[0] : '\0';
  // (an empty name would be found in the first item's name)
  MenuItemBase* n =
      checked && name.empty() ? nullptr : first_active_->findItem(S(name), key, false);
  if (n) {
    // An empty answer would leave the item its value unseen: in answers that are checked it is
    // refused, unless the item's value is empty itself.
    if (auto* field = dynamic_cast<MenuField*>(n);
        checked && answer.empty() && field && !field->getDefaultAnswer().empty()) {
      errorFP("MenuLists::promptStream",
              "the answer \"set %s =\" gives no value, and the value of \"%s\" cannot be "
              "empty; it is not used",
              name.c_str(), n->getName().c_str());
      return;
    }
    n->setAnswer(S(answer));
    n->issueCallback();
    return;
  }
  const std::string shown = "set " + (name.empty() ? name : name + " ") + "= " + answer;
  std::string level;
  if (checked && levelOf(name, level))
    errorFP("MenuLists::promptStream",
            "the answer \"%s\" is read in %s, but the item \"%s\" is in %s; it is not used",
            shown.c_str(), levelText(dialoguePath()).c_str(), name.c_str(), level.c_str());
  else if (checked)
    errorFP("MenuLists::promptStream",
            "the answer \"%s\" names an item that no menu has; it is not used", shown.c_str());
  else if (reportUnknown)
    warningFP("MenuLists::promptStream",
              "Command \"%s\" (given as input to the program) was not found.\n"
              "Type help to see the legal commands",
              name.c_str());
}

void MenuLists::subLine(MenuInput& in, const std::string& name, bool checked, bool reportUnknown) {
  if (!first_active_.ok()) {
    errorFP("promptStream", "The menu is empty (no items at all or no new items                \n"
                            "defined since last call to forget())");
    return;
  }
  const char key = name.size() == 1 ? name[0] : '\0';
  if (MenuItemBase* n = first_active_->findItem(S(name), key, false)) {
    std::vector<String>& path = dialoguePath();
    path.push_back(n->getName());
    struct Leave {
      std::vector<String>& path;
      ~Leave() { path.pop_back(); }
    } leave{path};
    n->prompt(in);
    return;
  }
  std::string level;
  if (checked && levelOf(name, level))
    errorFP("MenuLists::promptStream", "submenu \"%s\" was not found in %s (it is in %s)",
            name.c_str(), levelText(dialoguePath()).c_str(), level.c_str());
  else if (checked || reportUnknown)
    errorFP("MenuLists::promptStream", "submenu \"%s\" was not found", name.c_str());
}

void MenuLists::promptStream(MenuInput& in, bool top) {
  const bool interactive = check_Is_cin(in);
  // Answers that are not typed at a terminal (a case file, a pipe) are checked: a line that is
  // not used (an item or submenu this level does not have, a "set" without "=", a "sub" without
  // a name, a word that is no command) is an answer error (a user at a terminal is told and can
  // type again).
  const bool checked = !in.typedAtTerminal();
  struct Root {
    MenuLists* saved;
    bool set;
    ~Root() {
      if (set)
        dialogueRoot = saved;
    }
  } root{dialogueRoot, !dialogueRoot};
  if (root.set)
    dialogueRoot = this;
  std::ostream& out = menutext::out();
  bool done = false;
  while (!done) {
    if (interactive) {
      out << "\n" << prompt_.c_str() << " > ";
      out.flush();
    }
    std::string line;
    if (!in.getline(line))
      break; // the end of the input ends the level as "ok" would
    line = menutext::strip(line);
    std::size_t blank = line.find_first_of(" \t");
    std::string word = menutext::strip(blank == std::string::npos ? line : line.substr(0, blank));
    std::string rest = line;
    if (!word.empty())
      rest.erase(rest.find(word), word.size());
    if (rest.find('!') != std::string::npos)
      rest = rest.substr(0, rest.find('!'));
    rest = menutext::strip(rest);
    if (word.empty())
      word.assign(1, '\n');
    const char c = word.size() == 1 ? word[0] : '\0';

    if (!menutext::isPrefixOf(word, "log"))
      menulog::write("\n" + word + " " + rest);

    if (c == '?' || menutext::isPrefixOf(word, "help")) {
      help(S(rest));
    } else if (menutext::isPrefixOf(word, "file")) {
      if (checked && rest.empty())
        errorFP("MenuLists::promptStream", "the line \"%s\" names no input file; nothing is read",
                line.c_str());
      else
        file(rest.c_str());
    } else if (menutext::isPrefixOf(word, "quit")) {
      quit(in);
    } else if (menutext::isPrefixOf(word, "continue")) {
      if (top)
        done = true;
    } else if (c == 'x' || menutext::isPrefixOf(word, "ok")) {
      done = true;
    } else if (menutext::isPrefixOf(word, "log")) {
      log(S(rest));
    } else if (word == "set") {
      setLine(rest, checked, interactive && top);
    } else if (word == "sub") {
      if (rest.empty()) {
        if (checked)
          errorFP("MenuLists::promptStream",
                  "the line \"sub\" names no submenu; it ends the level it is read in (%s)",
                  levelText(dialoguePath()).c_str());
        else
          warningFP("MenuLists::promptStream", "You wrote \"sub\", but where is the submenu name?");
        done = true;
      } else {
        subLine(in, rest, checked, interactive && top);
      }
    } else if (checked && c != '\n' && word[0] != '!') {
      errorFP("MenuLists::promptStream",
              "the line \"%s\" is no command of the menu (set, sub, ok, file, help, log, "
              "continue, quit); it is not used",
              text_scan::shown(line).c_str());
    }
    menulog::flush();
  }
  if (interactive) {
    out << "\n\n";
    out.flush();
  }
}

namespace {
// The command files being read, outermost first (as opened); a file that includes itself, directly
// or through others, is refused, and so is nesting deeper than maxNesting.
std::vector<std::string>& filesBeingRead() {
  static std::vector<std::string> files;
  return files;
}
constexpr std::size_t maxNesting = 32;

std::string fileIdentity(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(name, ec);
  return ec ? name : p.string();
}
} // namespace

bool MenuLists::readCommandFile(const std::string& name, bool fromCommandLine) {
  // The interactive file command reports a file that is neither here nor (for a case directory)
  // in the parent directory and keeps the dialogue, so that a mistyped name is harmless; a file
  // given on the command line is opened as any input file, and a missing one ends the run.
  const bool here = !name.empty() && OpSysUtil::fileExists(S(name));
  const bool parent = !name.empty() && !(casedir == ".") && OpSysUtil::fileExists(S("../" + name));
  if (!here && !parent && !fromCommandLine) {
    errorFP("MenuLists::file", "could not open the input file \"%s\"", name.c_str());
    return false;
  }
  std::vector<std::string>& reading = filesBeingRead();
  const std::string id = fileIdentity(here || !parent ? name : "../" + name);
  if (std::find(reading.begin(), reading.end(), id) != reading.end()) {
    errorFP("MenuLists::file", "the input file \"%s\" is already being read; not read again",
            name.c_str());
    return false;
  }
  if (reading.size() >= maxNesting) {
    errorFP("MenuLists::file", "input files nested more than %zu deep; \"%s\" is not read",
            maxNesting, name.c_str());
    return false;
  }
  reading.push_back(id);
  struct Pop {
    std::vector<std::string>& r;
    ~Pop() { r.pop_back(); }
  } pop{reading};
  runinputs::note(here || !parent ? name : "../" + name,
                  fromCommandLine ? "the case file of --Default" : "a file the file command reads");
  MenuIsInput in(Is(S(name), INFILE));
  promptStream(in, false);
  // A file is read whole: what follows the "ok" that ends its reading is no answer of the run.
  refuseUnreadLines(in, "the input file \"" + name + "\"");
  return true;
}

void MenuLists::file(const char* name) {
  if (!name || !*name) {
    warningFP("MenuLists::file", "no inputfile given");
    return;
  }
  InputSource saved = source_;
  source_ = IS_STREAM;
  readCommandFile(name, false);
  source_ = saved;
}

void MenuLists::log(const String& name) {
  if (menulog::isOpen()) {
    closeLog();
    return;
  }
  const std::string fn = name.empty() ? std::string("logfile.txt") : str(name);
  if (!menulog::open(fn))
    return;
  menutext::out() << "\n write all commands to logfile: \"" << fn << "\"";
}

void MenuLists::quit(MenuInput& in) {
  if (!in.typedAtTerminal()) {
    // A case file or a pipe holds no reply to the question, and a quit written there is no
    // answer of the run: it stops the run before its work, as an answer error does.
    errorFP("MenuLists::quit",
            "\"quit\" at line %d of answers that are not typed at a terminal (a case file or a "
            "pipe) is an answer error; the run is stopped before its work",
            in.lineNumber());
    menulog::close("\nok\n");
    endRun(1);
  }
  std::ostream& out = menutext::out();
  out << "\n\n WARNING - all data will be deleted ";
  out << "\n really want to exit program ? (y/n) ";
  out.flush();
  // The reply is the next line typed; only one that begins with "y" exits.
  std::string reply;
  if (!in.getline(reply) || reply.empty() || reply[0] != 'y')
    return;
  out << "\n\n\n exit of program\n\n ";
  out.flush();
  closeLog();
  abnormal_exit = 1;
  // Status 1, and the closing line on standard error says why the run ended.
  stopreason::noteEnd("ended by quit at the menu");
  OpSysUtil::exitProcess(finishRun(1));
}

void MenuLists::help(const String& arg) {
  if (!first_active_.ok())
    return;
  std::ostream& out = menutext::out();
  if (arg.empty()) {
    out << oform("\n h%9s", " ") << oform("%-9s", "- help")
        << "[list all menu items and their answers] ";
    out << oform("\n x%9s", " ") << oform("%-9s", "- ok") << "[quit this menu]";
    out << oform("\n h command %-9s", "- help cmd") << "[details of a specific command]";
    out << oform("\n q%9s", " ") << oform("%-9s", "- quit") << "[exit program]";
    out.flush();
    printCommandList(out, false);
    return;
  }
  std::string name = str(arg);
  const char key = name.size() == 1 ? name[0] : '\0';
  if (MenuItemBase* n = first_active_->findItem(arg, key, false))
    n->helpCommand(out);
  else
    warningFP("MenuLists::help", "Command \"%s\" was not found", name.c_str());
}

void MenuLists::promptCommandLine() {
  if (cl_argc == 0 || !cl_argv)
    return;
  promptCommandLine(cl_argc, cl_argv);
}

void MenuLists::promptCommandLine(int argc, const char* const* argv) {
  // Pass 1: input files.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool isDefault = a == "-D" || a == "+Default" || a == "--Default";
    bool isLogfile = a == "+logfile" || a == "--logfile";
    if (!isDefault && !isLogfile)
      continue;
    if (i + 1 >= argc) {
      if (isLogfile)
        fatalerrorFP("MenuLists::promptCommandLine", "Missing argument (filename) to %s command",
                     a.c_str());
      errorFP("MenuLists::promptCommandLine", "Missing argument (filename) to %s command",
              a.c_str());
      readCommandFile("", true); // the empty name: no such file, which ends the run
      continue;
    }
    ++i;
    if (isDefault)
      readCommandFile(argv[i], true);
    else
      file(argv[i]);
  }
  // Pass 2: answers given as options.
  if (!first_.ok())
    return;
  std::string refusals;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string option;
    char key = '\0';
    bool singleDash = false;
    if (a.size() == 2 && a[0] == '-') {
      key = a[1];
    } else if (a.compare(0, 2, "--") == 0) {
      option = a.substr(2);
    } else if (a[0] == '+') {
      option = a.substr(1);
    } else if (a[0] == '-') {
      option = a.substr(1);
      singleDash = true;
    } else {
      continue;
    }
    // An option several items share answers none of them: which one is meant is not known.
    std::string refusal;
    MenuField* n = optionTarget(first_.getPtr(), a, option, key, refusal);
    if (!n && refusal.empty())
      continue;
    if (singleDash)
      fatalerrorFP("MenuLists::promptCommandLine",
                   "You gave the command line option \"-%s\", but according to the menu,\n"
                   "it should read \"--%s\".",
                   option.c_str(), option.c_str());
    if (i + 1 >= argc)
      fatalerrorFP("MenuLists::promptCommandLine",
                   "Missing next argument of command line arg. \"%s\"", a.c_str());
    ++i;
    // An empty value would leave the item its value unseen, as an empty answer of a case file
    // would: it is refused, unless the item's value is empty itself.
    if (n && menutext::strip(argv[i]).empty() && !n->getDefaultAnswer().empty())
      errorFP("MenuLists::promptCommandLine",
              "the command-line option \"%s\" is given an empty value, and the value of \"%s\" "
              "cannot be empty; it is not used",
              a.c_str(), n->getName().c_str());
    else if (n)
      n->setAnswer(S(argv[i]));
    else
      refusals += (refusals.empty() ? "" : ";\n") + refusal;
  }
  if (!refusals.empty())
    fatalerrorFP("MenuLists::promptCommandLine", "%s; the run is stopped before its work",
                 refusals.c_str());
}

void MenuLists::promptQuestion() {
  if (first_active_.ok())
    first_active_->promptQuestion();
}

void MenuLists::printCommandList(std::ostream& os, bool recurse) {
  os << "\n\nMenu : " << description_.c_str();
  if (first_active_.ok())
    first_active_->printCommandList(os, recurse);
  os << "\n";
  os.flush();
}

void MenuLists::print4awk(std::ostream& os) {
  os << "\nMenuLists@" << prompt_.c_str() << " ";
  if (first_.ok())
    first_->print4awk(os);
  os << "\n";
  os.flush();
}

void MenuLists::search4multipleAnswers(MenuAnswerTable& table) {
  if (!first_active_.ok()) {
    errorFP("MenuLists::search4multipleAnswers",
            "You are using MenuSystem::multipleLoop and have erased the            \n"
            "menu by calling MenuSystem::forget (f.ex. after scan). The            \n"
            "menu is therefor empty now. You must remove your forget-call            \n"
            "to make the multiple answer functionality available.");
    return;
  }
  first_active_->search4multipleAnswers(table);
}
