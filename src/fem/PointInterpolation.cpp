/*
 * Reduces the evaluation of a field at fixed points to short weighted sums. bind searches the grid
 * and stores node positions and basis-function values as one row per point; value then reads a
 * single row. A point without an element leaves an empty row, for which value returns noValue.
 */
#include "fem/PointInterpolation.h"

#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"

bool PointInterpolation::bind(FieldFE& field, const std::vector<Ptv0ddouble>& points) {
  start.assign(1, 0);
  index.clear();
  weight.clear();
  const BasisFuncGrid& basis = field.grid4basisFunc();
  FiniteElement fe(basis);
  GridFE& grid = field.grid();
  Ptv0ddouble local(grid.getNoSpaceDim()), lo, hi;
  grid.getMinMaxCoord(lo, hi);
  for (const Ptv0ddouble& x : points) {
    int e = 0;
    if (x.ge(lo) && x.le(hi))
      grid.findElmAndLocPt(x, e, local, nullptr, nullptr);
    else
      e = -1;
    if (e == 0) {
      field.valuePt(x); // the field's own report of a point it does not hold, once
    } else if (e > 0) {
      fe.refill(e, nullptr, true, true);
      if (fe.getElmNo() != e || fe.getElmDef().useMxMapping()) {
        start.assign(1, 0);
        index.clear();
        weight.clear();
        return false;
      }
      fe.setLocalEvalPt(local);
      for (int k = 1; k <= fe.getNoBasisFunc(); ++k) {
        index.push_back(basis.loc2glob(e, k));
        weight.push_back(fe.N(k));
      }
    }
    // Reached for points outside as well: 3 weights, none and 3 weights give start 0, 3, 3, 6.
    start.push_back(static_cast<int>(weight.size()));
  }
  return true;
}

double PointInterpolation::value(const FieldFE& field, int i) const {
  const int first = start[size_t(i)], last = start[size_t(i) + 1];
  if (first == last)
    return noValue;
  // Moved back by one because the stored positions count from one.
  const double* u = field.values().getPtr0() - 1;
  double s = 0;
  for (int k = first; k < last; ++k)
    s += weight[size_t(k)] * u[index[size_t(k)]];
  return s;
}
