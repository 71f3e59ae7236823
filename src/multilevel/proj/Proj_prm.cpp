// The projection table: one line per class, the library's three first; it feeds create(), the
// class-name lists and the "Legal names" text.
#include "multilevel/proj/Proj_prm.h"

#include "bt/Errors.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/proj/MxProj.h"
#include "multilevel/proj/ProjIm.h"
#include "multilevel/proj/ProjInterp.h"
#include "multilevel/proj/ProjInterpSparse.h"
#include "multilevel/proj/ProjInterpSparseHier.h"
#include "multilevel/proj/ProjMat.h"

namespace {

// Depends on the order of the table: the library's names must stay its first three lines, since a
// plain Proj_prm accepts just this many from the top.
constexpr int library_names = 3;

// The lambda captures nothing and takes the class from T, so T needs a constructor from a Proj_prm
// and a description text.
template <class T> ProjRegistry::Line line(const char* name) {
  return ProjRegistry::Line{name, [](const ProjArgs& a) -> Proj* { return new T(a.prm, a.descr); },
                            nullptr};
}

StringList firstNames(int n) {
  StringList l;
  const ProjRegistry& r = projRegistry();
  for (int i = 1; i <= n && i <= r.size(); ++i)
    l.append(String(r.at(i).name));
  return l;
}

} // namespace

const ProjRegistry& projRegistry() {
  // Built at the first call, so parameter objects can use it at whatever point of the start-up
  // they are made.
  static const ProjRegistry table{
      line<ProjMatrix>("ProjMatrix"),
      line<ProjInterpSparse>("ProjMatSparse"), // the name of the sparse family builds the default
      line<ProjInterpSparse>("ProjInterpSparse"),
      line<ProjIm>("ProjIm"),
      line<ProjInterp>("ProjInterp"),
      line<ProjInterpMat>("ProjInterpMat"),
      line<ProjInterpSparseHier>("ProjInterpSparseHier"),
      line<ProjMat>("ProjMat"),
      line<MxProj>("MxProj"),
  };
  return table;
}

Proj_prm::Proj_prm() : Proj_prm(library_names) {}

Proj_prm::Proj_prm(int n) : hier_list(firstNames(n)) {}

Proj_prm::~Proj_prm() = default;

Proj* Proj_prm::create(const char* descr) const {
  const String name = classNameOf(classname);
  bool known = false;
  // The name must be in this object's list as well as in the table. A plain Proj_prm refuses
  // ProjIm although the table has it, whereas Proj2_prm lists the whole table. The casts are there
  // because walking the list is not a const operation.
  for (const String* s = const_cast<StringList&>(hier_list).start(); s && !known;
       s = const_cast<StringList&>(hier_list).next())
    known = *s == name;
  const ProjRegistry::Line* l = known ? projRegistry().find(name.c_str()) : nullptr;
  if (!l) {
    fatalerrorFP(createLocation, "%s\nLegal names are:\n%s",
                 aform(unknownClass, name.c_str()).c_str(), validationString(hier_list).c_str());
    return nullptr;
  }
  return l->create(ProjArgs{*this, descr});
}

void Proj_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Linear solvers and associated parameters", "Proj_prm", level,
                                'l');
  menu.addItem(level, "projection type", "projection_type", "class name in Proj hierarchy",
               "ProjInterpSparse", validationString(hierStatic()));
}

void Proj_prm::scan(MenuSystem& menu) {
  classname = classNameOf(menu.get("projection type"));
}

void Proj_prm::print(Os os, const char* method) const {
  os << "Proj_prm parameters:\n";
  os << "solver_classname = " << classname << "\n";
  if (method) {
    os << "method = " << method << "\n";
  } else {
    // Without a given method a projection is built just to ask for its name, and the handle
    // disposes of it; a class name that create() refuses is therefore fatal here too.
    Handle<Proj> p(create("projection operator"));
    os << "method = " << (p.ok() ? p->prm2name() : String("")) << "\n";
  }
  os->flush();
}

Proj2_prm::Proj2_prm() : Proj_prm(projRegistry().size()) {}

Proj2_prm::~Proj2_prm() = default;

Proj* Proj2_prm::create(const char* descr) const {
  return Proj_prm::create(descr);
}
