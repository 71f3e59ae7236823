// Node smoothing of a simplex level: an interior node takes a small step toward one of the
// nodes it shares an element with when that raises the smallest quality of the elements around
// it. Candidate positions are written into the grid and measured in place.
#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "la/SparseDS.h"
#include "multilevel/hidden/SimplexLevel.h"

double SimplexLevel::getMinEta(const VecSimple_int& elms, int crit) {
  return minEta(elms.size() > 0 ? &elms(1) : nullptr, elms.size(), crit);
}

double SimplexLevel::minEta(const int* elms, int count, int crit) {
  if (count == 0)
    warningFP(where(":: getMinEta").c_str(), "length is 0");
  double best = 99999;
  if (nsd == 2) {
    for (int i = 0; i < count; ++i) {
      triangleTools.refill(elms[i]);
      const double eta = triangleTools.det <= 0 ? -1 : triangleTools.qualityMeasure(crit);
      best = eta < best ? eta : best;
    }
  } else if (nsd == 3) {
    for (int i = 0; i < count; ++i) {
      tetraTools.refill(elms[i]);
      const double eta = tetraTools.det <= 0 ? -1 : tetraTools.qualityMeasure(crit);
      best = eta < best ? eta : best;
    }
  } else {
    errorFP(where(":: getMinEta").c_str(), "Wrong dimension %d", nsd);
    return 99999;
  }
  return best;
}

// The candidates are the coupled nodes in increasing number, n itself standing for no move; a
// later one must beat the best so far by more than 1e-12. When none measures above that (every
// candidate leaves a flat or inverted element, or the criterion gives nothing positive) there is
// nothing to step toward and the node stays.
bool SimplexLevel::smoothingStep(int n, double w, int crit, const int* elms, int nelms,
                                 const int* nodes, int nnodes) {
  double c[4];
  for (int d = 1; d <= nsd; ++d)
    c[d] = coor(n, d);
  int best = 0;
  double bestEta = 0;
  for (int i = 0; i < nnodes; ++i) {
    const int m = nodes[i];
    for (int d = 1; d <= nsd; ++d)
      coor(n, d) = m == n ? c[d] : (1 - w) * c[d] + w * coor(m, d);
    const double eta = minEta(elms, nelms, crit);
    if (eta > bestEta + 1e-12) {
      best = m;
      bestEta = eta;
    }
  }
  const bool moves = best != 0 && best != n;
  for (int d = 1; d <= nsd; ++d)
    coor(n, d) = moves ? (1 - w) * c[d] + w * coor(best, d) : c[d];
  return moves;
}

namespace {
// Row r of a compressed table as a pointer and a length.
struct TableRow {
  const int* data;
  int size;
};
TableRow tableRow(const SparseDS& t, int r) {
  return {t.getJcolPtr0() + t.irow(r), t.irow(r + 1) - t.irow(r)};
}
} // namespace

void SimplexLevel::makeSmoothing(int maxIter, int crit) {
  info.initNeighbor(*this, true, true, false, false);
  const SparseDS& n2e = *info.neighbors().n2e();
  const SparseDS& n2n = *info.neighbors().n2n();
  std::vector<char> active(static_cast<size_t>(nno) + 1, 1);
  double w = 0.1;
  for (int sweep = 1;;) {
    ++sweep;
    int moved = 0;
    for (int n = 1; n <= nno; ++n) {
      if (boNode(n) || !active[static_cast<size_t>(n)]) {
        active[static_cast<size_t>(n)] = 0;
        continue;
      }
      const TableRow elms = tableRow(n2e, n), nodes = tableRow(n2n, n);
      if (smoothingStep(n, w, crit, elms.data, elms.size, nodes.data, nodes.size)) {
        ++moved;
        for (int i = 0; i < nodes.size; ++i)
          active[static_cast<size_t>(nodes.data[i])] = 1;
      } else {
        active[static_cast<size_t>(n)] = 0;
      }
    }
    if (policy.twin)
      s_o << "In smoothing iteration " << sweep - 1 << " the total number of moved nodes was "
          << moved << "\n";
    if (sweep > maxIter)
      break;
    if (moved == 0) {
      w *= 0.5;
      std::fill(active.begin(), active.end(), 1);
    }
  }
  setNonUniformMesh();
  info.coordinatesChanged();
}

void SimplexLevel::smoothNode(int n, int crit) {
  info.initNeighbor(*this, true, true, false, false);
  if (!boNode(n)) {
    const TableRow elms = tableRow(*info.neighbors().n2e(), n);
    const TableRow nodes = tableRow(*info.neighbors().n2n(), n);
    for (int step = 0; step < 25; ++step)
      if (!smoothingStep(n, 0.05, crit, elms.data, elms.size, nodes.data, nodes.size))
        break;
  }
  setNonUniformMesh();
  info.coordinatesChanged();
}

void SimplexLevel::smoothNeighbors(int n, int crit) {
  info.initNeighbor(*this, true, true, false, false);
  VecSimplest_int nodes;
  info.neighbors().couplings(n, nodes);
  for (int i = 1; i <= nodes.size(); ++i)
    smoothNode(nodes(i), crit);
}
