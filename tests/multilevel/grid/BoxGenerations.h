// Box-element generations for the hierarchy tests: a first generation from box texts, the next
// generation with chosen elements refined, and nodes and elements found by position.
#pragma once

#include <cmath>
#include <vector>

#include "GridTestUtil.h"
#include "multilevel/grid/MLGridFEAdB.h"

namespace qvtest {

// A box grid of the texts' box and partition, as a first generation.
inline Handle_MLGridFEAdB firstGeneration(const char* geometry, const char* partition) {
  GridFE g = boxGrid(geometry, partition);
  return Handle_MLGridFEAdB(new MLGridFEAdB(g, true));
}

// Two bilinear squares side by side: [0,1]x[0,1] and [1,2]x[0,1].
inline Handle_MLGridFEAdB twoSquares() {
  return firstGeneration("d=2 [0,2]x[0,1]", "d=2 e=ElmB4n2D div=[2,1] grading=[1,1]");
}

// The next generation of prev with the elements listed refined (partition p).
inline Handle_MLGridFEAdB refined(MLGridFEAdB& prev, const std::vector<int>& elms, int p = 2) {
  Handle_MLGridFEAdB g(new MLGridFEAdB(prev, false));
  g->setPartition(p);
  VecSimple_int list(static_cast<int>(elms.size()));
  for (size_t i = 0; i < elms.size(); ++i)
    list(int(i + 1)) = elms[i];
  g->markElms4refinement(list);
  g->makeRefinedGrid();
  return g;
}

// The node at (x,y); 0 when there is none.
inline int nodeAt(const GridFE& g, double x, double y) {
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (std::fabs(g.getCoor(n, 1) - x) < 1e-12 && std::fabs(g.getCoor(n, 2) - y) < 1e-12)
      return n;
  return 0;
}

// The element of g whose centroid is nearest to (x,y).
inline int elementAt(const GridFE& g, double x, double y) {
  int best = 0;
  double d = 1e300;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const Ptv0ddouble c = g.getGlobalCentroid(e);
    const double dd = (c(1) - x) * (c(1) - x) + (c(2) - y) * (c(2) - y);
    if (dd < d)
      d = dd, best = e;
  }
  return best;
}

} // namespace qvtest
