/*
 * Numbers points from 1 in the order they arrive, reusing an earlier number when a point falls
 * within the tolerance. A tolerance that is not positive merges only equal coordinates, and the
 * cell width then becomes 1 to keep the division valid.
 */
#include "prep/SupElNodeMerger.h"

#include <cmath>

SupElNodeMerger::SupElNodeMerger(int d, double tolerance)
    : nsd(d), tol(tolerance > 0 ? tolerance : 0.0), width(tolerance > 0 ? tolerance : 1.0) {}

void SupElNodeMerger::reserve(int n) {
  coords.reserve(static_cast<size_t>(n) * nsd);
  cells.reserve(static_cast<size_t>(n));
}

std::int64_t SupElNodeMerger::cellOf(double x) const {
  const double c = std::floor(x / width);
  const double limit = 4.0e18;
  // Written as a negation so that NaN ends up here too. The limits keep the cast defined and leave
  // room for the neighbour offsets of one cell.
  if (!(c > -limit))
    return static_cast<std::int64_t>(-limit);
  if (!(c < limit))
    return static_cast<std::int64_t>(limit);
  return static_cast<std::int64_t>(c);
}

std::uint64_t SupElNodeMerger::keyOf(const std::int64_t* cell) const {
  std::uint64_t h = 1469598103934665603ULL;
  for (int d = 0; d < nsd; ++d) {
    h ^= static_cast<std::uint64_t>(cell[d]) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 1099511628211ULL;
  }
  return h;
}

int SupElNodeMerger::collect(const double* x) {
  std::int64_t home[3] = {0, 0, 0}, cell[3] = {0, 0, 0};
  for (int d = 0; d < nsd; ++d)
    home[d] = cellOf(x[d]);
  int best = 0;
  // The 3^nsd cells around the point's own cell hold every node within the tolerance (a key
  // shared by far cells only adds candidates, which the coordinate test drops).
  const int around = nsd == 3 ? 27 : (nsd == 2 ? 9 : 3);
  for (int a = 0; a < around; ++a) {
    int code = a;
    for (int d = 0; d < nsd; ++d) {
      // The base-3 digits of a are the offsets: in 2D, a = 5 gives +1 in x and 0 in y.
      cell[d] = home[d] + (code % 3) - 1;
      code /= 3;
    }
    const auto it = cells.find(keyOf(cell));
    if (it == cells.end())
      continue;
    for (int n : it->second) {
      // The list ascends, so nothing later in it can beat the best match.
      if (best != 0 && n >= best)
        break;
      bool same = true;
      for (int d = 0; d < nsd && same; ++d)
        same = std::fabs(coords[static_cast<size_t>(n - 1) * nsd + d] - x[d]) <= tol;
      if (same)
        best = n;
    }
  }
  if (best != 0)
    return best;
  // Merged points leave the node where it was: with tolerance 1, 0 and 0.8 share node 1, but 1.6
  // becomes node 2.
  ++count;
  for (int d = 0; d < nsd; ++d)
    coords.push_back(x[d]);
  cells[keyOf(home)].push_back(count);
  return count;
}
