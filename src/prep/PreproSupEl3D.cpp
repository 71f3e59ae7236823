// The three-dimensional super-element generators: a layered lattice over the reference cube,
// inner nodes numbered first, then hexahedra of 8, 20 or 27 nodes or five tetrahedra per cell.
#include <vector>

#include "bt/Errors.h"
#include "fem/GridFE.h"
#include "prep/PreproSupEl.h"
#include "prep/SupElMapping.h"

namespace {

// The lattice of one generation: the node number of every lattice point (0: no node).
class SupElLattice3D {
public:
  // Members are initialised in declaration order, so d1, d2 and d3 are set before number is sized
  // from them. Every lattice point gets an entry, node or not: divisions 2 x 2 x 2 give 27.
  SupElLattice3D(const PartitionSupEl& p)
      : d1(p.getDiv(1)), d2(p.getDiv(2)), d3(p.getDiv(3)),
        number(static_cast<size_t>(d1 + 1) * (d2 + 1) * (d3 + 1), 0) {}
  // Indices count from 1 with k running fastest, then j, then the layer m. With d1 = 2 and d2 = 1,
  // the point (2, 1, 3) lands at (1 * 2 + 0) * 3 + 2 = 8. There is no range check, so an index
  // must stay within its division count plus one.
  int& operator()(int m, int j, int k) {
    return number[(static_cast<size_t>(m - 1) * (d2 + 1) + (j - 1)) * (d1 + 1) + (k - 1)];
  }
  // Purely geometric: a point on an outer face counts as boundary even if no indicator covers that
  // side.
  bool boundary(int m, int j, int k) const {
    return m == 1 || m == d3 + 1 || j == 1 || j == d2 + 1 || k == 1 || k == d1 + 1;
  }
  const int d1, d2, d3;

private:
  std::vector<int> number;
};

// Numbers, places and marks the lattice points for which isNode(m, j, k) holds, sizes the grid
// and hands it to elements(lattice, grid). False (reported, grid untouched) when the counts
// differ from the partition's.
template <class IsNode, class Elements>
void supElLayered(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid, int nne,
                  IsNode isNode, Elements elements) {
  SupElLattice3D L(p);
  // A counting pass comes first, because the partition's totals fix both the grid size and the
  // number at which boundary nodes start.
  int inner = 0, all = 0;
  for (int m = 1; m <= L.d3 + 1; ++m)
    for (int j = 1; j <= L.d2 + 1; ++j)
      for (int k = 1; k <= L.d1 + 1; ++k)
        if (isNode(m, j, k)) {
          ++all;
          inner += L.boundary(m, j, k) ? 0 : 1;
        }
  if (all != p.getNoNodes() || inner != p.getNoInnerNodes()) {
    errorFP("PreproSupEl::generateMesh",
            "the lattice of %s with divisions [%d,%d,%d] has %d nodes (%d inner), the partition "
            "counts %d (%d inner); no grid is made",
            p.getElmTp(), L.d1, L.d2, L.d3, all, inner, p.getNoNodes(), p.getNoInnerNodes());
    return;
  }
  grid.redim(3, p.getNoNodes(), p.getNoElms(), nne, g.getNBoInd(), nne, true);
  grid.setElmType(String(p.getElmTp()));
  supel_mapping::Placer place(g, p);
  // The counts matched above, so the two counters fill 1 to all without gap or overlap. With
  // divisions 4 x 4 x 4 and every point a node, the 27 inner nodes come first and the boundary
  // nodes run from 28 to 125.
  int innerNo = 0, boundaryNo = p.getNoInnerNodes();
  const double h1 = 2.0 / L.d1, h2 = 2.0 / L.d2, h3 = 2.0 / L.d3;
  // The end points are returned as exact -1 and 1, so rounding in (i - 1) * h cannot move an outer
  // plane off the cube. With d = 4 and h = 0.5, i = 2 gives -0.5.
  auto ref = [](int i, int d, double h) {
    return i == 1 ? -1.0 : (i == d + 1 ? 1.0 : -1 + (i - 1) * h);
  };
  for (int m = 1; m <= L.d3 + 1; ++m)
    for (int j = 1; j <= L.d2 + 1; ++j)
      for (int k = 1; k <= L.d1 + 1; ++k) {
        if (!isNode(m, j, k))
          continue;
        const int n = L.boundary(m, j, k) ? ++boundaryNo : ++innerNo;
        L(m, j, k) = n;
        place.store(grid, n, ref(k, L.d1, h1), ref(j, L.d2, h2), ref(m, L.d3, h3));
        // Sides 1, 2 and 3 are the planes at +1 of the first, second and third direction, sides 4,
        // 5 and 6 those at -1. A node on an edge or corner collects the indicators of each side it
        // touches.
        for (int i = 1; i <= g.getNBoInd(); ++i)
          if ((g.boSide(i, 4) && k == 1) || (g.boSide(i, 1) && k == L.d1 + 1) ||
              (g.boSide(i, 5) && j == 1) || (g.boSide(i, 2) && j == L.d2 + 1) ||
              (g.boSide(i, 6) && m == 1) || (g.boSide(i, 3) && m == L.d3 + 1))
            grid.setBoInd(n, i);
      }
  // Runs after the whole lattice is numbered, since an element also refers to points of the next
  // layer.
  elements(L, grid);
}

bool supElAll(int, int, int) {
  return true;
}

} // namespace

void PreproSupEl::generateB8n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  supElLayered(g, p, grid, 8, supElAll, [](SupElLattice3D& L, GridFE& G) {
    int e = 0;
    for (int m = 1; m <= L.d3; ++m)
      for (int j = 1; j <= L.d2; ++j)
        for (int k = 1; k <= L.d1; ++k)
          supel_mapping::putElement(G, ++e,
                                    {L(m, j, k), L(m, j, k + 1), L(m, j + 1, k), L(m, j + 1, k + 1),
                                     L(m + 1, j, k), L(m + 1, j, k + 1), L(m + 1, j + 1, k),
                                     L(m + 1, j + 1, k + 1)});
  });
}

void PreproSupEl::generateB27n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p,
                                     GridFE& grid) {
  supElLayered(g, p, grid, 27, supElAll, [](SupElLattice3D& L, GridFE& G) {
    int e = 0;
    // Divisions count half elements here, so they must be even for the elements to cover the
    // lattice: d1 = 4 starts elements at k = 1 and k = 3, each spanning three points per
    // direction.
    for (int m = 1; m < L.d3; m += 2)
      for (int j = 1; j < L.d2; j += 2)
        for (int k = 1; k < L.d1; k += 2) {
          ++e;
          int local = 0;
          for (int dm = 0; dm <= 2; ++dm)
            for (int dj = 0; dj <= 2; ++dj)
              for (int dk = 0; dk <= 2; ++dk)
                G.putLoc2Glob(L(m + dm, j + dj, k + dk), e, ++local);
        }
  });
}

void PreproSupEl::generateB20n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p,
                                     GridFE& grid) {
  // Keeps the points with at most one even index: no even index is a corner, one is the middle of
  // an edge. Face and cell centres have two or three and stay 0, so a 2 x 2 x 2 lattice keeps 8 +
  // 12 = 20 of its 27 points.
  auto serendipity = [](int m, int j, int k) {
    return m % 2 == 1 ? !(j % 2 == 0 && k % 2 == 0) : !(j % 2 == 0 || k % 2 == 0);
  };
  supElLayered(g, p, grid, 20, serendipity, [](SupElLattice3D& L, GridFE& G) {
    int e = 0;
    for (int m = 1; m < L.d3; m += 2)
      for (int j = 1; j < L.d2; j += 2)
        for (int k = 1; k < L.d1; k += 2) {
          const int a = m, b = m + 1, c = m + 2;
          // Local order: eight corners, then the mid-edge nodes of the edges along k, along j and
          // along m, four each.
          supel_mapping::putElement(
              G, ++e, {L(a, j, k),     L(a, j, k + 2),     L(a, j + 2, k),     L(a, j + 2, k + 2),
                       L(c, j, k),     L(c, j, k + 2),     L(c, j + 2, k),     L(c, j + 2, k + 2),
                       L(a, j, k + 1), L(a, j + 2, k + 1), L(c, j, k + 1),     L(c, j + 2, k + 1),
                       L(a, j + 1, k), L(c, j + 1, k),     L(a, j + 1, k + 2), L(c, j + 1, k + 2),
                       L(b, j, k),     L(b, j, k + 2),     L(b, j + 2, k),     L(b, j + 2, k + 2)});
        }
  });
}

void PreproSupEl::generateT4n3DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  supElLayered(g, p, grid, 4, supElAll, [](SupElLattice3D& L, GridFE& G) {
    int e = 0;
    for (int m = 1; m <= L.d3; ++m)
      for (int j = 1; j <= L.d2; ++j)
        for (int k = 1; k <= L.d1; ++k) {
          const int b00 = L(m, j, k), b01 = L(m, j, k + 1), b10 = L(m, j + 1, k),
                    b11 = L(m, j + 1, k + 1);
          const int t00 = L(m + 1, j, k), t01 = L(m + 1, j, k + 1), t10 = L(m + 1, j + 1, k),
                    t11 = L(m + 1, j + 1, k + 1);
          // A cell is cut into four corner tetrahedra and a central one, which puts one diagonal
          // on each face. The two patterns are mirror images and alternate with the parity of m +
          // j + k, so neighbouring cells agree on the diagonal of their common face; a single
          // pattern throughout would leave crossing diagonals. Cell (1, 1, 1) has the odd sum 3
          // and takes the first.
          if ((m + j + k) % 2 == 1) {
            supel_mapping::putElement(G, ++e, {b00, b01, b10, t00});
            supel_mapping::putElement(G, ++e, {b01, t00, t01, t11});
            supel_mapping::putElement(G, ++e, {b01, b11, b10, t11});
            supel_mapping::putElement(G, ++e, {b10, t00, t11, t10});
            supel_mapping::putElement(G, ++e, {b01, b10, t00, t11});
          } else {
            supel_mapping::putElement(G, ++e, {b00, b01, b11, t01});
            supel_mapping::putElement(G, ++e, {b11, t01, t11, t10});
            supel_mapping::putElement(G, ++e, {b11, b10, b00, t10});
            supel_mapping::putElement(G, ++e, {b00, t00, t01, t10});
            supel_mapping::putElement(G, ++e, {b11, b00, t01, t10});
          }
        }
  });
}
