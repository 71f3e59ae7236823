// The discrete norms of ErrorNorms (means over nodes or elements), the error fields and the grid
// comparisons.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/FieldsLattice.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/FiniteElement.h"
#include "gen/FieldFunc.h"
#include "multilevel/ErrorNorms.h"
#include "multilevel/ErrorNormsLoops.h"

using errornorms::distance;
using errornorms::Sums;

namespace {

// Two finite-element fields hold their values node for node: the same grid counts and the same
// number of values.
bool sameNodes(FieldFE& ref, FieldFE& num) {
  // Both tests are needed: two fields on one grid can still hold different numbers of values when
  // their basis functions differ, and value k of one then says nothing about value k of the other.
  return ErrorNorms::sameGrid(ref.grid(), num.grid()) && ref.getNoValues() == num.getNoValues();
}

// fe moved to element e and to its centroid (the sample point of the element forms).
void loadAtCentroid(FiniteElement& fe, int e) {
  // The element is set first and the point inside it second. Later calls to valueFEM and
  // getGlobalEvalPt read this state from fe, so both steps must precede any evaluation in element
  // e.
  fe.refill(e, nullptr, true, true);
  fe.setLocalEvalPt(fe.grid().getLocalCentroid(e));
}

// The vector forms need one component per space direction; 3 fields on a two-dimensional grid are
// reported, for example. Callers get no result back, so they cannot branch on a mismatch
// themselves.
void checkComponents(int nfields, int nsd, const char* where) {
  if (nfields != nsd)
    errorFP(where, "nsd != no of fields, illegal here");
}

// The means of ref - num over the n elements, sampled at their centroids through fe: ref in the
// element context when same, else at the centroid's global point.
void centroidMeans(Field& ref, Field& num, FiniteElement& fe, bool same, int n, double& L1,
                   double& L2, double& Linf) {
  Sums s;
  for (int k = 1; k <= n; ++k) {
    loadAtCentroid(fe, k);
    // With matching grids, element k and the local point in fe mean the same place for ref.
    // Otherwise the element number is meaningless to ref, and only the global point can be handed
    // over.
    const double r = same ? ref.valueFEM(fe, -99999) : ref.valuePt(fe.getGlobalEvalPt(), -99999);
    s.add(r - num.valueFEM(fe, -99999), 1.0);
  }
  // The weight 1.0 leaves plain sums, which are divided by n here. Errors 3 and -1 at two
  // centroids give L1 = 4/2 = 2, L2 = (10/2)^1/2, about 2.24, and Linf = 3.
  s.means(n, L1, L2, Linf);
}

// The sample count and coordinates of the basis-function nodes of a field.
int basisNodes(const FieldFE& f) {
  // An isoparametric field takes its count from the geometric grid, any other from its
  // basis-function grid, which may have a different number of nodes.
  const BasisFuncGrid& b = f.grid4basisFunc();
  return b.isoparametric() ? f.grid().getNoNodes() : b.getNoNodes();
}

} // namespace

// ------------------------------------------------------------------ scalar discrete norms

void ErrorNorms::discreteLnorm(FieldFE& ref, FieldFE& num, double& L1, double& L2, double& Linf) {
  // The samples are the nodes of num, whatever grid ref lives on. With matching nodes the values
  // pair up by number; otherwise ref is evaluated at the position of num's node k.
  const bool same = sameNodes(ref, num);
  const int n = num.getNoNodes();
  Sums s;
  for (int k = 1; k <= n; ++k) {
    const double r = same ? ref.valueNode(k) : ref.valuePt(num.getPt(k), -99999);
    s.add(r - num.valueNode(k), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(FieldPiWisConst& ref, FieldFE& num, double& L1, double& L2,
                               double& Linf) {
  // The element is built on num's basis-function grid because num is evaluated through it, while
  // ref is read in it only when the grids match.
  FiniteElement fe(num.grid4basisFunc());
  // getGridBase() is tested first, so that grid() is asked for only when ref has one. A ref
  // without a grid is evaluated by global point.
  const bool same = ref.getGridBase() && sameGrid(ref.grid(), num.grid());
  centroidMeans(ref, num, fe, same, num.grid().getNoElms(), L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(FieldPiWisConst& ref, FieldPiWisConst& num, double& L1, double& L2,
                               double& Linf) {
  FiniteElement fe(num.grid(), true);
  const bool same = ref.getGridBase() && sameGrid(ref.grid(), num.grid());
  centroidMeans(ref, num, fe, same, num.grid().getNoElms(), L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                               double& Linf) {
  discreteLnorm(ref, num, t, L1, L2, Linf, true);
}

void ErrorNorms::discreteLnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                               double& Linf, bool geometric) {
  // The cast lets valuePt run on a reference taken as const, so evaluating the formula may change
  // the functor's own state.
  FieldFunc& f = const_cast<FieldFunc&>(ref);
  const BasisFuncGrid& b = num.grid4basisFunc();
  // No return follows the warning: the means are still formed from the nodal values, even where
  // these do not represent the field well.
  if (!geometric && !num.valueNodeRepresentation())
    warningFP("ErrorNorms::discreteLnorm",
              "The FieldFE is not based on the elements %s is not\nwell represented by the nodal "
              "values, \nuse Lnorm instead",
              b.getElmType(1).c_str());
  // The nodes of the grid are the basis-function nodes of an isoparametric field.
  const int n = geometric && b.isoparametric() ? num.grid().getNoNodes() : basisNodes(num);
  Sums s;
  // Position and value both follow the basis-function numbering: b gives the coordinates of node k
  // and num the value stored for the same k.
  for (int k = 1; k <= n; ++k)
    s.add(f.valuePt(b.getCoor(k), t) - num.valueNode(k), 1.0);
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(const FieldFunc& ref, FieldPiWisConst& num, double t, double& L1,
                               double& L2, double& Linf) {
  FieldFunc& f = const_cast<FieldFunc&>(ref);
  FiniteElement fe(num.grid(), true);
  const int n = num.grid().getNoElms();
  Sums s;
  Ptv0ddouble x;
  for (int k = 1; k <= n; ++k) {
    loadAtCentroid(fe, k);
    // The formula is sampled at the point num reports for element k, while fe serves to read num's
    // value in that element.
    num.point(x, k);
    s.add(f.valuePt(x, t) - num.valueFEM(fe, -99999), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

// ------------------------------------------------------------------ vector discrete norms

void ErrorNorms::discreteLnorm(FieldsFE& ref, FieldsFE& num, double& L1, double& L2, double& Linf) {
  // Component 1 stands for the whole vector: its grid, node count and node positions are used for
  // all components, so these must share one set of nodes.
  GridFE& grid = num(1).grid();
  const int nsd = grid.getNoSpaceDim();
  checkComponents(num.getNoFields(), nsd, "ErrorNorms::discreteLnorm(FieldsFE&,FieldsFE&)");
  // The field counts are compared first, so that ref(c) exists for each c tested below. A single
  // component with other nodes sends the whole vector through point evaluation.
  bool same = ref.getNoFields() == num.getNoFields();
  for (int c = 1; same && c <= num.getNoFields(); ++c)
    same = sameNodes(ref(c), num(c));
  const int n = num(1).getNoNodes();
  Ptv0ddouble r, c;
  Sums s;
  for (int k = 1; k <= n; ++k) {
    if (same)
      ref.valueNode(r, k, -99999);
    else
      ref.valuePt(r, num(1).getPt(k), -99999);
    num.valueNode(c, k, -99999);
    // The error of a sample is one length, not one entry per component: a difference of (3, 4)
    // adds 5 to the L1 sum and 25 to the L2 sum, and counts as 5 for the maximum.
    s.add(distance(r, c), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(FieldsPiWisConst& ref, FieldsFE& num, double& L1, double& L2,
                               double& Linf) {
  GridFE& grid = num(1).grid();
  checkComponents(num.getNoFields(), grid.getNoSpaceDim(), "ErrorNorms::DisVecL2Norm");
  FiniteElement fe(num(1).grid4basisFunc());
  // The order of the tests matters: ref(1) needs at least one component, and its grid() is used
  // only once a grid is known to be there.
  const bool same = ref.getNoFields() > 0 && ref(1).getGridBase() && sameGrid(ref(1).grid(), grid);
  const int n = grid.getNoElms();
  Ptv0ddouble r, c;
  Sums s;
  for (int k = 1; k <= n; ++k) {
    loadAtCentroid(fe, k);
    if (same)
      ref.valueFEM(r, fe, -99999);
    else
      ref.valuePt(r, fe.getGlobalEvalPt(), -99999);
    num.valueFEM(c, fe, -99999);
    s.add(distance(r, c), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLorm(FieldsPiWisConst& ref, FieldsPiWisConst& num, double& L1, double& L2,
                              double& Linf) {
  GridFE& grid = num(1).grid();
  checkComponents(num.getNoFields(), grid.getNoSpaceDim(), "ErrorNorms::DisVecL2Norm");
  FiniteElement fe(grid, true);
  const bool same = ref.getNoFields() > 0 && ref(1).getGridBase() && sameGrid(ref(1).grid(), grid);
  const int n = grid.getNoElms();
  Ptv0ddouble r, c, x;
  Sums s;
  for (int k = 1; k <= n; ++k) {
    loadAtCentroid(fe, k);
    // Matching grids let ref use the element already loaded for num. Otherwise the sample point
    // comes from num's first component and ref is evaluated there.
    if (same) {
      ref.valueFEM(r, fe, -99999);
    } else {
      num(1).point(x, k);
      ref.valuePt(r, x, -99999);
    }
    num.valueFEM(c, fe, -99999);
    s.add(distance(r, c), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                               double& Linf) {
  discreteLnorm(ref, num, t, L1, L2, Linf, true);
}

void ErrorNorms::discreteLnorm(FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                               double& Linf, bool geometric) {
  const BasisFuncGrid& b = num(1).grid4basisFunc();
  checkComponents(num.getNoFields(), num(1).grid().getNoSpaceDim(), "ErrorNorms::DisVecL2Norm");
  const int n = geometric && b.isoparametric() ? num(1).grid().getNoNodes() : basisNodes(num(1));
  Ptv0ddouble r, c;
  Sums s;
  for (int k = 1; k <= n; ++k) {
    // The formula fills the whole vector in one call at a node of component 1, so node k must lie
    // at the same place in the other components of num.
    ref.valuePt(r, b.getCoor(k), t);
    num.valueNode(c, k, -99999);
    s.add(distance(r, c), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

void ErrorNorms::discreteLnorm(FieldsFunc& ref, FieldsPiWisConst& num, double t, double& L1,
                               double& L2, double& Linf) {
  GridFE& grid = num(1).grid();
  checkComponents(num.getNoFields(), grid.getNoSpaceDim(), "ErrorNorms::DisVecL2Norm");
  FiniteElement fe(grid, true);
  const int n = grid.getNoElms();
  Ptv0ddouble r, c, x;
  Sums s;
  for (int k = 1; k <= n; ++k) {
    // The element is loaded for num alone; the formula has no grid and gets the global point x
    // instead.
    loadAtCentroid(fe, k);
    num(1).point(x, k);
    ref.valuePt(r, x, t);
    num.valueFEM(c, fe, -99999);
    s.add(distance(r, c), 1.0);
  }
  s.means(n, L1, L2, Linf);
}

// ------------------------------------------------------------------ error fields

void ErrorNorms::errorField(FieldFE& ref, FieldFE& num, FieldFE& err) {
  const String name = aform("error_%s", ref.getFieldname().c_str());
  // err is given the node set of num, not that of ref, so that node k means the same point in err
  // and num when the difference is stored.
  if (num.grid4basisFunc().isoparametric())
    err.redim(num.grid(), name.c_str());
  else
    err.redim(num.grid4basisFunc(), name.c_str());
  const bool same = sameNodes(ref, num);
  for (int k = 1; k <= num.getNoNodes(); ++k) {
    const double r = same ? ref.valueNode(k) : ref.valuePt(num.getPt(k), -99999);
    err.valueNode(k) = r - num.valueNode(k);
  }
}

void ErrorNorms::errorField(const FieldFunc& ref, FieldFE& num, double t, FieldFE& err) {
  FieldFunc& f = const_cast<FieldFunc&>(ref);
  const BasisFuncGrid& b = num.grid4basisFunc();
  if (b.isoparametric()) {
    // An err that already has a grid keeps its size and name, unless its name contains "without".
    // Its number of values therefore need not match num, which the bound n below allows for.
    if (err.getFieldname().contains("without") || !err.getGridBase())
      err.redim(num.grid(), "error");
  } else {
    // err is sized with a copy of the basis-function grid, not with num's own object as in the
    // form above.
    Handle_BasisFuncGrid copy(new BasisFuncGrid(b));
    err.redim(*copy, aform("error_%s", num.getFieldname().c_str()).c_str());
  }
  // The smaller count keeps the loop inside both fields: with 100 nodes in num and a kept err of
  // 80 values, only the first 80 are written.
  const int n = std::min(basisNodes(num), err.getNoValues());
  for (int k = 1; k <= n; ++k)
    err.valueNode(k) = f.valuePt(b.getCoor(k), t) - num.valueNode(k);
}

void ErrorNorms::errorField(FieldLattice& ref, FieldLattice& num, FieldLattice& err) {
  GridLattice& g = num.grid();
  err.redim(g, aform("error_%s", ref.getFieldname().c_str()).c_str());
  const bool same = sameGrid(ref.grid(), g);
  for (int i = 1; i <= g.getNoPoints(); ++i) {
    const Ptv0dint& index = g.single2multiple(i, true);
    // Points are matched by index alone, so a difference is formed only on equal lattices; on
    // unequal ones the entry is set to -99999.
    if (same) {
      err.valueIndex(index) = ref.valueIndex(index) - num.valueIndex(index);
    } else {
      errorFP("ErrorNorms:: errorField", "Not implemented for different sized grids yet.");
      err.valueIndex(index) = -99999;
    }
  }
}

void ErrorNorms::errorField(const FieldFunc& ref, FieldLattice& num, double t, FieldLattice& err) {
  FieldFunc& f = const_cast<FieldFunc&>(ref);
  GridLattice& g = num.grid();
  err.redim(g, aform("error_%s", ref.getFieldname().c_str()).c_str());
  for (int i = 1; i <= g.getNoPoints(); ++i) {
    // The running number i becomes the index tuple of a lattice point, and that one tuple
    // addresses the coordinates, num and err alike.
    const Ptv0dint index = g.single2multiple(i, true);
    err.valueIndex(index) = f.valuePt(g.getPt(index), t) - num.valueIndex(index);
  }
}

void ErrorNorms::errorField(FieldsFE& ref, FieldsFE& num, FieldsFE& err) {
  GridFE& grid = num(1).grid();
  const int nc = num.getNoFields();
  err.redim(grid, nc, "error_vector");
  bool same = ref.getNoFields() == nc;
  for (int c = 1; same && c <= nc; ++c)
    same = sameNodes(ref(c), num(c));
  Ptv0ddouble r, c;
  for (int k = 1; k <= num(1).getNoNodes(); ++k) {
    if (same)
      ref.valueNode(r, k, -99999);
    else
      ref.valuePt(r, num(1).getPt(k), -99999);
    num.valueNode(c, k, -99999);
    // Only components that both sides have are written: with nc = 3 and r.n = 2, component 3 stays
    // as redim left it.
    for (int j = 1; j <= std::min(nc, r.n); ++j)
      err(j).valueNode(k) = r(j) - c(j);
  }
}

void ErrorNorms::errorField(FieldsFunc& ref, FieldsFE& num, double t, FieldsFE& err) {
  const int nc = num.getNoFields();
  checkComponents(nc, num(1).grid().getNoSpaceDim(), "ErrorNorms::errorField");
  // Isoparametric components share the geometric grid, so one redim makes them all. Otherwise each
  // component may have its own basis functions, and err is put together from separately made
  // fields attached one by one.
  if (num.isoparametric()) {
    err.redim(num(1).grid(), nc, "error_vector");
  } else {
    err.redim(nc, "error_vector");
    for (int c = 1; c <= nc; ++c) {
      Handle_BasisFuncGrid copy(new BasisFuncGrid(num(c).grid4basisFunc()));
      Handle_FieldFE f(new FieldFE(*copy, aform("error_%s", num.getFieldname().c_str()).c_str()));
      err.attach(*f, c);
    }
    err.setFieldname(aform("error_%s", num.getFieldname().c_str()).c_str());
  }
  Ptv0ddouble r;
  // Components form the outer loop because each may have its own nodes and count. The formula is
  // evaluated in full at every node, and just entry c is used.
  for (int c = 1; c <= nc; ++c) {
    const BasisFuncGrid& b = num(c).grid4basisFunc();
    const int n = std::min(basisNodes(num(c)), err(c).getNoValues());
    for (int k = 1; k <= n; ++k) {
      ref.valuePt(r, b.getCoor(k), t);
      // A component the formula does not supply counts as 0, so the error there is minus the
      // computed value; the form above leaves such entries unwritten.
      err(c).valueNode(k) = (c <= r.n ? r(c) : 0.0) - num(c).valueNode(k);
    }
  }
}

void ErrorNorms::errorField(FieldsLattice& ref, FieldsLattice& num, FieldsLattice& err) {
  GridLattice& g = num.component(1).grid();
  const int nc = num.getNoFields();
  checkComponents(nc, g.getNoSpaceDim(), "ErrorNorms::errorField");
  err.redim(g, nc, "error_vector");
  const bool same = ref.getNoFields() == nc && sameGrid(ref.component(1).grid(), g);
  Ptv0ddouble r, c;
  for (int i = 1; i <= g.getNoPoints(); ++i) {
    const Ptv0dint index = g.single2multiple(i, true);
    // Unlike the scalar lattice form, unequal lattices are handled here: ref is evaluated at the
    // coordinates of num's point.
    if (same)
      ref.valueIndex(r, index);
    else
      ref.valuePt(r, g.getPt(index), -99999);
    num.valueIndex(c, index);
    for (int j = 1; j <= std::min(nc, std::min(r.n, c.n)); ++j)
      err.component(j).valueIndex(index) = r(j) - c(j);
  }
}

void ErrorNorms::errorField(FieldsFunc& ref, FieldsLattice& num, double t, FieldsLattice& err) {
  GridLattice& g = num.component(1).grid();
  const int nc = num.getNoFields();
  checkComponents(nc, g.getNoSpaceDim(), "ErrorNorms::errorField");
  err.redim(g, nc, "error_vector");
  Ptv0ddouble r, c;
  for (int i = 1; i <= g.getNoPoints(); ++i) {
    const Ptv0dint index = g.single2multiple(i, true);
    ref.valuePt(r, g.getPt(index), t);
    num.valueIndex(c, index);
    // The bound covers all three lengths, so neither r, c nor err is read or written past its last
    // component.
    for (int j = 1; j <= std::min(nc, std::min(r.n, c.n)); ++j)
      err.component(j).valueIndex(index) = r(j) - c(j);
  }
}

// ------------------------------------------------------------------ grids

bool ErrorNorms::sameGrid(const GridFE& a, const GridFE& b) {
  // The shortcuts above rest on this answer: true lets them read ref by node or element number
  // without a global point.
  return !a.notEqual(b, 2, true);
}

bool ErrorNorms::sameGrid(const GridLattice& a, const GridLattice& b) {
  return !a.notEqual(b);
}
