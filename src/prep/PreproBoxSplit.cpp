// Splitting the box elements of a structured grid into triangles, tetrahedra or prisms in
// place: the nodes, their coordinates and indicators stay; elements, nodes per element and
// (for simplices) the element type change.
#include <initializer_list>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"

namespace {

// Appends the element made of the old element's local nodes in the order given.
void addElement(MatSimple_int& conn, int& made, const MatSimple_int& old, int e,
                std::initializer_list<int> local) {
  // The counter runs on past the last row without writing, so too many elements show up in the
  // caller's final comparison of made with the expected count.
  ++made;
  if (made > conn.rows())
    return;
  int i = 0;
  for (int k : local)
    conn(made, ++i) = old(e, k);
}

// The square root is left out because callers only compare two lengths with each other.
double squaredDistance(const GridFE& g, int a, int b, int dims) {
  double s = 0;
  for (int d = 1; d <= dims; ++d) {
    const double t = g.getCoor(a, d) - g.getCoor(b, d);
    s += t * t;
  }
  return s;
}

} // namespace

// Works in three stages: refuse unsuitable grids, fill a separate connectivity table, and replace
// the grid's own table only when the count is right. A return before that last stage leaves the
// grid as it was.
void PreproBox::box2triangle(GridFE& grid, bool sixTetrahedra) {
  const char* where = "PreproBox::generateTriangleMesh";
  if (!grid.allElmsOfSameType()) {
    errorFP(where, "All elements must be of the same type.");
    return;
  }
  const String type = grid.getElmType(1);
  int n1D = 0;
  if (type == "ElmB4n2D" || type == "ElmB8n3D" || type == "ElmTensorProd1")
    n1D = 2;
  else if (type == "ElmB9n2D" || type == "ElmTensorProd2")
    n1D = 3;
  if (n1D == 0) {
    errorFP(where, "Elements of type \"%s\" are illegal", type.c_str());
    return;
  }
  // The new table holds node numbers only, so there is nowhere to hand a material number on to the
  // parts of an element.
  if (grid.getNoMaterials() > 1) {
    errorFP(where, "Present implementation can only handle one material.");
    return;
  }
  const int nsd = grid.getNoSpaceDim();
  if (nsd == 1 || nsd > 3 || (nsd == 3 && n1D == 3)) {
    errorFP(where, "Elements of type \"%s\" in %d dimensions cannot be split into simplices",
            type.c_str(), nsd);
    return;
  }
  const int nel = grid.getNoElms();
  // Two triangles per quadrilateral, six or five tetrahedra per hexahedron: 10 hexahedra give 60
  // or 50 rows of 4 nodes.
  const int count = nsd == 2 ? 2 * nel : (sixTetrahedra ? 6 : 5) * nel;
  const int nne = nsd == 3 ? 4 : (n1D == 2 ? 3 : 6);
  const MatSimple_int old = grid.getConnectivity();
  MatSimple_int conn(count, nne);
  int made = 0;
  if (nsd == 3) {
    if (!grid.isLattice()) {
      fatalerrorFP("PreproBox::box2triangle",
                   "present implementation of box -> tetrahedra requires a lattice grid!");
      return;
    }
    // The loops below step through the cells while e steps through the old elements, so the cell
    // count must equal nel or old would be read with wrong row numbers. The product is formed in
    // long long to keep it from overflowing int.
    const GridLattice& L = *grid.getLattice();
    if (L.getNoSpaceDim() != 3 ||
        static_cast<long long>(L.getDivisions(1)) * L.getDivisions(2) * L.getDivisions(3) != nel) {
      errorFP("PreproBox::box2triangle", "the lattice of the grid does not describe its %d cells",
              nel);
      return;
    }
    int e = 0;
    for (int k = 1; k <= L.getDivisions(3); ++k)
      for (int j = 1; j <= L.getDivisions(2); ++j)
        for (int i = 1; i <= L.getDivisions(1); ++i) {
          ++e;
          if (sixTetrahedra) {
            // All six tetrahedra share the interior diagonal 3-6. Opposite faces are cut along
            // parallel diagonals, such as 3-5 and 4-6, so the same table fits every cell and
            // neighbours agree on their common face.
            for (auto t : {std::initializer_list<int>{6, 3, 2, 1},
                           {6, 3, 1, 5},
                           {6, 3, 5, 7},
                           {6, 3, 4, 2},
                           {6, 3, 8, 4},
                           {6, 3, 7, 8}})
              addElement(conn, made, old, e, t);
          } else if ((i + j + k) % 2 == 1) {
            // Four tetrahedra cut off the corners 3, 5, 2 and 8, and the fifth, 1-4-7-6, is what
            // remains. This table and the next one cut opposite faces along crossing diagonals, so
            // they must alternate from cell to cell like a chessboard for common faces to match; i
            // + j + k changes parity at each step to a neighbour.
            for (auto t : {std::initializer_list<int>{3, 1, 4, 7},
                           {1, 7, 5, 6},
                           {1, 2, 4, 6},
                           {4, 7, 6, 8},
                           {1, 4, 7, 6}})
              addElement(conn, made, old, e, t);
          } else {
            for (auto t : {std::initializer_list<int>{1, 2, 3, 5},
                           {2, 5, 6, 8},
                           {2, 4, 3, 8},
                           {3, 5, 8, 7},
                           {2, 3, 5, 8}})
              addElement(conn, made, old, e, t);
          }
        }
  } else {
    // Local corner numbers: 1, 2, 3, 4 with two nodes per direction and 1, 3, 7, 9 with three.
    const int ll = 1, lr = n1D == 2 ? 2 : 3, ul = n1D == 2 ? 3 : 7, ur = n1D == 2 ? 4 : 9;
    for (int e = 1; e <= nel; ++e) {
      const double d1 = squaredDistance(grid, old(e, ll), old(e, ur), 2);
      const double d2 = squaredDistance(grid, old(e, lr), old(e, ul), 2);
      // A tie within the tolerance counts as not shorter, so a rectangle, whose diagonals are
      // equal, is cut along lr-ul.
      const bool first = lt(d1, d2, comparison_tolerance);
      if (n1D == 2) {
        addElement(conn, made, old, e,
                   first ? std::initializer_list<int>{1, 4, 3}
                         : std::initializer_list<int>{1, 2, 3});
        addElement(conn, made, old, e,
                   first ? std::initializer_list<int>{1, 2, 4}
                         : std::initializer_list<int>{4, 3, 2});
      } else if (first) {
        // Three corners come first, then the nodes on sides 1-2, 2-3 and 3-1: here 4 lies between
        // 7 and 1, 5 between 1 and 9, and 8 between 9 and 7. Centre node 5 is the midpoint of the
        // cut and belongs to both triangles.
        addElement(conn, made, old, e, {7, 1, 9, 4, 5, 8});
        addElement(conn, made, old, e, {3, 9, 1, 6, 5, 2});
      } else {
        addElement(conn, made, old, e, {1, 3, 7, 2, 5, 4});
        addElement(conn, made, old, e, {9, 7, 3, 8, 5, 6});
      }
    }
  }
  if (made != count) {
    errorFP("PreproBox::box2triangle", "internal error in algorithm");
    return;
  }
  grid.replaceConnectivity(conn);
  grid.setElmType(String(nsd == 3 ? "ElmT4n3D" : (n1D == 2 ? "ElmT3n2D" : "ElmT6n2D")));
}

// Follows the same pattern as box2triangle, with the grid's table replaced last, but needs no
// lattice since each hexahedron is split on its own.
void PreproBox::box2prism(GridFE& grid) {
  s_o << "\n\n\nTransforming the box to two prism elements\n\n";
  if (!grid.allElmsOfSameType()) {
    errorFP("PreproBox::GeneratePrismElement", "All elements must be of the same type.");
    return;
  }
  if (grid.getNoMaterials() > 1) {
    errorFP("PreproBox::generatePrismEle", "Present implementation can only handle one material.");
    return;
  }
  if (grid.getMaxNoNodesInElm() != 8 || grid.getNoSpaceDim() != 3) {
    errorFP("PreproBox::generatePrismEle",
            "prisms are made from 8-node hexahedra only, not from %d-node elements in %d "
            "dimensions",
            grid.getMaxNoNodesInElm(), grid.getNoSpaceDim());
    return;
  }
  const int nel = grid.getNoElms();
  const MatSimple_int old = grid.getConnectivity();
  MatSimple_int conn(2 * nel, 6);
  int made = 0;
  for (int e = 1; e <= nel; ++e) {
    const double s1 = squaredDistance(grid, old(e, 1), old(e, 6), 3);
    const double s2 = squaredDistance(grid, old(e, 2), old(e, 5), 3);
    if (lt(s1, s2, comparison_tolerance)) {
      // A prism lists a triangle of the face 1-2-3-4 and then the nodes facing it, each numbered 4
      // higher: 1, 2, 3 and 5, 6, 7. This pair shares the cut 2-3-6-7, the other pair the cut
      // 1-4-5-8.
      addElement(conn, made, old, e, {1, 2, 3, 5, 6, 7});
      addElement(conn, made, old, e, {4, 3, 2, 8, 7, 6});
    } else {
      addElement(conn, made, old, e, {2, 4, 1, 6, 8, 5});
      addElement(conn, made, old, e, {3, 1, 4, 7, 5, 8});
    }
  }
  if (made != 2 * nel) {
    errorFP("PreproBox::box2triangle", "internal error in algorithm");
    return;
  }
  // The element type is left alone; in generateMesh it was already set by generateBoxMesh.
  grid.replaceConnectivity(conn);
}
