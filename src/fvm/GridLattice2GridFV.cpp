/*
 * Takes a lattice through checks, sizing and filling, all driven by convert. The fill steps share
 * the two bound handles, size_info and bodofs, and have to run in the order convert gives them:
 * fillDofCoor numbers the dofs and records a row for each boundary dof, buildAttributesOverVolumes
 * hands over the faces, buildFace2Dof matches the rows to those faces, and
 * buildFaceBoundaryIndicators carries the indicators across that match. Lattice point and cell
 * numbers serve unchanged as vertex and volume numbers, which is how one step finds the data of
 * another.
 */
#include "fvm/GridLattice2GridFV.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "fem/GridFE.h"

namespace {
// Corner offsets of a cell, in the order the volume lists its vertices.
const int cornerOffsets1[2][1] = {{1}, {0}};
// Counter-clockwise from the lower right corner, so that corners m and m % 4 + 1 share a side;
// buildAttributesOverVolumes forms the four faces from these pairs. Side 1 is the upper one in
// direction 1, side 2 the upper one in direction 2.
const int cornerOffsets2[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
// The first four corners go round the lower layer and the last four stand above them in the same
// order. The numbers in boxFaces depend on this order, so the two tables can only change together.
const int cornerOffsets3[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The faces of a box cell by corner numbers (1-based into cornerOffsets3).
const int boxFaces[6][4] = {{2, 3, 7, 6}, {3, 4, 8, 7}, {7, 8, 5, 6},
                            {5, 8, 4, 1}, {6, 5, 1, 2}, {2, 1, 4, 3}};

// Both m and k count from 0, unlike the lattice directions; a d other than 1 or 2 reads the
// three-dimensional table.
int cornerOffset(int d, int m, int k) {
  return d == 1 ? cornerOffsets1[m][k] : d == 2 ? cornerOffsets2[m][k] : cornerOffsets3[m][k];
}
} // namespace

void GridLattice2GridFV::convert(GridLattice& lat, GridFV& fv) {
  lattice.rebind(lat);
  fvgrid.rebind(fv);
  if (!lattice.ok("GridLattice2GridFV::convert") || !fvgrid.ok("GridLattice2GridFV::convert"))
    return;
  const bool dimensions = lat.getNoSpaceDim() >= 1 && lat.getNoSpaceDim() <= 3;
  // Asked only for one to three dimensions; any other count goes on to the error below.
  if (dimensions && !lat.hasCells("GridLattice2GridFV::convert"))
    return;
  if (!dimensions || !lat.ok()) {
    errorFP("GridLattice2GridFV::convert", "a lattice of %d dimensions cannot be converted",
            lat.getNoSpaceDim());
    return;
  }
  // sizeFits goes first because the memory estimate and its message rely on a bounded cell count.
  // Both stand before the first resize, so a refused lattice leaves the arrays of fv as they were.
  if (!sizeFits(lat, "GridLattice2GridFV::convert") ||
      !memoryFits(lat, "GridLattice2GridFV::convert"))
    return;
  bodofs.clear();
  initSizeInfo();
  // A grid that shares its coordinates and indicators with another one (after an assignment)
  // gets its own before they are resized and filled.
  fv.releaseShared();
  fv.redimVertexData(size_info);
  fv.redimFaceAndNeighborData(size_info);
  fv.redimDofData(size_info);
  fillDofCoor();
  fillVertexCoor();
  buildAttributesOverVolumes();
  buildAttributesOverFaces();
  buildFace2Dof();
  buildFaceBoundaryIndicators();
  // The finite-element grid keeps its lattice: a copy of its own, since lat may live on the
  // caller's stack.
  Handle_GridLattice own(new GridLattice(lat.getNoSpaceDim()));
  *own = lat;
  Handle_GridFE fe(new GridFE());
  *fe = *own;
  fv.setGridFE(*fe);
  bodofs.clear();
  // The converter is a reusable object, so it lets go of the caller's two grids once the work is
  // done.
  lattice.detach();
  fvgrid.detach();
}

// The product is tested after every factor, so it cannot overflow: it is at most maxCells before
// the next int is multiplied in. A lattice of 5000 x 5000 is refused at the second factor, with
// 25000000 cells.
bool GridLattice2GridFV::sizeFits(const GridLattice& lat, const char* where) {
  long long cells = 1;
  for (int i = 1; i <= lat.getNoSpaceDim(); ++i) {
    cells *= lat.getDivisions(i);
    if (cells > maxCells) {
      errorFP(where,
              "the lattice has more than %lld cells, the most a finite-volume grid is made of; it "
              "is not converted",
              maxCells);
      return false;
    }
  }
  return true;
}

// Works in double throughout, so the products cannot overflow an int. A 100 x 100 lattice gives
// 640 * 10000 + 360 * 400 + 1048576 = 7592576 bytes, about 7.6 MB.
double GridLattice2GridFV::bytesNeeded(const GridLattice& lat) {
  // Measured peaks: per cell with its vertices about 370, 590 and 910 bytes in one, two and three
  // dimensions; per boundary dof, with its row of face points, about 320 more. Rounded up.
  const int d = lat.getNoSpaceDim();
  const double n1 = lat.getDivisions(1), n2 = d > 1 ? lat.getDivisions(2) : 1,
               n3 = d > 2 ? lat.getDivisions(3) : 1;
  const double cells = n1 * n2 * n3;
  const double boundaryDofs = d == 1   ? 2
                              : d == 2 ? 2 * (n1 + n2)
                                       : 2 * (n1 * n2 + n1 * n3 + n2 * n3);
  const double perCell = d == 1 ? 400 : d == 2 ? 640 : 980;
  return perCell * cells + 360 * boundaryDofs + (1 << 20);
}

bool GridLattice2GridFV::memoryFits(const GridLattice& lat, const char* where) {
  const double need = bytesNeeded(lat), have = OpSysUtil::bytesAvailable();
  if (need <= have)
    return true;
  errorFP(where,
          "the lattice of %d cells needs about %.1f GB as a finite-volume grid, more than the "
          "%.1f GB this process can still have; it is not converted",
          lat.getNoCells(), need / 1e9, have / 1e9);
  return false;
}

void GridLattice2GridFV::initSizeInfo() {
  const GridLattice& L = *lattice;
  GridFVSizeInfo& s = size_info;
  // Has to come before the assignments: it turns center_dofs on, which is switched off below.
  s.reset();
  const int d = L.getNoSpaceDim();
  s.grid_state = FV_SECONDARY;
  s.grid_type = FV_LATTICE;
  s.nsd = d;
  s.nbind = L.getNoBoInds();
  s.center_dofs = false;
  s.onemat = true;
  const int n1 = L.getDivisions(1), n2 = d > 1 ? L.getDivisions(2) : 1,
            n3 = d > 2 ? L.getDivisions(3) : 1;
  s.nvols = n1 * n2 * n3;
  s.nvertices = (n1 + 1) * (d > 1 ? n2 + 1 : 1) * (d > 2 ? n3 + 1 : 1);
  if (d == 1) {
    s.nfaces = n1 + 1;
    s.ndofs = n1 + 2;
    s.nfacedofs = 2;
  } else if (d == 2) {
    // Faces across direction 1, then faces across direction 2. For 3 x 2 cells: 2 * 4 + 3 * 3 = 17
    // faces and 5 * 2 + 6 = 16 dofs, which are 6 cell dofs and 10 boundary dofs.
    s.nfaces = n2 * (n1 + 1) + (n2 + 1) * n1;
    s.ndofs = (n1 + 2) * n2 + 2 * n1;
    s.nfacedofs = 2 * (n1 + n2);
  } else {
    // Each of the n3 layers has the faces of a plane lattice, and n1 * n2 faces lie in each of the
    // n3 + 1 levels. For 2 x 1 x 1 cells: 7 + 4 = 11 faces, 12 dofs, 10 of them on the boundary.
    s.nfaces = n3 * (n2 * (n1 + 1) + (n2 + 1) * n1) + n1 * n2 * (n3 + 1);
    s.ndofs = ((n1 + 2) * n2 + 2 * n1) * n3 + 2 * n1 * n2;
    s.nfacedofs = 2 * (n1 * (n2 + n3) + n2 * n3);
  }
  const int corners = 1 << d;
  s.max_vol_vol = s.max_vol_face = 2 * d;
  s.max_vol_vert = corners;
  s.max_face_vol = 2;
  s.max_face_vert = corners / 2;
  s.max_vert_vol = corners;
  // The faces meeting at an inner vertex: 1, 4 and 12 for one, two and three dimensions.
  s.max_vert_face = d * corners / 2;
}

// Appends the bodofs row of a boundary dof and derives the dof's indicators from the points of its
// face. An indicator carried by all the points wins; only when there is none, and the points
// differ, does the dof take every indicator found on some point.
void GridLattice2GridFV::dofOnBoundaryFace(int dof, const Ptv0dint& cell, int dir, bool upper) {
  const GridLattice& L = *lattice;
  GridFV& fv = *fvgrid;
  const int d = L.getNoSpaceDim();
  std::vector<int> row{dof, L.multiple2single(cell, false)};
  Ptv0dint p(d);
  const int faceCorners = 1 << (d - 1);
  for (int m = 0; m < faceCorners; ++m) {
    // The bits of m step the other directions, the first of them fastest.
    int bit = 0;
    // With d = 3 and dir = 2, m = 1 steps direction 1 and m = 2 steps direction 3, while direction
    // 2 stays on the boundary side. In one dimension the single point comes from dir alone.
    for (int k = 1; k <= d; ++k) {
      if (k == dir) {
        p(k) = cell(k) + (upper ? 1 : 0);
      } else {
        p(k) = cell(k) + ((m >> bit) & 1);
        ++bit;
      }
    }
    row.push_back(L.multiple2single(p, true));
  }
  bodofs.push_back(row);
  const int nbind = L.getNoBoInds();
  if (nbind == 0)
    return;
  const Indicators& ind = L.boundaryData();
  Indicators& dofInd = fv.dofIndicators();
  auto pointOn = [&](size_t c, int k) { return ind.on(row[c], k); };
  // Stays true when every point carries the same indicators as the first one, row[2]; the two
  // entries before it are the dof and the cell.
  bool same = true;
  for (size_t c = 3; c < row.size(); ++c)
    for (int k = 1; k <= nbind; ++k)
      same = same && pointOn(c, k) == pointOn(2, k);
  bool any = false;
  for (int k = 1; k <= nbind; ++k) {
    bool all = true;
    for (size_t c = 2; c < row.size(); ++c)
      all = all && pointOn(c, k);
    if (all) {
      dofInd.set(dof, k);
      any = true;
    }
  }
  // If the points agree and no indicator is common to them, they carry none, so there is nothing
  // left to set.
  if (same || any)
    return;
  // Reached by a face whose points carry, say, {1} and {2}: the dof gets both. Points with {1, 2}
  // and {1} do not come here, as the dof already has 1 and leaves out 2.
  for (int k = 1; k <= nbind; ++k)
    for (size_t c = 2; c < row.size(); ++c)
      if (pointOn(c, k))
        dofInd.set(dof, k);
}

// Numbers the dofs in one sweep, boundary dofs in between the cell dofs. For 2 x 2 cells: 1 and 2
// on the lower side, 3 to 6 and 7 to 10 for the two rows (left end, two cells, right end), 11 and
// 12 on the upper side. The total has to agree with ndofs from initSizeInfo.
void GridLattice2GridFV::fillDofCoor() {
  const GridLattice& L = *lattice;
  GridFV& fv = *fvgrid;
  const int d = L.getNoSpaceDim();
  const int n1 = L.getDivisions(1), n2 = d > 1 ? L.getDivisions(2) : 1,
            n3 = d > 2 ? L.getDivisions(3) : 1;
  const int b1 = L.getBase(1), b2 = d > 1 ? L.getBase(2) : 1, b3 = d > 2 ? L.getBase(3) : 1;
  int dof = 0;
  work_index.redim(d);
  Ptv0dint& cell = work_index;
  Ptv0ddouble x(d);
  auto setCell = [&](int i, int j, int k) {
    cell(1) = b1 + i - 1;
    if (d > 1)
      cell(2) = b2 + j - 1;
    if (d > 2)
      cell(3) = b3 + k - 1;
  };
  // A dof at the cell's centre, except in direction dir, where it lies on the lower or upper
  // boundary; dir 0 is the cell's own dof.
  auto place = [&](int dir, bool upper) {
    // Works on the cell that setCell chose last, so each place needs its setCell before it.
    ++dof;
    for (int k = 1; k <= d; ++k)
      x(k) = k == dir ? (upper ? L.xMax(k) : L.xMin(k)) : L.getPtCellCenter(k, cell(k));
    fv.putDofCoor(x, dof);
    if (dir == 0)
      fv.putVolDof(L.multiple2single(cell, false), dof);
    else
      dofOnBoundaryFace(dof, cell, dir, upper);
  };
  auto row = [&](int j, int k) {
    setCell(1, j, k);
    place(1, false);
    for (int i = 1; i <= n1; ++i) {
      setCell(i, j, k);
      place(0, false);
    }
    setCell(n1, j, k);
    place(1, true);
  };
  auto plane = [&](int k) {
    if (d > 1)
      for (int i = 1; i <= n1; ++i) {
        setCell(i, 1, k);
        place(2, false);
      }
    for (int j = 1; j <= n2; ++j)
      row(j, k);
    if (d > 1)
      for (int i = 1; i <= n1; ++i) {
        setCell(i, n2, k);
        place(2, true);
      }
  };
  if (d > 2)
    for (int j = 1; j <= n2; ++j)
      for (int i = 1; i <= n1; ++i) {
        setCell(i, j, 1);
        place(3, false);
      }
  for (int k = 1; k <= n3; ++k)
    plane(k);
  if (d > 2)
    for (int j = 1; j <= n2; ++j)
      for (int i = 1; i <= n1; ++i) {
        setCell(i, j, n3);
        place(3, true);
      }
}

// Vertex n is lattice point n. The volume corners and the bodofs rows store lattice point numbers
// and use them as vertex numbers, so this numbering must not change alone.
void GridLattice2GridFV::fillVertexCoor() {
  const GridLattice& L = *lattice;
  GridFV& fv = *fvgrid;
  for (int n = 1; n <= fv.getNoVertices(); ++n)
    fv.putVertexCoor(L.getPt(L.single2multiple(n, true)), n);
}

// Goes over the cells twice: first for corner lists, centres and sizes, then for the faces. Both
// bodies read cell and vertex, which forEachCell refills before each call.
void GridLattice2GridFV::buildAttributesOverVolumes() {
  const GridLattice& L = *lattice;
  GridFV& fv = *fvgrid;
  const int d = L.getNoSpaceDim();
  const int corners = 1 << d;
  Ptv0dint cell(d), p(d);
  std::vector<int> vertex(static_cast<size_t>(corners));
  fv.volumes.redim(fv.nvols);
  // An existing centre table is kept if it already has one row per volume.
  if (!fv.center_coor.ok() || fv.center_coor->rows() != fv.nvols)
    fv.center_coor.rebind(new MatSimpleH_double(fv.nvols, d));
  // Every cell, the first index fastest.
  auto forEachCell = [&](auto body) {
    const int n1 = L.getDivisions(1), n2 = d > 1 ? L.getDivisions(2) : 1,
              n3 = d > 2 ? L.getDivisions(3) : 1;
    for (int k = 0; k < n3; ++k)
      for (int j = 0; j < n2; ++j)
        for (int i = 0; i < n1; ++i) {
          cell(1) = L.getBase(1) + i;
          if (d > 1)
            cell(2) = L.getBase(2) + j;
          if (d > 2)
            cell(3) = L.getBase(3) + k;
          const int c = L.multiple2single(cell, false);
          for (int m = 0; m < corners; ++m) {
            for (int q = 1; q <= d; ++q)
              p(q) = cell(q) + cornerOffset(d, m, q - 1);
            vertex[static_cast<size_t>(m)] = L.multiple2single(p, true);
          }
          body(c);
        }
  };
  forEachCell([&](int c) {
    double size = 1;
    for (int m = 0; m < corners; ++m)
      fv.putLoc2Glob4Vertex(vertex[static_cast<size_t>(m)], c, m + 1);
    fv.setNoVerticesInVol(c, corners);
    fv.putCenterCoor(L.getPtCellCenter(cell), c);
    // Takes the actual distance between neighbouring points in each direction, so uneven spacing
    // is handled.
    for (int q = 1; q <= d; ++q)
      size *= L.getPt(q, cell(q) + 1) - L.getPt(q, cell(q));
    fv.volumes(c) = size;
  });
  // Stands between the two passes: the corner lists are in place before it, and putFaceData starts
  // only after it.
  fv.redimFaceAndNeighborData(size_info);
  forEachCell([&](int c) {
    auto v = [&](int m) { return vertex[static_cast<size_t>(m - 1)]; };
    if (d == 1) {
      fv.putFaceData(c, 1, v(1));
      fv.putFaceData(c, 2, v(2));
    } else if (d == 2) {
      // The last side wraps round: m = 4 joins corners 4 and 1.
      for (int m = 1; m <= 4; ++m)
        fv.putFaceData(c, m, v(m), v(m % 4 + 1));
    } else {
      for (int f = 0; f < 6; ++f)
        fv.putFaceData(c, f + 1, v(boxFaces[f][0]), v(boxFaces[f][1]), v(boxFaces[f][2]),
                       v(boxFaces[f][3]));
    }
  });
  // Waits until every cell has handed over its faces, since a neighbour may come later in the
  // sweep.
  fv.putVol2VolNeighbors();
  fv.vol_shapes.redim(fv.nvols);
  const FVShape shape = d == 1 ? FV_POINT : d == 2 ? FV_QUAD : FV_BOX;
  for (int c = 1; c <= fv.nvols; ++c)
    fv.vol_shapes(c) = shape;
}

void GridLattice2GridFV::buildAttributesOverFaces() {
  GridFV& fv = *fvgrid;
  const int d = fv.nsd;
  fv.facenormals.redim(fv.nfaces);
  if (d == 3) {
    // Faces of four vertices p, q, r, s: |q - p| |r - q|, their mean, (r - p) x (s - q).
    fv.faceareas.redim(fv.nfaces);
    const MatSimpleH_double& x = *fv.vertex_coor;
    MatSimpleH_double& mid = *fv.midpts_coor;
    for (int f = 1; f <= fv.nfaces; ++f) {
      double c[4][3];
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
          c[i][k] = x(fv.face2vertices(f, i + 1), k + 1);
      double pq = 0, qr = 0, a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        pq += (c[1][k] - c[0][k]) * (c[1][k] - c[0][k]);
        qr += (c[2][k] - c[1][k]) * (c[2][k] - c[1][k]);
        mid(f, k + 1) = 0.25 * (c[0][k] + c[1][k] + c[2][k] + c[3][k]);
        a[k] = c[2][k] - c[0][k];
        b[k] = c[3][k] - c[1][k];
      }
      // The product of two adjacent edges, which is the area because the faces of a lattice cell
      // are rectangles.
      fv.faceareas(f) = std::sqrt(pq) * std::sqrt(qr);
      // The cross product of the diagonals; the vertex order in boxFaces makes it point out of the
      // cell. Corners 2, 3, 7, 6 of a unit cell give a = (0,1,1), b = (0,-1,1) and n = (2,0,0),
      // scaled below to (1,0,0).
      const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      fv.facenormals(f).redim(3);
      // A face without extent gets a zero normal instead of a division by zero.
      for (int k = 0; k < 3; ++k)
        fv.facenormals(f)(k + 1) = len > 0 ? n[k] / len : 0.0;
    }
    return;
  }
  fv.computeFaceAreas(); // one and two dimensions: sizes and midpoints
  if (d == 1) {
    for (int f = 1; f <= fv.nfaces; ++f) {
      fv.facenormals(f).redim(1);
      // Relies on the face numbering: the first cell hands over its upper vertex and then its
      // lower one, so face 2 has to be the left end, the one whose normal points down the axis.
      fv.facenormals(f)(1) = f == 2 ? -1.0 : 1.0;
    }
  } else if (d == 2) {
    fv.computeFaceNormals2D();
  }
}

// Leaves 0 for a face without a dof of its own, which buildFaceBoundaryIndicators takes as the
// sign to skip it. For each bodofs row only the faces of the row's cell are searched.
void GridLattice2GridFV::buildFace2Dof() {
  GridFV& fv = *fvgrid;
  const int d = fv.nsd;
  for (int f = 1; f <= fv.nfaces; ++f)
    fv.face2dof(f) = 0;
  for (const std::vector<int>& row : bodofs) {
    const int k = row[0], c = row[1];
    if (d == 1) {
      fv.face2dof(fv.loc2globVertexFace(row[2], 1)) = k;
      continue;
    }
    for (int i = 1; i <= fv.getNoVolFaces(c); ++i) {
      const int f = fv.loc2globFace(c, i);
      if (!fv.faceIsOnBoundary(f))
        continue;
      // Being on the boundary is not enough, as a corner cell has several such faces; the right
      // one contains every point of the row.
      bool all = true;
      for (size_t q = 2; q < row.size(); ++q) {
        bool has = false;
        for (int j = 1; j <= fv.getNoFaceVertices(f); ++j)
          has = has || fv.loc2globFaceVertex(f, j) == row[q];
        all = all && has;
      }
      if (all) {
        fv.face2dof(f) = k;
        if (d == 2)
          break;
      }
    }
  }
}

void GridLattice2GridFV::buildFaceBoundaryIndicators() {
  GridFV& fv = *fvgrid;
  Indicators& dofs = fv.dofIndicators();
  Indicators& faces = fv.faceIndicators();
  const int nbind = dofs.getNoIndicators();
  for (int f = 1; f <= fv.nfaces; ++f) {
    // Clears as well as sets, so a boundary face ends with exactly the indicators of its dof.
    // Faces with dof 0 are left untouched.
    if (const int k = fv.face2dof(f); k != 0) {
      for (int i = 1; i <= nbind; ++i) {
        if (dofs.on(k, i))
          faces.set(f, i);
        else
          faces.clear(f, i);
      }
    }
  }
  for (int i = 1; i <= nbind; ++i)
    faces.putName(dofs.getName(i), i);
}
