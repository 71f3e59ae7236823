// The tables of the grid and field factories: one line per class, in the order of the legal
// names.
#include "gen/Field_prm.h"

#include "fdm/FieldsLattice.h"
#include "fdm/GridLatticeB.h"
#include "fdm/GridLatticeC.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"
#include "fvm/FieldsFV.h"
#include "fvm/GridFV.h"
#include "gen/FieldConst.h"
#include "gen/FieldFunc.h"
#include "gen/FieldsScatPt.h"

namespace {
// A staggered lattice of one dimension with the scalar at half indices, sizes still to come.
template <class T> Grid* staggered() {
  // Being a plain function without arguments, it can stand directly as the last entry of a table
  // line and be called from the lambda before it.
  return new T(1, true);
}
} // namespace

// The table is a local static, so it is built at the first call and does not depend on the order
// in which other files set up their globals. The returned reference stays valid for later callers.
const Field_prm::Table& Field_prm::registry() {
  static const Table table{
      Table::lineOfDefault<FieldFE>("FieldFE"),
      Table::lineOfDefault<FieldLattice>("FieldLattice"),
      Table::lineOfDefault<FieldPiWisConst>("FieldPiWisConst"),
      Table::lineOfDefault<FieldConst>("FieldConst"),
      Table::lineOfDefault<FieldFunc>("FieldFunc"),
      Table::lineOfDefault<FieldScatPt>("FieldScatPt"),
      Table::lineOfDefault<FieldFV>("FieldFV"),
  };
  return table;
}

// The keys are the component class names, while the objects made are the vector classes: "FieldFE"
// creates a FieldsFE. The names and their order repeat those of Field_prm, so a class added there
// needs its line here too.
const Fields_prm::Table& Fields_prm::registry() {
  static const Table table{
      Table::lineOfDefault<FieldsFE>("FieldFE"),
      Table::lineOfDefault<FieldsLattice>("FieldLattice"),
      Table::lineOfDefault<FieldsPiWisConst>("FieldPiWisConst"),
      Table::lineOfDefault<FieldsConst>("FieldConst"),
      Table::lineOfDefault<FieldsFunc>("FieldFunc"),
      Table::lineOfDefault<FieldsScatPt>("FieldScatPt"),
      Table::lineOfDefault<FieldsFV>("FieldFV"),
  };
  return table;
}

// The two staggered lattices have lines written out by hand because they are constructed with
// arguments; their lambdas ignore the Grid_prm they are given.
const Grid_prm::Table& Grid_prm::registry() {
  static const Table table{
      Table::lineOfDefault<GridLattice>("GridLattice"),
      Table::Line{"GridLatticeB", [](const Grid_prm&) { return staggered<GridLatticeB>(); },
                  staggered<GridLatticeB>},
      Table::Line{"GridLatticeC", [](const Grid_prm&) { return staggered<GridLatticeC>(); },
                  staggered<GridLatticeC>},
      Table::lineOfDefault<GridFE>("GridFE"),
      Table::lineOfDefault<BasisFuncGrid>("BasisFuncGrid"),
      Table::lineOfDefault<GridScatPt>("GridScatPt"),
      Table::lineOfDefault<GridFV>("GridFV"),
  };
  return table;
}
