/*
 * Supplies what grids made of points share: attaching a scale, and searching or measuring a
 * coordinate matrix with one point per row. The two matrix routines are static and work only on
 * their arguments, so a derived grid passes in its own coordinates.
 */
#include "gen/GridWithPts.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"

void GridWithPts::scale() {
  errorFP("GridWithPts::scale", "This function has no meaning in class %s", getInfo());
}

void GridWithPts::unscale() {
  errorFP("GridWithPts::unscale", "This function has no meaning in class %s", getInfo());
}

void GridWithPts::attachScale(const SpaceTimeScale& s) {
  // Must run before the rebind: the coordinates have to be taken back with the scale that was
  // applied to them.
  if (spaceScale.ok() && scaled)
    unscale();
  spaceScale.rebind(s);
  scaled = false;
}

bool GridWithPts::hasScaling() const {
  return spaceScale.ok() && !spaceScale->defaultScale();
}

int GridWithPts::nearestPoint(const Ptv0ddouble& x, const MatSimple_double& coor,
                              bool onlyCoinciding, double& distance, bool& coincides) {
  const double tol = comparison_tolerance;
  const double tol2 = tol * tol;
  const int n = coor.columns();
  const int rows = coor.rows();
  // A squared distance. If no row lies closer than 1e10, index stays 0 and the distance becomes
  // 1e10, as for an empty matrix.
  double best = 1e20;
  int index = 0;
  if (rows == 0) {
    distance = 1e10;
    coincides = false;
    return 0;
  }
  if (n >= 1 && n <= 3) {
    for (int i = 1; i <= rows; ++i) {
      double d = 0;
      bool skipped = false;
      bool close = true;
      for (int j = 1; j <= n; ++j) {
        const double c = x(j) - coor(i, j);
        const double c2 = c * c;
        close = close && c2 <= tol2;
        d += c2;
        // A partial sum that reaches best cannot win. With best=4, a first difference of 3 gives 9
        // and the other coordinates are skipped. On a tie the earlier row stays.
        if (d >= best) {
          skipped = true;
          break;
        }
      }
      if (skipped)
        continue;
      best = d;
      index = i;
      if (close) {
        coincides = true;
        distance = 0;
        return i;
      }
    }
  } else {
    for (int i = 1; i <= rows; ++i) {
      bool same = true;
      for (int j = 1; j <= n && same; ++j)
        same = eq(x(j), coor(i, j), tol);
      if (same) {
        coincides = true;
        distance = 0;
        return i;
      }
      if (onlyCoinciding)
        continue;
      double d = 0;
      for (int j = 1; j <= n; ++j) {
        const double c = x(j) - coor(i, j);
        d += c * c;
      }
      if (d < best) {
        best = d;
        index = i;
      }
    }
  }
  // A coinciding row would have returned earlier, so the nearest row found is discarded.
  if (onlyCoinciding) {
    distance = 1e30;
    index = 0;
  } else {
    distance = std::sqrt(best);
  }
  coincides = distance < tol;
  return index;
}

void GridWithPts::getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max, const MatSimple_double& coor) {
  const int n = coor.columns();
  if (min.n != n)
    min.pureRedim(n);
  if (max.n != n)
    max.pureRedim(n);
  if (coor.rows() == 0)
    return;
  // Row 1 seeds both limits, so min never exceeds max and a value above max need not be tested
  // against min.
  for (int k = 1; k <= n; ++k) {
    min(k) = max(k) = coor(1, k);
    for (int i = 2; i <= coor.rows(); ++i) {
      const double c = coor(i, k);
      if (c > max(k))
        max(k) = c;
      else if (c < min(k))
        min(k) = c;
    }
  }
}
