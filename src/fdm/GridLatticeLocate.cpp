// Point location in a lattice: inside tests, the cell holding a point, the nearest lattice
// point, and the element and local coordinates of a point (cells as boxes or triangle pairs).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/GridLattice.h"

namespace {
// The number of cells a point lies from a lattice line: a lattice without extent (zero spacing)
// or with infinite bounds gives no finite quotient, and the point counts as on the line.
double cellsFrom(double distance, double spacing) {
  // The clamp keeps the quotient within the range of int, since callers cast it and an
  // out-of-range cast is undefined.
  const double u = distance / spacing;
  return std::isfinite(u) ? std::clamp(u, -1e9, 1e9) : 0.0;
}
// The nearest integer, halves away from zero.
int roundAway(double u) {
  // The cast cuts towards zero, so the half is added with the sign of u: 2.5 gives 3, -2.5 gives
  // -3 and -0.4 gives 0.
  return static_cast<int>(u > 0 ? u + 0.5 : u - 0.5);
}
} // namespace

bool GridLattice::insideDomain(const Ptv0dint& ind, int ghost) const {
  if (ind.n != nsd) {
    fatalerrorFP("GridLattice:: insideDomain", "Incompatible nsd values: ind.size=%d but nsd=%d.",
                 ind.n, nsd);
    return false;
  }
  // Both ends are inclusive, as a direction with divisions(i) cells has one more point than cells.
  for (int i = 1; i <= nsd; ++i)
    if (ind(i) < base(i) - ghost || ind(i) > base(i) + divisions(i) + ghost)
      return false;
  return true;
}

bool GridLattice::insideDomain(const Ptv0ddouble& x, int ghost) const {
  if (x.n != nsd) {
    fatalerrorFP("GridLattice:: insideDomain", "Incompatible nsd values: x.size=%d but nsd=%d.",
                 x.n, nsd);
    return false;
  }
  const double tol = comparison_tolerance;
  for (int i = 1; i <= nsd; ++i) {
    double a = minCorner(i), b = maxCorner(i);
    // A ghost layer mirrors the spacing just inside the boundary. With coordinates 0, 1, 3, 6 and
    // ghost = 1, k1 = 2 gives a = 0 - 1 = -1, and k2 = 3 gives b = 6 + 3 = 9. Clamping k1 and k2
    // to the existing lines limits the extension to one lattice length.
    if (ghost != 0) {
      const VecSimple_double& c = coords(i);
      const int n = c.size();
      int k1 = ghost + 1, k2 = divisions(i) - ghost + 1;
      k1 = k1 < 1 ? 1 : (k1 > n ? n : k1);
      k2 = k2 < 1 ? 1 : (k2 > n ? n : k2);
      a = minCorner(i) - (c(k1) - minCorner(i));
      b = maxCorner(i) + (maxCorner(i) - c(k2));
    }
    // The tolerance widens the range at both ends, so an accepted point can lie slightly outside
    // the corners, and getCell has to clamp its result.
    if (x(i) + tol < a || b + tol < x(i)) {
      if (verbose > 0) {
        s_o << "GridLattice::insideDomain: "
            << aform("outside domain: x(%d)=%g not in [%g,%g]", i, x(i), a - tol, b + tol) << "\n";
        s_o->flush();
      }
      return false;
    }
  }
  return true;
}

// The cell is named by the multi-index of its lower corner. Outside the domain it is filled with
// -99999 and the result is false.
bool GridLattice::getCell(const Ptv0ddouble& x, Ptv0dint& cell) const {
  if (!insideDomain(x, 0)) {
    if (verbose > 0) {
      warningFP("GridLattice:: getCell", "Point is outside the domain.");
      s_o << "Here is the outside point: " << x << "\n"
          << "The domain is ";
      print(s_o);
    }
    cell.redim(nsd);
    cell.fill(-99999);
    return false;
  }
  cell.redim(nsd);
  if (uniform && (nsd < 1 || nsd > 3)) {
    errorFP("GridLattice::getCell", "nsd=%d is not impl.", nsd);
    return true;
  }
  for (int i = 1; i <= nsd; ++i) {
    const VecSimple_double& c = coords(i);
    const int n = divisions(i);
    // A direction without cells has a single line, so c(2) must not be read; its only index is the
    // base.
    if (n <= 0) {
      cell(i) = base(i);
      continue;
    }
    if (uniform) {
      cell(i) = base(i) + static_cast<int>(cellsFrom(x(i) - minCorner(i), c(2) - c(1)));
      // A point on the upper face belongs to the last cell. With minimum 0, spacing 0.5 and 4
      // cells, x = 2 gives quotient 4, which is cut to 3.
      if (cell(i) >= base(i) + n)
        cell(i) = base(i) + n - 1;
      if (cell(i) < base(i)) // within the tolerance below the lower face
        cell(i) = base(i);
    } else {
      // The last cell is the default, which covers the upper face. The strict comparison below
      // puts a point on an inner line into the cell above it.
      cell(i) = base(i) + n - 1;
      for (int j = 1; j <= n; ++j)
        if (x(i) < c(j + 1)) {
          cell(i) = base(i) + j - 1;
          break;
        }
    }
  }
  return true;
}

// Outside the domain, ghost layers included, ind is filled with -99999 and dist is 99999;
// nearestPoint recognises that case by the first index.
Ptv0dint GridLattice::nearestIndex(const Ptv0ddouble& x, double& dist, bool& onPoint,
                                   int ghost) const {
  Ptv0dint ind(nsd > 0 ? nsd : 0);
  if (!insideDomain(x, ghost)) {
    onPoint = false;
    dist = 99999.0;
    ind.fill(-99999);
    if (verbose > 0)
      warningFP("GridLattice::nearestIndex", "Point %s is outside domain",
                x.printAsIndex().c_str());
    return ind;
  }
  if (uniform && (nsd < 1 || nsd > 3)) {
    errorFP("GridLattice::nearestIndex", "nsd=%d is not impl.", nsd);
    dist = 99999.0;
    onPoint = false;
    return ind;
  }
  for (int i = 1; i <= nsd; ++i) {
    const VecSimple_double& c = coords(i);
    const int n = divisions(i);
    if (n <= 0) {
      ind(i) = base(i);
      continue;
    }
    if (uniform) {
      ind(i) = base(i) + roundAway(cellsFrom(x(i) - minCorner(i), c(2) - c(1)));
    } else {
      // The search finds the cell and the rounding picks one of its ends. For coordinates 0, 1, 3
      // and x = 2.2, j is 2 and (2.2 - 1) / 2 = 0.6 rounds to 1, so the index is base + 2. Below
      // the first line the quotient is negative and counts in widths of the first cell.
      ind(i) = base(i) + n;
      for (int j = 1; j <= n; ++j)
        if (x(i) < c(j + 1)) {
          ind(i) = base(i) + j - 1 + roundAway(cellsFrom(x(i) - c(j), c(j + 1) - c(j)));
          break;
        }
    }
  }
  // A point in a ghost layer has an index beyond the lattice: its distance is measured to the
  // nearest lattice point that exists.
  Ptv0dint inside(ind);
  for (int i = 1; i <= nsd; ++i) {
    if (inside(i) < base(i))
      inside(i) = base(i);
    if (inside(i) > base(i) + divisions(i))
      inside(i) = base(i) + divisions(i);
  }
  dist = std::sqrt(getPt(inside).distance2(x));
  onPoint = dist < comparison_tolerance;
  return ind;
}

int GridLattice::nearestPoint(const Ptv0ddouble& x, double& dist, bool& onPoint) {
  const Ptv0dint ind = nearestIndex(x, dist, onPoint, 0);
  // Point numbers start at 1, so 0 can stand for a point outside.
  if (ind.n >= 1 && ind(1) == -99999)
    return 0;
  return multiple2single(ind, true);
}

// node is nonzero only if x coincides with a lattice point within the tolerance, and elm is 0
// outside the domain. Box coordinates run from -1 to 1, triangle coordinates from 0 to 1. Box e is
// split into triangles 2e - 1 and 2e.
void GridLattice::findElmAndLocPt(const Ptv0ddouble& x, int& elm, Ptv0ddouble& loc, int& node,
                                  bool triangles) const {
  if (!insideDomain(x, 0)) {
    node = 0;
    elm = 0;
    loc.redim(nsd);
    loc.fill(-99999);
    return;
  }
  loc.redim(nsd);
  double dist;
  bool onPoint;
  const Ptv0dint ind = nearestIndex(x, dist, onPoint, 0);
  Ptv0dint cell(nsd);
  const bool useTriangles = triangles && nsd == 2;
  if (triangles && nsd != 2)
    errorFP("GridLattice::findElmAndLocPt", "cannot handle triangular element when nsd=%d", nsd);
  if (onPoint) {
    node = multiple2single(ind, true);
    for (int i = 1; i <= nsd; ++i) {
      // A lattice point can touch several cells. The one below it is chosen, where the point is
      // the upper end, coordinate 1; at the base index no such cell exists, so the point becomes
      // the lower end of its own cell.
      if (ind(i) > base(i)) {
        cell(i) = ind(i) - 1;
        loc(i) = 1;
      } else {
        cell(i) = ind(i);
        loc(i) = -1;
      }
    }
    elm = multiple2single(cell, false);
    if (useTriangles) {
      for (int i = 1; i <= 2; ++i)
        loc(i) = (loc(i) + 1) / 2;
      const double eps = DBL_EPSILON;
      // The coordinates are now 0 or 1. Corners (0,0) and (1,0) go to the odd triangle, (0,1) and
      // (1,1) to the even one, whose coordinates are measured from the opposite corner: (0,1)
      // becomes (1,0).
      if (loc(2) < loc(1) || (std::fabs(loc(1)) < eps && std::fabs(loc(2)) < eps)) {
        elm = 2 * elm - 1;
      } else {
        elm = 2 * elm;
        loc(1) = 1 - loc(1);
        loc(2) = 1 - loc(2);
      }
    }
    return;
  }
  node = 0;
  getCell(x, cell);
  for (int i = 1; i <= nsd; ++i) {
    const double a = getPt(i, cell(i));
    const double b = divisions(i) > 0 ? getPt(i, cell(i) + 1) : a;
    // In a direction without extent a equals b, and 0 avoids the division; for boxes it becomes -1
    // below, as in the branch for lattice points.
    loc(i) = b != a ? (x(i) - a) / (b - a) : 0;
  }
  elm = multiple2single(cell, false);
  if (useTriangles) {
    // The diagonal is where the coordinates sum to 1. For (0.75, 0.5) the test 0.25 > 0.5 fails,
    // so the point lies in the even triangle at (0.25, 0.5).
    if (1 - loc(1) > loc(2)) {
      elm = 2 * elm - 1;
    } else {
      elm = 2 * elm;
      loc(1) = 1 - loc(1);
      loc(2) = 1 - loc(2);
    }
  } else {
    for (int i = 1; i <= nsd; ++i)
      loc(i) = 2 * loc(i) - 1;
  }
}
