#include "fem/GridFEInfo.h"

#include <algorithm>
#include <cmath>

#include "bt/Format.h"
#include "fem/GridFE.h"

void GridFEInfo::forceInit() {
  coverValid = false;
  couplingsValid = false;
}

namespace {
// The bounding box of element e in the first d directions.
void elementBox(const GridFE& g, int e, int d, double* mn, double* mx) {
  const int k = g.getNoNodesInElm(e);
  for (int j = 0; j < d; ++j) {
    mn[j] = 1e300;
    mx[j] = -1e300;
  }
  for (int i = 1; i <= k; ++i) {
    const int n = g.loc2glob(e, i);
    if (n < 1 || n > g.getNoNodes())
      continue;
    for (int j = 0; j < d; ++j) {
      const double x = g.getCoor(n, j + 1);
      mn[j] = std::min(mn[j], x);
      mx[j] = std::max(mx[j], x);
    }
  }
}
} // namespace

void GridFEInfo::provideCoverAndConnection(const GridFE& g) {
  if (coverValid)
    return;
  coverValid = true;
  const int d = g.getNoPhysicalSpaceDim();
  const int nel = g.getNoElms();
  coverDim = (d >= 1 && d <= 3 && g.getNoNodes() > 0) ? d : 0;
  cellStart.assign(2, 0);
  cellElms.clear();
  if (coverDim == 0)
    return;
  double h[3] = {0, 0, 0};
  double mn[3], mx[3];
  for (int j = 0; j < d; ++j) {
    lo[j] = 1e300;
    hi[j] = -1e300;
  }
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int j = 0; j < d; ++j) {
      lo[j] = std::min(lo[j], g.getCoor(n, j + 1));
      hi[j] = std::max(hi[j], g.getCoor(n, j + 1));
    }
  for (int e = 1; e <= nel; ++e) {
    elementBox(g, e, d, mn, mx);
    for (int j = 0; j < d; ++j)
      h[j] = std::max(h[j], mx[j] - mn[j]);
  }
  long long total = 1;
  for (int j = 0; j < d; ++j) {
    const double range = hi[j] - lo[j];
    int n = 1;
    if (h[j] > 0 && range > 0)
      n = static_cast<int>(std::min(range / h[j], 1e6));
    ncells[j] = std::max(n, 1);
    cell[j] = range > 0 ? range / ncells[j] : 1.0;
    total *= ncells[j];
  }
  // Never more cells than elements (a grid of scattered elements stays small).
  while (total > std::max(nel, 1) * 4LL) {
    total = 1;
    for (int j = 0; j < d; ++j) {
      ncells[j] = std::max(1, ncells[j] / 2);
      cell[j] = hi[j] > lo[j] ? (hi[j] - lo[j]) / ncells[j] : 1.0;
      total *= ncells[j];
    }
  }
  // Each element goes into every cell its bounding box meets: count, then fill (compressed rows).
  cellStart.assign(static_cast<size_t>(total) + 1, 0);
  auto range = [&](int j, double a, double b, int& c0, int& c1) {
    c0 = std::clamp(static_cast<int>(std::floor((a - lo[j]) / cell[j])), 0, ncells[j] - 1);
    c1 = std::clamp(static_cast<int>(std::floor((b - lo[j]) / cell[j])), 0, ncells[j] - 1);
  };
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> fill;
    if (pass == 1) {
      for (size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
      cellElms.assign(static_cast<size_t>(cellStart.back()), 0);
      fill.assign(cellStart.begin(), cellStart.end() - 1);
    }
    for (int e = 1; e <= nel; ++e) {
      elementBox(g, e, d, mn, mx);
      int a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      for (int j = 0; j < d; ++j)
        range(j, mn[j], mx[j], a[j], b[j]);
      for (int k = a[2]; k <= b[2]; ++k)
        for (int i2 = a[1]; i2 <= b[1]; ++i2)
          for (int i1 = a[0]; i1 <= b[0]; ++i1) {
            const int c = i1 + ncells[0] * (i2 + ncells[1] * k);
            if (pass == 0)
              ++cellStart[static_cast<size_t>(c) + 1];
            else
              cellElms[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = e;
          }
    }
  }
}

int GridFEInfo::coverCell(const Ptv0ddouble& x) const {
  if (!hasCover() || x.n < coverDim)
    return -1;
  int c = 0, stride = 1;
  for (int j = 0; j < coverDim; ++j) {
    const double v = x(j + 1);
    if (!(v >= lo[j] - comparison_tolerance && v <= hi[j] + comparison_tolerance))
      return -1;
    const int i = std::clamp(static_cast<int>(std::floor((v - lo[j]) / cell[j])), 0, ncells[j] - 1);
    c += i * stride;
    stride *= ncells[j];
  }
  return c;
}

void GridFEInfo::initNodeCouplings(const GridFE& g) {
  if (couplingsValid)
    return;
  couplingsValid = true;
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  // Elements of each node (compressed rows), then the union of their nodes per node.
  std::vector<int> eStart(static_cast<size_t>(nno) + 2, 0), eList;
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= g.getNoNodesInElm(e); ++i) {
      const int n = g.loc2glob(e, i);
      if (n >= 1 && n <= nno)
        ++eStart[static_cast<size_t>(n) + 1];
    }
  for (size_t k = 1; k < eStart.size(); ++k)
    eStart[k] += eStart[k - 1];
  eList.assign(static_cast<size_t>(eStart.back()), 0);
  std::vector<int> fill(eStart.begin(), eStart.end() - 1);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= g.getNoNodesInElm(e); ++i) {
      const int n = g.loc2glob(e, i);
      if (n >= 1 && n <= nno)
        eList[static_cast<size_t>(fill[static_cast<size_t>(n)]++)] = e;
    }
  n2nStart.assign(static_cast<size_t>(nno) + 2, 0);
  n2n.clear();
  std::vector<int> mark(static_cast<size_t>(nno) + 1, 0), row;
  for (int n = 1; n <= nno; ++n) {
    row.assign(1, n);
    mark[static_cast<size_t>(n)] = n;
    for (int k = eStart[static_cast<size_t>(n)]; k < eStart[static_cast<size_t>(n) + 1]; ++k) {
      const int e = eList[static_cast<size_t>(k)];
      for (int i = 1; i <= g.getNoNodesInElm(e); ++i) {
        const int m = g.loc2glob(e, i);
        if (m >= 1 && m <= nno && mark[static_cast<size_t>(m)] != n) {
          mark[static_cast<size_t>(m)] = n;
          row.push_back(m);
        }
      }
    }
    std::sort(row.begin(), row.end());
    n2n.insert(n2n.end(), row.begin(), row.end());
    n2nStart[static_cast<size_t>(n) + 1] = static_cast<int>(n2n.size());
  }
}

void GridFEInfo::nodeCouplings(int n, VecSimple_int& nodes) const {
  const int a = n2nStart[static_cast<size_t>(n)], b = n2nStart[static_cast<size_t>(n) + 1];
  nodes.redim(b - a);
  for (int k = a; k < b; ++k)
    nodes(k - a + 1) = n2n[static_cast<size_t>(k)];
}

void GridFEInfo::maxSurroundingBox(const GridFE& g, Ptv0ddouble& box) {
  const int d = g.getNoPhysicalSpaceDim();
  box.redim(d);
  box.fill(0.0);
  Ptv0ddouble mn, mx;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    g.boundingBox(e, mn, mx);
    for (int j = 1; j <= d; ++j)
      box(j) = std::max(box(j), mx(j) - mn(j));
  }
}

void GridFEInfo::minmaxGridSpacing(const GridFE& g, Ptv0ddouble& hmin, Ptv0ddouble& hmax) {
  const int d = g.getNoPhysicalSpaceDim();
  hmin.redim(d);
  hmin.fill(1e20);
  hmax.redim(d);
  hmax.fill(0.0);
  Ptv0ddouble mn, mx;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    g.boundingBox(e, mn, mx);
    bool smaller = true, larger = true;
    for (int j = 1; j <= d; ++j) {
      const double ext = mx(j) - mn(j);
      smaller = smaller && ext < hmin(j);
      larger = larger && ext >= hmax(j);
    }
    for (int j = 1; j <= d; ++j) {
      if (smaller)
        hmin(j) = mx(j) - mn(j);
      if (larger)
        hmax(j) = mx(j) - mn(j);
    }
  }
}
