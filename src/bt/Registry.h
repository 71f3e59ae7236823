// Registry: the one table of a family of classes created by name (storage formats, solvers,
// preconditioners, elements, ...). Each line holds a class name, a constructor from the family's
// parameter object and an empty constructor; the same table gives create(), createEmpty(), the
// legal names in the report of an unknown name and the menu's list of valid answers.
//
// Use: one function-local static table per family, one line per class, in the .cpp of the
// family's parameter object (a line may need the class's header, so the table lives where the
// family's create() is defined):
//
//   using MatrixRegistry = Registry<Matrix_double, Matrix_prm_double>;
//   const MatrixRegistry& matrixRegistry() {
//     static const MatrixRegistry table{MatrixRegistry::line<Mat_double>("Mat"),
//                                       MatrixRegistry::line<MatSparse_double>("MatSparse")};
//     return table;
//   }
//   Matrix_double* Matrix_prm_double::create() const {
//     return matrixRegistry().create(*this, storage.c_str(), "Matrix(Type)::create",
//                                    "The matrix storage scheme is not impl. (class \"%s\")");
//   }
//   menu.addItem(..., matrixRegistry().validation(), ...);
//
// Names are compared without their leading and trailing blanks (an alternative of a multiple
// answer, "{ConjGrad & BiCGStab}", keeps the blanks around it). An unknown name is a fatal error
// at the given location: the given text (one "%s", the name without those blanks), then
// "\nLegal names are:\n" and the validation string of the table ("S/Mat/MatSparse/").
// A family whose classes need no parameter object uses RegistryNoPrm and createEmpty(); a line
// may carry a number of the family's own (withTag(line, code); read back by find(name)->tag);
// unlisted(line) makes a class by name without naming it among the legal names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/String.h"
#include "bt/StringList.h"

// A name without its leading and trailing blanks (spaces, tabs, line ends).
inline std::string trimmedName(const char* name) {
  const std::string s = name ? name : "";
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
// The class name an answer gives: the answer without its leading and trailing blanks.
inline String classNameOf(const String& answer) {
  return String(trimmedName(answer.c_str()).c_str());
}

// The parameter type of a family whose classes are made without parameters.
struct RegistryNoPrm {};

template <class Base, class Prm> class Registry {
public:
  struct Line {
    const char* name;
    Base* (*create)(const Prm&); // a new object from the parameters
    Base* (*createEmpty)();      // a new default object; null when the class has none
    int tag = 0;                 // a number of the family's own for the class (0: none)
    bool listed = true;          // named in the lists of legal names
  };

  // The line of class T: T(prm) and T().
  template <class T> static Line line(const char* name) {
    return Line{name, [](const Prm& p) -> Base* { return new T(p); },
                [] { return static_cast<Base*>(new T()); }};
  }
  // The line of class T built by its default constructor whatever the parameters.
  template <class T> static Line lineOfDefault(const char* name) {
    return Line{name, [](const Prm&) -> Base* { return new T(); },
                [] { return static_cast<Base*>(new T()); }};
  }
  // The line of class T that has no empty form: T(prm) only.
  template <class T> static Line lineWithoutEmpty(const char* name) {
    return Line{name, [](const Prm& p) -> Base* { return new T(p); }, nullptr};
  }

  // The line l carrying the family's number tag.
  static Line withTag(Line l, int tag) {
    l.tag = tag;
    return l;
  }

  // The line l made by name but left out of the lists of legal names.
  static Line unlisted(Line l) {
    l.listed = false;
    return l;
  }

  Registry(std::initializer_list<Line> lines) : lines_(lines) {}

  // The line of this name (leading and trailing blanks aside), or null.
  const Line* find(const char* name) const {
    const int i = position(name);
    return i > 0 ? &lines_[static_cast<size_t>(i - 1)] : nullptr;
  }
  bool has(const char* name) const { return find(name) != nullptr; }
  // The number of lines, the line at a one-based position in table order, and the position of
  // a name (0 when absent): for families that also number their classes.
  int size() const { return static_cast<int>(lines_.size()); }
  const Line& at(int i) const { return lines_[static_cast<size_t>(i - 1)]; }
  int position(const char* name) const {
    if (!name)
      return 0;
    const std::string word = trimmedName(name);
    for (size_t i = 0; i < lines_.size(); ++i)
      if (word == lines_[i].name)
        return static_cast<int>(i) + 1;
    return 0;
  }
  // True for a known name; an unknown one is the fatal error of create() (false if the
  // reporter lets the run go on).
  bool check(const char* name, const char* location, const char* unknown) const {
    if (has(name))
      return true;
    reportUnknown(name, location, unknown);
    return false;
  }

  // A new object of the named class built from p; an unknown name is fatal (see the top).
  Base* create(const Prm& p, const char* name, const char* location, const char* unknown) const {
    if (const Line* l = find(name))
      return l->create(p);
    reportUnknown(name, location, unknown);
    return nullptr;
  }
  // A new default object of the named class; an unknown name (or a class without an empty
  // form) is fatal.
  Base* createEmpty(const char* name, const char* location, const char* unknown) const {
    const Line* l = find(name);
    if (l && l->createEmpty)
      return l->createEmpty();
    reportUnknown(name, location, unknown);
    return nullptr;
  }

  // The listed class names in table order.
  StringList names() const {
    StringList n;
    for (const Line& l : lines_)
      if (l.listed)
        n.append(String(l.name));
    return n;
  }
  // The listed class names in table order, ended by a null entry (for menus that take such a list).
  const char** nullEndedNames() const { return nameArray_.data(); }
  // The listed names in table order joined by separator ("Bisection, RegulaFalsi").
  String joinedNames(const char* separator) const {
    std::string s;
    for (const Line& l : lines_)
      if (l.listed)
        s += (s.empty() ? "" : separator) + std::string(l.name);
    return String(s.c_str());
  }
  // The listed names as a menu validation string: "S/" and each name followed by "/".
  String validation() const {
    std::string s = "S/";
    for (const Line& l : lines_)
      if (l.listed)
        s += std::string(l.name) + "/";
    return String(s.c_str());
  }

private:
  static std::vector<const char*> nullEndedNameArray(const std::vector<Line>& lines) {
    std::vector<const char*> a;
    for (const Line& l : lines)
      if (l.listed)
        a.push_back(l.name);
    a.push_back(nullptr);
    return a;
  }
  void reportUnknown(const char* name, const char* location, const char* unknown) const {
    const String text = aform(unknown, trimmedName(name).c_str());
    fatalerrorFP(location, "%s\nLegal names are:\n%s", text.c_str(), validation().c_str());
  }

  std::vector<Line> lines_;
  mutable std::vector<const char*> nameArray_ = nullEndedNameArray(lines_); // the names, then null
};
