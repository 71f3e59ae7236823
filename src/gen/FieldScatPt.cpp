/*
 * Stores one value for each point of a scattered point grid. The grid and the vector are held
 * through handles and must agree in length, and the value scale is attached to that same vector,
 * so replacing the vector requires attaching the scale again. Reallocating, binding a grid and
 * scanning all keep this order. Values exist only at the points, with no interpolation between
 * them.
 */
#include "gen/FieldScatPt.h"

#include <vector>

#include "bt/Errors.h"
#include "gen/ClassReports.h"
#include "gen/FieldFunc.h"
#include "gen/StoredValues.h"
#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<Handle_FieldScatPt>;

FieldScatPt::FieldScatPt(GridScatPt& g, const char* name) : FieldWithPtValues(name) {
  reallocate(g, name);
}

void FieldScatPt::reallocate(GridScatPt& g, const char* name) {
  // A null name keeps the present one, as attach and loadData rely on.
  if (name)
    setFieldname(name);
  if (!g.ok() || g.getNoPoints() <= 0) {
    fatalerrorFP("FieldScatPt::reallocate",
                 "grid is not initialized (use the () constructor and scan instead");
    return;
  }
  gridH.rebind(g);
  // The old vector is replaced even when the size is unchanged, so earlier values are not carried
  // over.
  vals.rebind(new Vec_double(g.getNoPoints()));
  // Must follow the rebind, so that scaling acts on the new vector and not on the former one.
  fieldScale.attach(*vals);
}

void FieldScatPt::attach(Grid& g) {
  GridScatPt* points = QV_CAST_REF(g, GridScatPt);
  if (!points)
    return;
  if (!points->ok())
    errorFP("FieldScatPt::attach", "cannot use the grid (not ok)");
  // Binding a grid therefore also starts a new set of values.
  reallocate(*points, nullptr);
}

FieldScatPt& FieldScatPt::operator=(const FieldFunc& f) {
  const GridScatPt& g = grid();
  // The formula is called with -99999 as its time, so it should not depend on t.
  for (int i = 1; i <= g.getNoPoints(); ++i)
    valuePoint(i) = f(g.getPt(i), -99999);
  return *this;
}

void FieldScatPt::fill(const Vector_double& v) {
  const Vec_double* given = QV_CAST_REF(v, Vec_double);
  if (!given)
    return;
  if (given->size() != getNoPoints()) {
    errorFP("FieldScatPt::fill",
            "new_values(1:%d) is not compatible with the %d unknowns in the grid", given->size(),
            getNoPoints());
    return; // values of another length would no longer belong to the grid's points
  }
  // Assigns into the existing vector instead of rebinding the handle, which keeps the scale
  // attached to it.
  values() = *given;
}

bool FieldScatPt::ok() const {
  const char* where = "FieldScatPt::ok";
  // The checks build on each other: the handles are tested before they are followed, and sizes are
  // compared last.
  if (!gridH.ok()) {
    errorFP(where, "Grid handle is empty");
    return false;
  }
  if (gridH->getNoPoints() <= 0 || !gridH->ok()) {
    errorFP(where, "No grid data (but grid object exists)");
    return false;
  }
  if (!vals.ok() || vals->size() <= 0) {
    errorFP(where, "length of coefficient array is not set");
    return false;
  }
  if (vals->size() != gridH->getNoPoints()) {
    errorFP(where, "size of point-values array and grid not compatible");
    return false;
  }
  return true;
}

void FieldScatPt::minmax(double& min, double& max, GridWithPts*) const {
  const Vec_double& v = values();
  // An empty vector gives 0 for both; otherwise the first value starts the search, so no
  // artificial limits are needed.
  min = v.size() > 0 ? v(1) : 0;
  max = min;
  for (int i = 2; i <= v.size(); ++i) {
    if (v(i) < min)
      min = v(i);
    if (v(i) > max)
      max = v(i);
  }
}

double FieldScatPt::valuePt(const Ptv0ddouble&, double) {
  errorFP("FieldScatPt::valuePt", "No interpolation available for a point collection grid");
  return notGivenValue;
}

void FieldScatPt::add(Field& f, int p, double a) {
  const FieldScatPt* other = QV_CAST_REF(f, FieldScatPt);
  if (other)
    values().add(other->values(), p, a);
}

void FieldScatPt::attachValues() {
  if (!fieldScale.hasAttachedVector())
    fieldScale.attach(values());
}

Field& FieldScatPt::scale() {
  // Attach first, then scale the values and the grid together. The grid is the bound object
  // itself, so other fields using it are affected too.
  attachValues();
  fieldScale.scale();
  grid().scale();
  return *this;
}

Field& FieldScatPt::unscale() {
  attachValues();
  fieldScale.unscale();
  grid().unscale();
  return *this;
}

void FieldScatPt::unloadData(Os os) const {
  values().print(os, "Nodal values in point collection grid", 3);
}

void FieldScatPt::loadData(Is is) {
  // Without a vector, one is made to match the grid; without a grid the length is unknown and
  // nothing can be read.
  if (!vals.ok()) {
    if (!gridH.ok()) {
      fatalerrorFP("FieldScatPt::loadData",
                   "empty nodal vector and empty grid, redim cannot be performed");
      return;
    }
    reallocate(*gridH, nullptr);
  }
  loadStoredValues(is, *vals, "FieldScatPt::loadData");
}

void FieldScatPt::print(Os os) const {
  const GridScatPt& g = grid();
  // The header and the rows have the order scan reads: dimensions, points, the response count 1,
  // then coordinates and value for each point.
  os << g.getNoSpaceDim() << " " << g.getNoPoints() << " 1\n";
  for (int i = 1; i <= g.getNoPoints(); ++i) {
    g.getPt(i).print(os);
    os << " " << valuePoint(i) << "\n";
  }
}

void FieldScatPt::scan(Is is) {
  const char* where = "FieldScatPt::scan";
  int nsd = 0, npoints = 0, responses = 0;
  if (!is->get(nsd) || !is->get(npoints) || !is->get(responses)) {
    errorFP(where, "expected the numbers of dimensions, points and responses");
    return;
  }
  if (responses != 1) {
    fatalerrorFP(where, "%d responses, only one is legal", responses);
    return;
  }
  // Everything is read into new objects, so input rejected on the way leaves the present grid and
  // values in place.
  Handle_GridScatPt g(new GridScatPt());
  Handle<Vec_double> v(new Vec_double());
  // A count of 0 or less skips the reading and the dimension check, and gives the field an empty
  // grid and vector.
  if (npoints > 0) {
    if (!GridScatPt::legalDimension(nsd)) {
      errorFP(where, "%d space dimensions are not possible (1, 2 or 3)", nsd);
      return;
    }
    // Points and values are collected as they arrive: the announced count decides nothing.
    std::vector<double> coords, values;
    Ptv0ddouble x(nsd);
    for (int i = 1; i <= npoints; ++i) {
      double value = 0;
      if (!GridScatPt::readPoint(is, x) || !GridScatPt::readNumber(is, value)) {
        errorFP(where, "the input ends after %d of %d points", i - 1, npoints);
        return;
      }
      for (int d = 1; d <= nsd; ++d)
        coords.push_back(x(d));
      values.push_back(value);
    }
    // Sizes are set only once all points have arrived, so a huge count in a short input does not
    // cause a huge allocation.
    g->redim(nsd, npoints);
    v->redim(npoints);
    for (int i = 1; i <= npoints; ++i) {
      // Coordinates lie point by point: with nsd = 2, the first coordinate of point 3 is at index
      // 2 * 2 + 0 = 4.
      for (int d = 1; d <= nsd; ++d)
        x(d) = coords[static_cast<std::size_t>((i - 1) * nsd + d - 1)];
      g->setPt(i, x);
      (*v)(i) = values[static_cast<std::size_t>(i - 1)];
    }
  }
  // From here the new data replace the old; grid and values change together, and the scale is
  // attached last because it needs the new vector.
  gridH = g;
  vals = v;
  fieldScale.attach(*vals);
}
