// Evaluation of a lattice field at a point: multilinear interpolation in the cell that holds the
// point, and the gradient of that interpolant.
#include "bt/Errors.h"
#include "bt/Os.h"
#include "fdm/FieldLattice.h"
#include "gen/ClassReports.h"

namespace {
// The cell of a lattice that holds a point: per direction its lower and upper index (equal in a
// direction without cells), the inverse cell width and the local coordinate in [0,1].
struct CellCoords {
  int lo[3] = {0, 0, 0};
  int hi[3] = {0, 0, 0};
  double inv[3] = {0, 0, 0}; // 1/h, 0 in a direction without cells
  double xi[3] = {0, 0, 0};

  CellCoords(const GridLattice& g, const Ptv0dint& cell, const Ptv0ddouble& x, int nsd) {
    for (int d = 1; d <= nsd && d <= 3; ++d) {
      const int i = cell(d);
      lo[d - 1] = i;
      hi[d - 1] = g.getDivisions(d) > 0 ? i + 1 : i;
      const double a = g.getPt(d, i);
      const double b = g.getPt(d, hi[d - 1]);
      inv[d - 1] = b != a ? 1 / (b - a) : 0;
      xi[d - 1] = b != a ? (x(d) - a) / (b - a) : 0;
    }
  }
};
} // namespace

double FieldLattice::valuePt(const Ptv0ddouble& x, double) {
  const GridLattice& g = grid();
  const ArrayGenSel_double& u = values();
  nsd = g.getNoSpaceDim();
  double dist = 0;
  bool onPoint = false;
  const Ptv0dint nearest = g.nearestIndex(x, dist, onPoint, ghost);
  double result = notGivenValue;
  Ptv0dint where;
  if (onPoint && inArray(nearest)) {
    result = u(nearest);
    where = nearest;
  } else {
    if (dist == 99999.0)
      return notGivenValue;
    Ptv0dint cell;
    if (!g.getCell(x, cell))
      return notGivenValue; // in a ghost layer: no cell of the lattice holds the point
    where = cell;
    const CellCoords c(g, cell, x, nsd);
    const double xi = c.xi[0], eta = c.xi[1], zeta = c.xi[2];
    const int i = c.lo[0], i1 = c.hi[0], j = c.lo[1], j1 = c.hi[1], k = c.lo[2], k1 = c.hi[2];
    switch (nsd) {
    case 1:
      result = xi * u(i1) + (1 - xi) * u(i);
      break;
    case 2:
      result = (1 - eta) * (xi * u(i1, j) + (1 - xi) * u(i, j)) +
               eta * (xi * u(i1, j1) + (1 - xi) * u(i, j1));
      break;
    case 3:
      result = (1 - zeta) * ((1 - eta) * (xi * u(i1, j, k) + (1 - xi) * u(i, j, k)) +
                             eta * (xi * u(i1, j1, k) + (1 - xi) * u(i, j1, k))) +
               zeta * ((1 - eta) * ((1 - xi) * u(i, j, k1) + xi * u(i1, j, k1)) +
                       eta * ((1 - xi) * u(i, j1, k1) + xi * u(i1, j1, k1)));
      break;
    default:
      errorFP("FieldLattice::valuePt", "not impl. for nsd>3. Should implement general formula.");
    }
  }
  if (verbose > 5)
    s_o << "FieldLattice::valuePt: x=" << x << " point=" << where << " value=" << result << "\n";
  return result;
}

Ptv0ddouble FieldLattice::derivativePt(const Ptv0ddouble& x, double) {
  const GridLattice& g = grid();
  const ArrayGenSel_double& u = values();
  nsd = g.getNoSpaceDim();
  Ptv0ddouble grad(nsd);
  grad.fill(0.0);
  Ptv0dint cell;
  if (!g.getCell(x, cell))
    return grad; // outside the lattice
  if (nsd >= 3) {
    errorFP("FieldLattice::derivativePt", "not implemented for nsd=%d", nsd);
    return grad;
  }
  // The widths are those of the cell that holds x (non-uniform lattices included).
  const CellCoords c(g, cell, x, nsd);
  const int i = c.lo[0], i1 = c.hi[0], j = c.lo[1], j1 = c.hi[1];
  if (nsd == 1) {
    grad(1) = (u(i1) - u(i)) * c.inv[0];
  } else {
    const double xi = c.xi[0], eta = c.xi[1];
    grad(1) = (1 - eta) * (u(i1, j) - u(i, j)) * c.inv[0] + eta * (u(i1, j1) - u(i, j1)) * c.inv[0];
    grad(2) =
        (xi * u(i1, j1) + (1 - xi) * u(i, j1) - (1 - xi) * u(i, j) - xi * u(i1, j)) * c.inv[1];
  }
  if (verbose != 0)
    s_o << "FieldLattice::derivativePt: x=" << x << " point=" << cell << " grad=" << grad << "\n";
  return grad;
}
