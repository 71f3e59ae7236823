#include "didivutor/ChoiceAnswers.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Registry.h"
#include "didivutor/RunParameters.h"
#include "la/Matrix_prm.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond_prm.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuField.h"
#include "menu/MenuSystem/MenuSub.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/alg/MLSolver_prm.h"
#include "multilevel/grid/GridCollector.h"
#include "multilevel/proj/Proj_prm.h"
#include "multilevel/udc/MGtools.h"
#include "ode/ODEsolver_prm.h"
#include "prep/GeometryBox.h"
#include "prep/Prepro_prm.h"
#include "prep/readOrMakeGrid.h"

namespace {

constexpr const char* scanWhere = "Myovolt::scan";

// The preconditioners that apply what a program attaches to them (a factorized matrix or an
// action of its own): Myovolt attaches none, so their first application would stop the run.
const std::vector<std::string> needAttachment = {"PrecUserDefLU", "PrecUserDefMat",
                                                 "PrecUserDefProc"};

// An item whose answer names a class: the item's name (with prefixed, also after a submenu's
// prefix such as "smoother " or "#1: "), where and how the family reports a name it does not
// have, a name the family takes that its list does not offer (or null), and the names on its
// list that the run cannot use (with why, after the name; or null).
struct Family {
  const char* item;
  bool prefixed;
  const char* location;
  const char* unknown;
  const char* unlisted = nullptr;
  const std::vector<std::string>* unusable = nullptr;
  const char* why = nullptr;
};
const Family families[] = {
    {"basic method", true, LinEqSolver_prm::createLocation, LinEqSolver_prm::unknownClass,
     LinEqSolver_prm::olderGMRES},
    {"matrix type", false, Matrix_prm_double::createLocation, Matrix_prm_double::unknownClass},
    {"preconditioning type", false, Precond_prm::createLocation, Precond_prm::unknownClass, nullptr,
     &needAttachment,
     "applies a matrix or an action that the program attaches to it, and Myovolt attaches none"},
    {"convergence monitor name", true, ConvMonitor_prm::createLocation,
     ConvMonitor_prm::unknownClass},
    {"multilevel method", false, MLSolver_prm::createLocation, MLSolver_prm::unknownClass},
    {"projection type", false, Proj_prm::createLocation, Proj_prm::unknownClass},
    {"solver", false, ODEsolver_prm::createLocation, ODEsolver_prm::unknownClass},
};

const Family* familyOf(const std::string& item) {
  for (const Family& f : families) {
    const std::string name = f.item;
    const std::size_t prefix = item.size() - name.size();
    if (item == name || (f.prefixed && item.size() > name.size() &&
                         item.compare(prefix, name.size(), name) == 0 && item[prefix - 1] == ' '))
      return &f;
  }
  return nullptr;
}

// The names of a list "S/a/b/" (the last '/' may be missing); none for any other validity.
std::vector<std::string> namesOf(const String& validity) {
  std::vector<std::string> names;
  const std::string v = validity.c_str() ? validity.c_str() : "";
  if (v.size() < 2 || v[0] != 'S' || v[1] != '/')
    return names;
  std::size_t start = 2;
  while (start < v.size()) {
    std::size_t end = v.find('/', start);
    if (end == std::string::npos)
      end = v.size();
    if (end > start)
      names.push_back(v.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Whether word is one of the words a boolean answer is read from.
bool booleanWord(const std::string& word) {
  bool value = false;
  return ::booleanWord(String(word.c_str()), value);
}

// "The answer of "item"" or, for one of several alternatives, "Alternative i of n of the answer
// of "item"".
std::string whose(const std::string& item, int i, int n) {
  if (n > 1)
    return aform("Alternative %d of %d of the answer of \"%s\"", i, n, item.c_str()).c_str();
  return "The answer of \"" + item + "\"";
}

// Whether name is one of the family's names that the run cannot use.
bool unusable(const Family* family, const std::string& name) {
  return family && family->unusable &&
         std::find(family->unusable->begin(), family->unusable->end(), name) !=
             family->unusable->end();
}

int checkChoice(MenuField& field, const std::vector<std::string>& names, const String& prefix) {
  const std::string item = field.getName().c_str();
  const Family* family = familyOf(item);
  bool boolean = true;
  std::string joined, usable;
  for (const std::string& n : names) {
    boolean = boolean && booleanWord(n);
    joined += (joined.empty() ? "" : ", ") + n;
    if (!unusable(family, n))
      usable += (usable.empty() ? "" : ", ") + n;
  }
  MenuAnswer& answer = field.getAnswer();
  const int count = answer.getNoAnswers();
  for (int i = 1; i <= count; ++i) {
    const std::string word = trimmedName(answer.getAnswer(i).c_str());
    bool known =
        (boolean && booleanWord(word)) || (family && family->unlisted && word == family->unlisted);
    for (const std::string& n : names)
      known = known || word == n;
    if (known && unusable(family, word)) {
      errorFP(scanWhere, "%s\"%s\" %s. %s must be one of the names Myovolt takes: %s.",
              prefix.c_str(), word.c_str(), family->why, whose(item, i, count).c_str(),
              usable.c_str());
      return 1;
    }
    if (known)
      continue;
    std::string text = family ? aform(family->unknown, word.c_str()).c_str()
                              : "\"" + word + "\" is not a legal name.";
    if (text.back() != '.')
      text += '.';
    errorFP(family ? family->location : scanWhere, "%s%s %s must be one of the legal names %s.",
            prefix.c_str(), text.c_str(), whose(item, i, count).c_str(), joined.c_str());
    return 1;
  }
  return 0;
}

// A grid answer: a file that may be read (no folder, pipe or device), or a command
// "P=<class> | ..." naming one of the family's preprocessors.
int checkPreprocessor(MenuField& field, const String& prefix) {
  const std::string item = field.getName().c_str();
  MenuAnswer& answer = field.getAnswer();
  const int count = answer.getNoAnswers();
  for (int i = 1; i <= count; ++i) {
    // A grid file that is a folder, a pipe or a device is refused before anything opens it.
    const String text = answer.getAnswer(i);
    if (runparameters::heldRefusals([&] { checkGridFile(text); }, prefix) > 0)
      return 1;
    const String name = preprocessorOf(text);
    if (name.empty())
      continue;
    if (Prepro_prm::registry().has(name.c_str())) {
      // A box whose interval is reversed or empty gives a grid no system can be assembled on.
      const std::string quoted = MenuAnswer::excerpt(text.c_str());
      const String about =
          count > 1 ? aform("in alternative %d of %d of the answer \"%s\" of \"%s\": ", i, count,
                            quoted.c_str(), item.c_str())
                    : aform("in the answer \"%s\" of \"%s\": ", quoted.c_str(), item.c_str());
      GeometryBox box;
      if (runparameters::heldRefusals([&] { boxOfCommand(text, box); }, prefix + about) > 0)
        return 1;
      continue;
    }
    const String unknown =
        aform("Classname \"%s\" is not in %s hierarchy.", name.c_str(), Prepro_prm::family);
    errorFP("Prepro_prm::create", "%s%s %s must name one of the preprocessors %s.", prefix.c_str(),
            unknown.c_str(), whose(item, i, count).c_str(),
            Prepro_prm::registry().joinedNames(", ").c_str());
    return 1;
  }
  return 0;
}

// The grid and smoothing lists, read as the grid collector and the toolbox read them. The
// refinement is read for three space dimensions: a shorter list is completed with its last number.
int checkList(MenuField& field, const String& prefix) {
  const std::string item = field.getName().c_str();
  if (item == "gridfile")
    return checkPreprocessor(field, prefix);
  const bool sweeps = item == "sweeps", refinement = item == "refinement",
             levels = item == "no of grid levels";
  if (!sweeps && !refinement && !levels)
    return 0;
  MenuAnswer& answer = field.getAnswer();
  int refused = 0;
  for (int i = 1; i <= answer.getNoAnswers() && refused == 0; ++i) {
    const String text = answer.getAnswer(i);
    refused += runparameters::heldRefusals(
        [&] {
          int nu = 0, mu = 0, n = 0;
          std::vector<int> r;
          if (sweeps)
            MGtools::readSweeps(text, nu, mu);
          else if (refinement)
            GridCollector::readRefinement(text, 3, r);
          else
            GridCollector::readNoOfLevels(text, n);
        },
        prefix);
  }
  return refused;
}

// (Each item is reported once, at its first alternative that is refused: a multiple answer of
// many alternatives gives one report.)
int checkLevel(MenuItemBase* node, const String& prefix) {
  int refused = 0;
  for (; node; node = node->getNextItem()) {
    if (MenuSub* sub = node->cast2MenuSub()) {
      refused += checkLevel(sub->getFirstItem(), prefix);
    } else if (MenuField* field = node->cast2MenuField()) {
      const std::vector<std::string> names = namesOf(field->getValidAnswer());
      refused += names.empty() ? checkList(*field, prefix) : checkChoice(*field, names, prefix);
    }
  }
  return refused;
}

} // namespace

namespace choiceanswers {

int check(MenuSystem& menu, const String& prefix) {
  return menu.ok() ? checkLevel(menu.getFirstItem(), prefix) : 0;
}

} // namespace choiceanswers
