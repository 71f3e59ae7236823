// Text output of a simplex hierarchy: the summary of its levels, and plot files in plotmtv's
// curve format of a level's edges, of the edges of one material and of the sides on the outer
// boundary or between materials.
#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "la/SparseDS.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {
// The end of a line, which also flushes the stream.
void endLine(Os& os) {
  os << "\n";
  os->flush();
}
} // namespace

// Walks from the coarsest level down the childGrid links and numbers the levels from 1 as it
// prints them.
void SimplexLevel::presentGridHier(Os os) {
  const int n = getFinestGridLevelNo();
  endLine(os);
  os << " Hierarchical finite element mesh (" << policy.name << "): ";
  endLine(os);
  endLine(os);
  os << " This is mesh number " << getGridLevelNo() << " out of " << n << " meshes.";
  endLine(os);
  endLine(os);
  int i = 1;
  // The finestGrid flag is tested before childGrid is followed, so the walk stops at the finest
  // level without reading its child link.
  for (const SimplexLevel* l = getCoarsestGrid(); l; l = l->finestGrid ? nullptr : l->childGrid) {
    os << " Level " << i++ << " is of type " << l->levelType() << ", has " << l->nno
       << " nodes and " << l->nel << " elements.";
    endLine(os);
  }
  endLine(os);
}

// The output takes one of three forms: ticks along the axis in 1D, edges from the node-to-node
// table, or, for ElmT6n2D, the corner edges of each triangle. Any other dimension writes nothing.
void SimplexLevel::printGrid(Os os) {
  // A point: its coordinates, each followed by a blank.
  auto point = [&](int n) {
    for (int d = 1; d <= nsd; ++d)
      os << coor(n, d) << ' ';
  };
  if (nsd == 1) {
    double lo = 0, hi = 0;
    for (int n = 1; n <= nno; ++n) {
      // The first node replaces the zero start values; otherwise a mesh on [2, 3] would get lo =
      // 0.
      lo = n == 1 ? coor(n, 1) : std::min(lo, coor(n, 1));
      hi = n == 1 ? coor(n, 1) : std::max(hi, coor(n, 1));
    }
    // Ticks are 1/200 of the mesh length: nodes from 0 to 2 give a height of 0.01.
    const double h = (hi - lo) / 200;
    for (int n = 1; n <= nno; ++n) {
      // Each node becomes a two-point curve from (x, 0) to (x, h), closed by the blank line.
      os << coor(n, 1) << " 0 0";
      endLine(os);
      os << coor(n, 1) << ' ' << h << " 0";
      endLine(os);
      endLine(os);
    }
    return;
  }
  if (nsd != 2 && nsd != 3)
    return;
  if (nsd == 3) {
    os << "$data=curve3d";
    endLine(os);
  }
  if (levelType() != "ElmT6n2D") {
    info.initNeighbor(*this, true, true, false, false);
    const SparseDS& n2n = *info.neighbors().n2n();
    // An edge is written only from its higher-numbered node. With neighbours 2, 4 and 7, node 5
    // writes 5-2 and 5-4, and 7-5 follows at node 7. Stopping at the first column not below i
    // relies on ascending columns within a row.
    for (int i = 1; i <= nno; ++i)
      for (int q = n2n.irow(i); q < n2n.irow(i + 1) && n2n.jcol(q) < i; ++q) {
        if (policy.twin) {
          os << "% lc=1";
          endLine(os);
        }
        point(i);
        endLine(os);
        point(n2n.jcol(q));
        endLine(os);
        endLine(os);
      }
  } else {
    // Only corners 1 to 3 are joined, with k % 3 + 1 closing edge 3 back to node 1. An edge shared
    // by two triangles is written twice.
    for (int e = 1; e <= nel; ++e)
      for (int k = 1; k <= 3; ++k) {
        point(nodel(e, k));
        os << " 0";
        endLine(os);
        point(nodel(e, k % 3 + 1));
        os << " 0";
        endLine(os);
        endLine(os);
      }
  }
  os << "$end";
  endLine(os);
}

void SimplexLevel::printGrid(Os os, int material) const {
  if (nsd != 2 && nsd != 3) {
    warningFP(where(":: printGrid").c_str(), "not implemented for nsd=%d", nsd);
    return;
  }
  auto point = [&](int n) {
    for (int d = 1; d <= nsd; ++d)
      os << coor(n, d) << ' ';
    if (nsd == 2)
      os << " 0";
    endLine(os);
  };
  // The first three rows are the sides of triangle 1-2-3, so a 2D mesh uses the same table and
  // stops after them.
  static constexpr int tetraEdges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};
  if (nsd == 3) {
    os << "$data=curve3d";
    endLine(os);
  }
  for (int e = 1; e <= nel; ++e) {
    if (getMaterialType(e) != material)
      continue;
    for (int k = 0; k < (nsd == 3 ? 6 : 3); ++k) {
      point(nodel(e, tetraEdges[k][0]));
      point(nodel(e, tetraEdges[k][1]));
      endLine(os);
    }
  }
  os << "$end";
  endLine(os);
}

void SimplexLevel::printMaterialBoundaries(Os os, const char* op) {
  if (nsd != 2 && nsd != 3) {
    warningFP(where(op).c_str(), "not implemented for nsd=%d", nsd);
    return;
  }
  // The lambda below reads elmNeighbors, so the table must exist before any side is tested.
  if (!neighborsComputed)
    initNeighbor(false);
  // Whether side k of element e is drawn, and in which colour.
  auto drawn = [this](int e, int k, int& colour) {
    // Neighbour 0 means the outer boundary and must be handled before getMaterialType(nb) is
    // called.
    const int nb = elmNeighbors(e, k), m = getMaterialType(e);
    if (nb == 0) {
      colour = m;
      return true;
    }
    // Taking the larger material gives the same colour from both sides: materials 1 and 3 yield 3
    // whichever element is visited.
    colour = std::max(m, getMaterialType(nb));
    return getMaterialType(nb) != m;
  };
  int colour = 0;
  if (nsd == 2) {
    for (int e = 1; e <= nel; ++e)
      for (int k = 1; k <= 3; ++k) {
        if (!drawn(e, k, colour))
          continue;
        os << "%lc=" << colour;
        endLine(os);
        for (int n : {nodel(e, k), nodel(e, k % 3 + 1)}) {
          os << coor(n, 1) << ' ' << coor(n, 2) << ' ' << " 0";
          endLine(os);
        }
        endLine(os);
      }
    os << "$end";
    endLine(os);
    return;
  }
  // Every edge once, with the colour of the first face through which it is reached.
  info.initNeighbor(*this, true, true, false, false);
  const SparseDS& n2n = *info.neighbors().n2n();
  // One flag per stored entry of the node table; the extra element makes position jcolLength
  // itself a valid subscript.
  std::vector<char> unmarked(static_cast<size_t>(n2n.jcolLength()) + 1, 1);
  os << "$data=curve3d";
  endLine(os);
  for (int e = 1; e <= nel; ++e)
    for (int k = 1; k <= 4; ++k) {
      if (!drawn(e, k, colour))
        continue;
      int a = 0, b = 0, c = 0;
      getGlobNodesOnFace(a, b, c, k, e);
      const int ends[3][2] = {{a, b}, {b, c}, {a, c}};
      for (const auto& edge : ends) {
        // An edge has two entries in the table, one per direction. Both are cleared once it is
        // drawn, so a later face that runs through it the other way skips it too.
        const size_t ij = static_cast<size_t>(n2n.idx(edge[0], edge[1]));
        const size_t ji = static_cast<size_t>(n2n.idx(edge[1], edge[0]));
        if (!unmarked[ij])
          continue;
        os << "%lc=" << colour;
        endLine(os);
        for (int n : edge) {
          os << coor(n, 1) << ' ' << coor(n, 2) << ' ' << coor(n, 3);
          endLine(os);
        }
        endLine(os);
        unmarked[ij] = unmarked[ji] = 0;
      }
    }
  os << "$end";
  endLine(os);
}
