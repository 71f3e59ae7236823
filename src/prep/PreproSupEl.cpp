/*
 * Meshes one super element by dividing a reference square from -1 to 1 into a lattice of nodes and
 * joining these into elements. The menu answers fill a geometry and a partition, and generateMesh
 * picks a generator from the element types of both. In 2D a generator first numbers the lattice
 * and stores the nodes in the grid through supel_mapping::Placer, then marks the boundary
 * indicators, then writes the elements. The index matrix ties these steps together: entry (j, k)
 * holds the node number at row j (second coordinate) and column k (first coordinate).
 */
#include "prep/PreproSupEl.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/NotCopyable.h"
#include "prep/PreproBox.h"
#include "prep/SupElMapping.h"

PreproSupEl::PreproSupEl() : geom(new GeometrySupEl()), part(new PartitionSupEl()) {}

PreproSupEl::PreproSupEl(GeometrySupEl& g, PartitionSupEl& p) : geom(g), part(p) {}

// Copies neither description: the bases and both members start from their defaults, and the call
// is passed to prep_reports.
PreproSupEl::PreproSupEl(const PreproSupEl&) : HandleId(), Prepro() {
  prep_reports::copyConstructor("PreproSupEl");
}

PreproSupEl& PreproSupEl::operator=(const PreproSupEl&) {
  prep_reports::assignment("PreproSupEl");
  return *this;
}

// A failure is also reported here, so generateMesh can return on it without a message of its own.
bool PreproSupEl::ok() const {
  if (geom.ok() && part.ok())
    return true;
  errorFP("PreproSupEl::ok", "GeometrySupEl or PartitionSupEl is not ok");
  return false;
}

void PreproSupEl::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Geometry and Partition for Box preprocessor", "PreproBox",
                                level, 'B');
  menu.addItem(level, "SE geometry", "SE_geometry", "GeometrySupEl::scan syntax",
               ">SE >sd=1 >e=ElmB4n2D >boundary [1()]; >nodes=[1(0 0)]+[2(2 1)]+[3(0 2)]+[4(2 2)];",
               "S", 'g', 'g', nullptr);
  menu.addItem(level, "SE partition", "SE_partition", "PartitionSupEl::scan syntax",
               ">SE >d=2 >e=ElmT3n2D >div=[2,2] >grad = [1,1]", "S", 'p', 'p', nullptr);
}

// The lookup strings must match the item names given in defineStatic.
void PreproSupEl::scan(MenuSystem& menu) {
  geom->scan(Is(menu.get("SE geometry")));
  part->scan(Is(menu.get("SE partition")));
}

// Grades each coordinate on its own over the interval from -1 to 1. A factor of exactly 1.0 leaves
// the coordinate untouched, as does a missing factor when grading is shorter than x.
void PreproSupEl::calcGrading(const Ptv0ddouble& grading, Ptv0ddouble& x) {
  for (int i = 1; i <= x.n && i <= grading.n; ++i)
    if (grading(i) != 1.0)
      x(i) = PreproBox::meshGrading1D(x(i), -1, 1, grading(i));
}

void PreproSupEl::generateMesh(Grid& grid) {
  GridFE* g = QV_CAST_REF(grid, GridFE);
  if (!g || !ok())
    return;
  const char* where = "PreproSupEl::generateMesh";
  const GeometrySupEl& G = *geom;
  const PartitionSupEl& P = *part;
  if (!G.ok() || !P.valid()) {
    errorFP(where,
            "the super element (type \"%s\") or its partition has not been read; no "
            "grid is made",
            G.getElmTp());
    return;
  }
  const String gt = G.getElmTp(), pt = P.getElmTp();
  // The geometry's type decides between 2D and 3D, the partition's type decides which elements are
  // made, and the two need not agree: an ElmB4n2D geometry can be filled with ElmT6n2D elements.
  if (gt == "ElmB4n2D" || gt == "ElmB8n2D" || gt == "ElmB9n2D") {
    if (pt == "ElmB4n2D")
      generateB4n2DMesh(G, P, *g);
    else if (pt == "ElmB8n2D")
      generateB8n2DMesh(G, P, *g);
    else if (pt == "ElmB9n2D")
      generateB9n2DMesh(G, P, *g);
    else if (pt == "ElmT3n2D")
      generateT3n2DMesh(G, P, *g);
    else if (pt == "ElmT6n2D")
      generateT6n2DMesh(G, P, *g);
    else
      errorFP(where, " element type %s not implemented", pt.c_str());
  } else if (gt == "ElmB8n3D" || gt == "ElmT4n3D" || gt == "ElmB20n3D" || gt == "ElmB27n3D") {
    if (pt == "ElmB8n3D")
      generateB8n3DMesh(G, P, *g);
    else if (pt == "ElmB20n3D")
      generateB20n3DMesh(G, P, *g);
    else if (pt == "ElmB27n3D")
      generateB27n3DMesh(G, P, *g);
    else if (pt == "ElmT4n3D")
      generateT4n3DMesh(G, P, *g);
    else
      errorFP(where, " 3D element type not implemented. ");
  } else {
    errorFP(where, "SupEl-preprocessor for elmtype %s not implemented", gt.c_str());
  }
}

// Numbers the interior nodes first, then walks the boundary: row 1 from left to right, the last
// column upwards, the last row without its right corner, and column 1 without its corners. With nx
// = ny = 2 the centre is node 1, row 1 holds 2, 3, 4, the right column adds 5 and 6, the last row
// has 7 and 8, and (2, 1) is 9.
void PreproSupEl::makeFullNodeMat(int nx, double dx, int ny, double dy, Mat_double& coor,
                                  MatSimple_int& index) {
  index.redim(ny + 1, nx + 1);
  coor.redim((nx + 1) * (ny + 1), 2);
  int n = 0;
  auto put = [&](int j, int k) {
    index(j, k) = ++n;
    // The end values are written exactly, since -1 + nx * dx could miss 1 by rounding.
    coor(n, 1) = k == 1 ? -1.0 : (k == nx + 1 ? 1.0 : -1 + (k - 1) * dx);
    coor(n, 2) = j == 1 ? -1.0 : (j == ny + 1 ? 1.0 : -1 + (j - 1) * dy);
  };
  for (int j = 2; j <= ny; ++j)
    for (int k = 2; k <= nx; ++k)
      put(j, k);
  for (int k = 1; k <= nx + 1; ++k)
    put(1, k);
  for (int j = 2; j <= ny + 1; ++j)
    put(j, nx + 1);
  for (int k = 1; k <= nx; ++k)
    put(ny + 1, k);
  for (int j = 2; j <= ny; ++j)
    put(j, 1);
}

void PreproSupEl::makeNodeGrid(const GeometrySupEl& geo, const PartitionSupEl& part,
                               MatSimple_int& index, GridFE& grid, int nne) {
  // The grid must have its size before any node is stored. The divisions count node intervals, so
  // d1 = 4 gives a spacing of 0.5 and five columns.
  grid.redim(2, part.getNoNodes(), part.getNoElms(), nne, geo.getNBoInd(), nne, true);
  grid.setElmType(String(part.getElmTp()));
  const int d1 = part.getDiv(1), d2 = part.getDiv(2);
  Mat_double ref;
  makeFullNodeMat(d1, 2.0 / d1, d2, 2.0 / d2, ref, index);
  supel_mapping::Placer place(geo, part);
  for (int n = 1; n <= ref.rows(); ++n)
    place.store(grid, n, ref(n, 1), ref(n, 2), 0.0);
}

// Sides map to the index matrix as 1 = last column, 2 = last row, 3 = first column, 4 = first row.
// Corners belong to both adjoining sides.
void PreproSupEl::putBound2Grid(const GeometrySupEl& geo, MatSimple_int& index, GridFE& grid) {
  const int rows = index.rows(), cols = index.columns();
  for (int i = 1; i <= geo.getNBoInd(); ++i) {
    auto mark = [&](int j, int k) {
      // Zero entries are lattice points without a node, as generateB8n2DMesh leaves them.
      if (index(j, k) > 0)
        grid.setBoInd(index(j, k), i);
    };
    if (geo.boSide(i, 4))
      for (int k = 1; k <= cols; ++k)
        mark(1, k);
    if (geo.boSide(i, 1))
      for (int j = 1; j <= rows; ++j)
        mark(j, cols);
    if (geo.boSide(i, 2))
      for (int k = 1; k <= cols; ++k)
        mark(rows, k);
    if (geo.boSide(i, 3))
      for (int j = 1; j <= rows; ++j)
        mark(j, 1);
  }
}

void PreproSupEl::generateB4n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  MatSimple_int ix;
  makeNodeGrid(g, p, ix, grid, 4);
  putBound2Grid(g, ix, grid);
  int e = 0;
  for (int j = 1; j <= p.getDiv(2); ++j)
    for (int k = 1; k <= p.getDiv(1); ++k)
      supel_mapping::putElement(grid, ++e,
                                {ix(j, k), ix(j, k + 1), ix(j + 1, k), ix(j + 1, k + 1)});
}

void PreproSupEl::generateB9n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  MatSimple_int ix;
  makeNodeGrid(g, p, ix, grid, 9);
  putBound2Grid(g, ix, grid);
  int e = 0;
  // An element spans two intervals each way, so four divisions give starts at 1 and 3, that is two
  // elements.
  for (int j = 1; j < p.getDiv(2); j += 2)
    for (int k = 1; k < p.getDiv(1); k += 2)
      supel_mapping::putElement(grid, ++e,
                                {ix(j, k), ix(j, k + 1), ix(j, k + 2), ix(j + 1, k),
                                 ix(j + 1, k + 1), ix(j + 1, k + 2), ix(j + 2, k), ix(j + 2, k + 1),
                                 ix(j + 2, k + 2)});
}

// Does its own numbering because the element centres drop out of the lattice. With 4 by 4
// divisions, 25 points lose 4 centres: the interior nodes become 1 to 5 and the boundary nodes 6
// to 21.
void PreproSupEl::generateB8n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  const int d1 = p.getDiv(1), d2 = p.getDiv(2);
  grid.redim(2, p.getNoNodes(), p.getNoElms(), 8, g.getNBoInd(), 8, true);
  grid.setElmType(String(p.getElmTp()));
  Mat_double ref;
  MatSimple_int ix;
  makeFullNodeMat(d1, 2.0 / d1, d2, 2.0 / d2, ref, ix);
  supel_mapping::Placer place(g, p);
  // Two counters keep interior nodes ahead of boundary nodes in a single sweep, which relies on
  // getNoInnerNodes leaving out the centres.
  int inner = 0, boundary = p.getNoInnerNodes();
  for (int j = 1; j <= d2 + 1; ++j)
    for (int k = 1; k <= d1 + 1; ++k) {
      // The old number still selects the row of ref, so it is read before ix(j, k) is overwritten.
      const int lattice = ix(j, k);
      if (j % 2 == 0 && k % 2 == 0) {
        ix(j, k) = 0; // an element centre is no node
        continue;
      }
      const bool onBoundary = j == 1 || j == d2 + 1 || k == 1 || k == d1 + 1;
      const int n = onBoundary ? ++boundary : ++inner;
      place.store(grid, n, ref(lattice, 1), ref(lattice, 2), 0.0);
      ix(j, k) = n;
    }
  putBound2Grid(g, ix, grid);
  int e = 0;
  // Corners come first, then the midside nodes in the order bottom, top, left, right.
  for (int j = 1; j < d2; j += 2)
    for (int k = 1; k < d1; k += 2)
      supel_mapping::putElement(grid, ++e,
                                {ix(j, k), ix(j, k + 2), ix(j + 2, k), ix(j + 2, k + 2),
                                 ix(j, k + 1), ix(j + 2, k + 1), ix(j + 1, k), ix(j + 1, k + 2)});
}

void PreproSupEl::generateT3n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  MatSimple_int ix;
  makeNodeGrid(g, p, ix, grid, 3);
  putBound2Grid(g, ix, grid);
  int e = 0;
  for (int j = 1; j <= p.getDiv(2); ++j)
    for (int k = 1; k <= p.getDiv(1); ++k) {
      const int a = ix(j, k), b = ix(j, k + 1), c = ix(j + 1, k), d = ix(j + 1, k + 1);
      // Each cell is cut along its shorter diagonal, measured between nodes already stored in the
      // grid; a tie takes b to c. Both cuts list the nodes counterclockwise in the reference
      // square.
      if (supel_mapping::squaredDistance(grid, a, d) < supel_mapping::squaredDistance(grid, b, c)) {
        supel_mapping::putElement(grid, ++e, {a, d, c});
        supel_mapping::putElement(grid, ++e, {a, b, d});
      } else {
        supel_mapping::putElement(grid, ++e, {a, b, c});
        supel_mapping::putElement(grid, ++e, {c, b, d});
      }
    }
}

void PreproSupEl::generateT6n2DMesh(const GeometrySupEl& g, const PartitionSupEl& p, GridFE& grid) {
  MatSimple_int ix;
  makeNodeGrid(g, p, ix, grid, 6);
  putBound2Grid(g, ix, grid);
  int e = 0;
  for (int j = 1; j < p.getDiv(2); j += 2)
    for (int k = 1; k < p.getDiv(1); k += 2) {
      auto at = [&](int dj, int dk) { return ix(j + dj, k + dk); };
      // Compares the corner diagonals of a two by two block; here a tie takes the cut from (0, 0)
      // to (2, 2). Each triangle lists its three corners, then the midpoints of edges 1-2, 2-3 and
      // 3-1, so the block's centre (1, 1) is the midside node shared by both.
      if (supel_mapping::squaredDistance(grid, at(0, 0), at(2, 2)) >
          supel_mapping::squaredDistance(grid, at(0, 2), at(2, 0))) {
        supel_mapping::putElement(grid, ++e,
                                  {at(0, 0), at(0, 2), at(2, 0), at(0, 1), at(1, 1), at(1, 0)});
        supel_mapping::putElement(grid, ++e,
                                  {at(0, 2), at(2, 2), at(2, 0), at(1, 2), at(2, 1), at(1, 1)});
      } else {
        supel_mapping::putElement(grid, ++e,
                                  {at(0, 0), at(2, 2), at(2, 0), at(1, 1), at(2, 1), at(1, 0)});
        supel_mapping::putElement(grid, ++e,
                                  {at(0, 0), at(0, 2), at(2, 2), at(0, 1), at(1, 2), at(1, 1)});
      }
    }
}
