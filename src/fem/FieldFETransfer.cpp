// Values moved into a finite-element field from elsewhere: another finite-element field (same or
// another grid), a lattice field, a function, a renumbering of the grid's nodes, or by exchanging
// value vectors with another field. Every operation drops the receiving field's element cache.
#include "bt/CPUclock.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/FieldLattice.h"
#include "fem/FieldFE.h"
#include "gen/FieldFunc.h"
#include "templates/VecSimpleH.h"

void FieldFE::interpolate(const FieldFE& src) {
  invalidate();
  // When the basis grid and the geometry grid both compare equal to those of src, value i belongs
  // to the same node in both fields. Assignment then copies the values without any point search.
  if (!bfnodes->notEqual(src.grid4basisFunc()) && !mesh->notEqual(src.grid(), 3, true)) {
    *this = src;
    return;
  }
  CPUclock clock;
  clock.getInterval();
  // The point evaluation of FieldFE is not const because it refreshes the element cache, hence the
  // cast.
  FieldFE& from = const_cast<FieldFE&>(src);
  Ptv0ddouble x(mesh->getNoSpaceDim());
  const int n = getNoValues();
  const String at = where("interpolate(FieldFE&)");
  // Each value becomes src evaluated at the coordinates of basis node i. A result of -99999 means
  // the point was not found; it is stored and reported, and the loop goes on with the remaining
  // nodes.
  for (int i = 1; i <= n; ++i) {
    bfnodes->getCoor(x, i);
    const double v = from.valuePt(x, -99999);
    (*nodal_values)(i) = v;
    if (v == -99999)
      errorFP(at.c_str(), "point was not found in fefield, re-run with --verbose 6\nto obtain more "
                          "information about the problem.");
  }
  const double cpu = clock.getInterval();
  if (verbose > 0)
    s_o << aform("  FieldFE::interpolate: \"%s\" (%d elm) to \"%s\" (%d elm)  CPU time= %g\n",
                 fieldname.c_str(), mesh->getNoElms(), src.fieldname.c_str(),
                 src.grid().getNoElms(), cpu);
}

void FieldFE::interpolate(const FieldLattice& src) {
  invalidate();
  if (mesh->isLattice() && lattice.ok()) {
    const ArrayGenSel_double& a = src.values();
    // The lattice view shares its storage with the nodal values, so assigning through it sets them
    // directly. Arrays that are not compatible are still copied when src has a ghost boundary and
    // its grid has as many points as this mesh has nodes. Anything else is evaluated point by
    // point below.
    if (lattice->compatible(static_cast<const ArrayGen_double&>(a)) ||
        (src.ghostBoundary() && src.grid().getNoPoints() == mesh->getNoNodes())) {
      *lattice = a;
      return;
    }
  }
  FieldLattice& from = const_cast<FieldLattice&>(src);
  Ptv0ddouble x(mesh->getNoSpaceDim());
  const int n = getNoValues();
  const String at = where("interpolate(FieldLattice&)");
  for (int i = 1; i <= n; ++i) {
    bfnodes->getCoor(x, i);
    const double v = from.valuePt(x, -99999);
    (*nodal_values)(i) = v;
    if (v == -99999)
      errorFP(at.c_str(), "point was not found in fefield, re-run with --verbose 1\nto obtain more "
                          "information about the problem.");
  }
}

FieldFE& FieldFE::operator=(const FieldFE& src) {
  if (this == &src)
    return *this;
  invalidate();
  // Only a field without a mesh takes over the grid of src, and a basis that is not isoparametric
  // brings its basis-function grid along. A field that has a mesh keeps it, and from there on
  // value counts decide, not geometry.
  if (!mesh.ok()) {
    renumbered = false;
    if (!src.grid4basisFunc().isoparametric())
      reallocate(src.grid4basisFunc().grid(), nullptr, &src.grid4basisFunc(),
                 src.fieldname.c_str());
    else if (!compatible(src.grid()))
      reallocate(src.grid(), nullptr, nullptr, src.fieldname.c_str());
  }
  const String at = where("operator=");
  if (getNoValues() != src.getNoValues()) {
    // Taking the other length would leave the values out of step with this field's grid.
    errorFP(at.c_str(),
            "The no of field values are not the same in the two fields\n%d vs %d; the values "
            "are not copied",
            getNoValues(), src.getNoValues());
    return *this;
  }
  *nodal_values = src.values();
  // This check only reports, since the values have been copied by now.
  if ((!bfnodes->isoparametric() || !src.grid4basisFunc().isoparametric()) &&
      bfnodes->getTotalNoDof() != src.grid4basisFunc().getTotalNoDof())
    errorFP(at.c_str(), "The two BasisFuncGrid objects are not compatible.\n(Different total "
                        "number of degrees of freedom).");
  if (!hasFieldname())
    setFieldname(src.fieldname.c_str());
  return *this;
}

FieldFE& FieldFE::operator=(const FieldLattice& src) {
  invalidate();
  const GridLattice& L = src.grid();
  // The present grid is kept only if it is a lattice equal to L with an isoparametric basis.
  // Otherwise a new GridFE is built, so a grid shared with other fields is not altered.
  const bool newGrid = !mesh.ok() || !mesh->isLattice() || mesh->getLattice()->notEqual(L) ||
                       (bfnodes.ok() && !bfnodes->isoparametric());
  if (newGrid) {
    Handle_GridFE g(new GridFE());
    *g = L;
    reallocate(g.getRef(), nullptr, nullptr, src.getFieldname().c_str());
  } else if (!nodal_values.ok() || nodal_values->size() != src.values().size()) {
    reallocate(mesh.getRef(), nullptr, nullptr, src.getFieldname().c_str());
  }
  if (lattice.ok())
    *lattice = src.values();
  if (!hasFieldname())
    setFieldname(src.getFieldname().c_str());
  return *this;
}

FieldFE& FieldFE::operator=(const FieldFunc& f) {
  fill(f, -99999);
  return *this;
}

void FieldFE::fill(const FieldFunc& f, double t) {
  invalidate();
  FieldFunc& func = const_cast<FieldFunc&>(f);
  BasisFuncGrid& b = bfnodes.getRef();
  Ptv0ddouble x(b.getNoSpaceDim());
  b.startIterator();
  int i = 0;
  // The iterator delivers both the point and its number i, so the result does not depend on the
  // visiting order.
  while (b.nextPt(x, i))
    (*nodal_values)(i) = func.valuePt(x, t);
}

void FieldFE::exchangeValues(FieldFE& other) {
  // The lattice view is the value vector seen over the lattice: the views follow the values.
  Handle<Vec_double> v = nodal_values;
  // Handles are swapped, not numbers, so a reference taken earlier from values() now refers to the
  // other field's vector. Lengths are not compared: both fields must have equally many values.
  nodal_values = other.nodal_values;
  other.nodal_values = v;
  Handle<ArrayGen_double> a = lattice;
  lattice = other.lattice;
  other.lattice = a;
  // Scaling must follow the swapped vectors, or scaling one field would change the values of the
  // other.
  if (nodal_values.ok())
    fieldScale.attach(nodal_values.getRef());
  if (other.nodal_values.ok())
    other.fieldScale.attach(other.nodal_values.getRef());
  invalidate();
  other.invalidate();
}

bool FieldFE::updateNodalNumbering() {
  invalidate();
  // Applying the mapping a second time would permute values that are already in the new order.
  if (renumbered) {
    warningFP("FieldFE::updateNodalNumbering", "This field has already been renumbered, call "
                                               "ignored");
    return false;
  }
  VecSimpleH_int old2new;
  bool identity = true;
  mesh->getNodalMapping(old2new, identity);
  if (identity)
    return false;
  const int n = getNoValues();
  if (old2new.size() != n) {
    errorFP(where("updateNodalNumbering").c_str(),
            "the grid's renumbering has %d nodes, the field %d values; the values are not moved",
            old2new.size(), n);
    return false;
  }
  // The value of old node k moves to its new number.
  const Vec_double old = values();
  // Reading from a copy is essential, as writing in place would overwrite values not yet moved.
  // With old2new = (2, 3, 1), the values (5, 6, 7) become (7, 5, 6).
  for (int k = 1; k <= n; ++k)
    (*nodal_values)(old2new(k)) = old(k);
  renumbered = true;
  return true;
}
