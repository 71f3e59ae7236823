#include "fdm/FieldLatticeFE.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldsLattice.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "gen/FieldAtElement.h"
#include "la/ArrayGen.h"

namespace {
// The nodes of the element of cell (i, j, k) in tensor-product order, first direction fastest:
// corner c (0-based) adds bit 0 to i, bit 1 to j and bit 2 to k.
void connectCell(GridFE& grid, int e, int nsd, int i, int j, int k, int nx, int nxy) {
  const int first = (k - 1) * nxy + (j - 1) * nx + i;
  const int corners = 1 << nsd;
  for (int c = 0; c < corners; ++c)
    grid.putLoc2Glob(first + (c & 1) + ((c >> 1) & 1) * nx + ((c >> 2) & 1) * nxy, e, c + 1);
}

// The grid's own assignment takes uniform lattices whose indices start at 1.
bool assignable(const GridLattice& lattice) {
  if (!lattice.isUniform())
    return false;
  for (int d = 1; d <= lattice.getNoSpaceDim(); ++d)
    if (lattice.getBase(d) != 1)
      return false;
  return true;
}

// The values of the lattice points, ghost values left out, in lattice point order (an array of
// the lattice's shape, which a grid that keeps the lattice views as such).
Handle<ArrayGen_double> pointValues(const FieldLattice& field) {
  const GridLattice& lattice = field.grid();
  Handle<ArrayGen_double> values(new ArrayGen_double(lattice.getNoGridPoints()));
  Vec_double& v = values.getRef();
  const int nno = lattice.getNoPoints();
  for (int n = 1; n <= nno; ++n)
    v(n) = field.valuePoint(n);
  return values;
}

// Whether every component of fields is present and on a lattice of component 1's points;
// reported under where otherwise.
bool componentsOnOneLattice(const FieldsLattice& fields, const char* where) {
  const int n = fields.getNoFields();
  if (n < 1) {
    errorFP(where, "The vector field has no components");
    return false;
  }
  for (int i = 1; i <= n; ++i)
    if (!fields.getFieldBase(i)) {
      errorFP(where, "Component %d of the vector field is missing", i);
      return false;
    }
  const GridLattice& first = fields(1).grid();
  for (int i = 2; i <= n; ++i) {
    const GridLattice& l = fields(i).grid();
    if (&l != &first && (l.getNoSpaceDim() != first.getNoSpaceDim() ||
                         l.getNoGridPoints() != first.getNoGridPoints())) {
      errorFP(where, "Component %d is not on the lattice of component 1", i);
      return false;
    }
  }
  return true;
}
} // namespace

void lattice2fe(const GridLattice& lattice, GridFE& grid) {
  if (assignable(lattice)) {
    grid = lattice;
    return;
  }
  const int nsd = lattice.getNoSpaceDim();
  const int nno = lattice.getNoPoints();
  const int nne = 1 << (nsd > 0 && nsd < 30 ? nsd : 0);
  int nel = 1;
  for (int d = 1; d <= nsd; ++d)
    nel *= lattice.getDivisions(d);
  grid.redim(nsd, nno, nel, nne, 1, nne, true);
  grid.setNonUniformMesh();
  for (int n = 1; n <= nno; ++n)
    grid.putCoor(lattice.getPt(lattice.single2multiple(n, true)), n);
  if (nsd < 1 || nsd > 3) {
    errorFP("lattice2fe", "Not implemented for nsd = %d", nsd);
    return;
  }
  static const char* const types[] = {"ElmB2n1D", "ElmB4n2D", "ElmB8n3D"};
  grid.setElmType(String(types[nsd - 1]));
  const int D1 = lattice.getDivisions(1);
  const int D2 = nsd >= 2 ? lattice.getDivisions(2) : 1;
  const int D3 = nsd >= 3 ? lattice.getDivisions(3) : 1;
  const int nx = D1 + 1;
  const int nxy = nx * (D2 + 1);
  int e = 0;
  for (int k = 1; k <= D3; ++k)
    for (int j = 1; j <= D2; ++j)
      for (int i = 1; i <= D1; ++i)
        connectCell(grid, ++e, nsd, i, j, k, nx, nxy);
}

void lattice2fe(const FieldLattice& field, FieldFE& fefield) {
  const GridLattice& lattice = field.grid();
  if (assignable(lattice) && !field.ghostBoundary()) {
    fefield = field;
    return;
  }
  Handle<ArrayGen_double> values = pointValues(field);
  Handle_GridFE grid(new GridFE());
  lattice2fe(lattice, grid.getRef());
  fefield.redim(grid.getRef(), values.getRef(), field.getFieldname().c_str());
}

namespace {
// The vector conversion; false (reported) when fields cannot be converted and fefields was left
// as it was.
bool convert(const FieldsLattice& fields, FieldsFE& fefields) {
  if (!componentsOnOneLattice(fields, "lattice2fe"))
    return false;
  // Component 1's conversion makes the grid that every component lives on.
  Handle_FieldFE first(new FieldFE());
  lattice2fe(fields(1), first.getRef());
  const GridFE& grid = first->grid();
  const int n = fields.getNoFields();
  fefields.redim(n, fields.getFieldname().c_str());
  fefields.attach(first.getRef(), 1);
  for (int i = 2; i <= n; ++i) {
    const Handle<ArrayGen_double> values = pointValues(fields(i));
    Handle_FieldFE c(new FieldFE(grid, values.getRef(), fields(i).getFieldname().c_str()));
    fefields.attach(c.getRef(), i);
  }
  return true;
}
} // namespace

void lattice2fe(const FieldsLattice& fields, FieldsFE& fefields) {
  convert(fields, fefields);
}

FieldsFE& FieldsFE::operator=(const FieldsLattice& src) {
  if (convert(src, *this))
    setFieldname(aform("%s_fem", src.getFieldname().c_str()).c_str());
  return *this;
}

void fe2fd(const FieldsFE& fefields, FieldsLattice& fields) {
  const int n = fefields.getNoFields();
  for (int i = 1; i <= n; ++i) {
    const FieldFE* c = fefields.getFieldBase(i) ? &fefields(i) : nullptr;
    if (!c || !c->isLattice(c->grid().getNoSpaceDim())) {
      errorFP("fe2fd", "The FieldFE object is not defined on a lattice");
      return;
    }
  }
  fields.redim(n, fefields.getFieldname().c_str());
  for (int i = 1; i <= n; ++i) {
    Handle_FieldLattice c(new FieldLattice());
    fe2fd(fefields(i), c.getRef());
    fields.attach(c.getRef(), i);
  }
}

void fe2fd(const FieldFE& fefield, FieldLattice& field) {
  const GridFE& grid = fefield.grid();
  if (!fefield.isLattice(grid.getNoSpaceDim())) {
    errorFP("fe2fd", "The FieldFE object is not defined on a lattice");
    return;
  }
  field.redim(*grid.getLattice(), *fefield.latticeIndex(), fefield.getFieldname().c_str());
}

double FieldLattice::valueFEM(const FiniteElement& fe, double t) {
  return valuePt(elementEvalPt(*this, fe, "FieldLattice::valueFEM", "valueFEM"), t);
}

void FieldLattice::derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t) {
  d = derivativePt(elementEvalPt(*this, fe, "FieldLattice::derivativeFEM", "derivativeFEM"), t);
}
