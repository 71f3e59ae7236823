// The steps shared by the staggered lattices: shrinking and shifting the base lattice to the
// point set of one component, the fractional index base and the half/whole index checks.
#include "bt/Errors.h"
#include "fdm/GridLattice.h"

void GridLattice::staggeredChangeGridSize(const char* uniformWhere, const char* componentWhere) {
  if (!uniform)
    errorFP(uniformWhere, "Grid is not uniform, staggered grid is currently only \nsupported for "
                          "uniform lattice grids");
  const int c = component;
  if (c < 0 || c > 3)
    return;
  if ((c == 2 && nsd < 2) || (c == 3 && nsd < 3)) {
    for (int i = 1; i <= nsd; ++i)
      errorFP(componentWhere,
              "Number of space dimensions is %d.You can not have more than %d vector components.",
              nsd, nsd);
    return;
  }
  for (int i = 1; i <= nsd; ++i) {
    const int n = divisions(i);
    if (n < 1)
      continue;
    const double L = maxCorner(i) - minCorner(i);
    const double dx = coords(i).size() >= 2 ? coords(i)(2) - coords(i)(1) : L / n;
    // With one end shifted, the length spans n - 1/2 cells. For L = 7 and n = 4, h = 2: shifted at
    // the minimum, half points lie at 0, 2, 4, 6 and whole points at 1, 3, 5, 7.
    const double h = 2 * L / (2 * n - 1);
    // With both ends shifted, the length spans n - 1 cells. For L = 6 and n = 4, C = 2: half
    // points lie at 0, 2, 4, 6 and whole points at 1, 3, 5. The case n = 1 avoids a division by
    // zero.
    const double C = n > 1 ? L / (n - 1) : L;
    const bool half = halfDirection(i);
    const bool atMin = shiftMin(i) != 0, atMax = shiftMax(i) != 0;
    if (!atMin && !atMax) {
      // Half points are the cell centres: 4 cells from 0 to 4 give 0.5 to 3.5 with 3 divisions.
      // Whole points keep the base lattice unchanged.
      if (half) {
        minCorner(i) += dx / 2;
        maxCorner(i) -= dx / 2;
        divisions(i) = n - 1;
      }
    } else if (atMin && !atMax) {
      if (half) {
        maxCorner(i) -= h / 2;
      } else {
        minCorner(i) += h / 2;
        base(i) += 1;
      }
      divisions(i) = n - 1;
    } else if (!atMin && atMax) {
      if (half)
        minCorner(i) += h / 2;
      else
        maxCorner(i) -= h / 2;
      divisions(i) = n - 1;
    } else {
      if (half) {
        divisions(i) = n - 1;
      } else {
        minCorner(i) += C / 2;
        maxCorner(i) -= C / 2;
        // With n = 1 this gives -1, and the loop at the end then returns before init.
        divisions(i) = n - 2;
        base(i) += 1;
      }
    }
  }
  // The coordinates and counts follow the new sizes, so the lattice describes its own points.
  for (int i = 1; i <= nsd; ++i)
    if (divisions(i) < 0)
      return;
  init();
  for (int i = 1; i <= nsd; ++i)
    fillUniform(i);
}

void GridLattice::staggeredIndexBase() {
  if (component < 0 || component > 3)
    return;
  for (int i = 1; i <= nsd; ++i)
    fracBase(i) = halfDirection(i) ? 0.5 : 0.0;
}

bool GridLattice::staggeredIndexCheck(const char* where, const double* index, int count) const {
  // An index with fewer entries than the component number is accepted unchecked.
  if (component < 0 || component > count)
    return true;
  // The loop does not stop at the first bad entry, so each one is reported. For component 1 of a C
  // lattice with halfScalar true, (2, 3.5) passes, while (2.5, 3) is reported twice.
  bool good = true;
  for (int k = 1; k <= count; ++k) {
    const double x = index[k - 1];
    if (halfDirection(k) && !halfIndex(x)) {
      errorFP(where, "index=%f is an illegal index,this index should be half.", x);
      good = false;
    } else if (!halfDirection(k) && !wholeIndex(x)) {
      errorFP(where, "index=%f is an illegal index,this index should be integer.", x);
      good = false;
    }
  }
  return good;
}
