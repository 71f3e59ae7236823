/*
 * Builds one set of finite element fields on each grid of a shared grid collector and hands the
 * sets out by space number. The number of fields is static, so it must be set before defineStatic
 * declares the menu items, which scan later reads back by the same names. scan needs an attached
 * grid collector whose grids are already built; setNoOfSpaces and attach fill the same array by
 * hand instead. A wrong space number is reported by attach but is fatal in getFields.
 */
#include "multilevel/grid/FieldCollector.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/ElmDef_prm.h"
#include "fem/grid/BasisFuncGrid.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<Handle_FieldsFE>;

int FieldCollector::no_fields_on_each_grid = 1;

namespace {
// Fields per collection a menu may ask for.
constexpr int maxFields = 100;
} // namespace

FieldCollector::FieldCollector(GridCollector& g) {
  gridcoll.rebind(g);
}

FieldCollector::~FieldCollector() = default;

void FieldCollector::setNumberOfFields(int n) {
  // A refused number leaves the old count in force.
  if (n < 1 || n > maxFields) {
    errorFP("FieldCollector::setNumberOfFields", "%d fields: the number must lie in 1..%d", n,
            maxFields);
    return;
  }
  no_fields_on_each_grid = n;
}

void FieldCollector::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "FieldCollector parameters", "FieldCollector", level, 'M');
  const String valid = validationString(ElmDef_prm::hierStatic());
  for (int j = 1; j <= no_fields_on_each_grid; ++j)
    menu.addItem(level, aform("element in field %d", j), aform("e_%d", j),
                 aform("the element type in field %d", j), "ElmB4n2D", valid);
}

void FieldCollector::attach(FieldsFE& f, int i) {
  if (i < 1 || i > fields.size()) {
    errorFP("FieldCollector::attach", "space %d is not in 1..%d (call setNoOfSpaces first)", i,
            fields.size());
    return;
  }
  fields(i).rebind(f);
}

void FieldCollector::attach(GridCollector& g) {
  gridcoll.rebind(g);
}

void FieldCollector::setNoOfSpaces(int n) {
  no_of_spaces = n;
  // An unchanged size keeps the collections already in place; otherwise the array is made anew, so
  // attach must come after this call.
  if (fields.size() != n)
    fields.makeNew(n);
}

FieldsFE& FieldCollector::getFields(int i) {
  if (i < 1 || i > fields.size() || !fields(i).ok())
    fatalerrorFP("FieldCollector::getFields",
                 "space %d holds no fields (the collector has %d spaces)", i, fields.size());
  return fields(i).getRef();
}

GridCollector& FieldCollector::getGridColl() {
  if (!gridcoll.ok())
    fatalerrorFP("FieldCollector::getGridColl", "The field collector has no grid collector");
  return gridcoll.getRef();
}

void FieldCollector::scan(MenuSystem& menu) {
  const char* where = "FieldCollector::scan";
  if (!gridcoll.ok()) {
    errorFP(where, "No grid collector is attached: the fields have no grids");
    return;
  }
  GridCollector& gc = *gridcoll;
  const int n = gc.getNoOfSpaces();
  // The count is tested first; gc.ok() then goes through the grids and itself reports the first
  // bad one.
  if (n < 1 || !gc.ok()) {
    errorFP(where, "The grids of the grid collector are not built: no fields are made");
    return;
  }
  setNoOfSpaces(n);
  // The first element of the first grid stands for the element type of the whole grid collector.
  const String gridType = gc.getGrid(1).getElmType(1);
  isoparametric = true;
  for (int j = 1; j <= no_fields_on_each_grid; ++j)
    if (menu.get(aform("element in field %d", j)) != gridType) {
      // One differing answer is enough: then each field gets a basis function grid of its own,
      // also a field whose answer matches the grid. With grids of ElmB4n2D and the answers
      // ElmB4n2D and ElmB9n2D, both fields are built that way.
      isoparametric = false;
      break;
    }
  for (int i = 1; i <= n; ++i) {
    GridFE& g = gc.getGrid(i);
    const String name = aform("fields_in_space_%d", i);
    Handle_FieldsFE f(new FieldsFE(no_fields_on_each_grid, name.c_str()));
    if (isoparametric) {
      f->redim(g, no_fields_on_each_grid, name.c_str());
    } else {
      for (int j = 1; j <= no_fields_on_each_grid; ++j) {
        const String type = menu.get(aform("element in field %d", j));
        Handle_BasisFuncGrid bfg(new BasisFuncGrid(g));
        bfg->setElmType(type);
        Handle_FieldFE field(new FieldFE(*bfg, aform("field_%d", j).c_str()));
        f->attach(*field, j);
      }
    }
    fields(i) = f;
  }
}

void FieldCollector::print(Os os, int) {
  if (isoparametric)
    os << "Only isoparametrical elements\n";
  for (int i = 1; i <= no_of_spaces && i <= fields.size(); ++i)
    if (fields(i).ok())
      fields(i)->print(os, aform("FieldCollector's field %d", i).c_str());
}

bool FieldCollector::ok() const {
  if (fields.size() == 0) {
    errorFP(aform("FieldCollector:: ok, FieldCollector description=\"%s\"", description.c_str())
                .c_str(),
            "The FieldCollector is completely empty. ");
    return false;
  }
  // The loop ends at the first bad space, so one call reports at most one.
  for (int i = 1; i <= no_of_spaces && i <= fields.size(); ++i)
    if (!fields(i).ok() || !fields(i)->ok()) {
      errorFP(aform("FieldsFE::ok, FieldCollector description=\"%s\"", description.c_str()).c_str(),
              "The FieldsFE comp no %d is not ok", i);
      return false;
    }
  return true;
}
