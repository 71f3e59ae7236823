// GridFV: faces announced by the volumes that own them, the neighbour table derived from them,
// and the geometry (shapes, sizes, midpoints, normals, centres) and dof couplings resting on it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "bt/Errors.h"
#include "fvm/GridFV.h"

namespace {
const char* const faceWhere = "GridFV::putFaceData";

// A new face past the number the grid was dimensioned for: reported, no face made.
bool roomForFace(int counter, int nfaces) {
  if (counter < nfaces)
    return true;
  errorFP(faceWhere, "more faces announced than the %d the grid was dimensioned for", nfaces);
  return false;
}
} // namespace

// ------------------------------------------------------------------------ connectivity

void GridFV::putVertex2VolNeighbor(int n, int vol) {
  const int c = getNoVertexVols(n);
  for (int i = 1; i <= c; ++i)
    if (vertex2vols(n, i) == vol)
      return;
  if (!appendTo(vertex2vols, n, vol))
    errorFP("GridFV::putVertex2VolNeighbor", "vertex %d is in more volumes than the %d allowed", n,
            vertex2vols.columns() - 1);
}

void GridFV::putFaceData(int vol, int lf, int n) {
  const int v[1] = {n};
  announceFace(vol, lf, v, 1);
}

void GridFV::putFaceData(int vol, int lf, int na, int nb) {
  const int v[2] = {na, nb};
  announceFace(vol, lf, v, 2);
}

void GridFV::putFaceData(int vol, int lf, int na, int nb, int nc, int nd) {
  const int v[4] = {na, nb, nc, nd};
  announceFace(vol, lf, v, 4);
}

int GridFV::reversedFace(const int* vertex, int n) const {
  if (face2vertices.columns() <= n)
    return 0;
  auto reverses = [&](int g) {
    for (int i = 0; i < n; ++i)
      if (face2vertices(g, i + 1) != vertex[n - 1 - i])
        return false;
    return true;
  };
  // Such a face starts at the last vertex: it is among the faces listed at that vertex (a face
  // that did not fit the vertex's row was reported when it was made).
  const int first = vertex[n - 1];
  if (first < 1 || first > vertex2faces.rows())
    return 0;
  for (int k = 1; k <= getNoVertexFaces(first); ++k) {
    const int g = vertex2faces(first, k);
    if (g >= 1 && g <= nfaces && reverses(g))
      return g;
  }
  return 0;
}

void GridFV::announceFace(int vol, int lf, const int* vertex, int n) {
  // The face exists when another volume announced it with the vertices in reverse order.
  int f = reversedFace(vertex, n);
  if (!f) {
    if (!roomForFace(face_counter, nfaces))
      return;
    f = ++face_counter;
    bool fits = true;
    // Every vertex is counted, also of one- and three-dimensional faces: the file keeps them.
    for (int i = 0; i < n; ++i)
      fits = appendTo(face2vertices, f, vertex[i]) && appendTo(vertex2faces, vertex[i], f) && fits;
    if (!fits)
      errorFP(faceWhere, "face %d does not fit the vertex tables of the grid", f);
    face2vols(f, 1) = vol;
  } else {
    face2vols(f, 2) = vol;
  }
  if (lf >= 1 && lf < vol2faces.columns()) {
    setCount(vol2faces, vol, getNoVolFaces(vol) + 1);
    vol2faces(vol, lf) = f;
  } else {
    errorFP(faceWhere, "local face %d of volume %d is not in [1:%d]", lf, vol,
            vol2faces.columns() - 1);
  }
  for (int i = 0; i < n; ++i)
    putVertex2VolNeighbor(vertex[i], vol);
}

void GridFV::putVol2VolNeighbors() {
  for (int v = 1; v <= nvols; ++v) {
    setCount(vol2vols, v, 0);
    const int c = getNoVolFaces(v);
    for (int i = 1; i <= c; ++i) {
      const int f = vol2faces(v, i);
      if (f < 1 || f > nfaces)
        continue;
      const int other = face2vols(f, 1) == v ? face2vols(f, 2) : face2vols(f, 1);
      if (!appendTo(vol2vols, v, other)) {
        errorFP("GridFV::putVol2VolNeighbors", "volume %d has more faces than neighbour entries",
                v);
        break;
      }
    }
  }
}

// ------------------------------------------------------------------------ geometry

void GridFV::computeVolTypes() {
  const char* where = "GridFV::computeVolTypes";
  vol_shapes.redim(nvols);
  for (int v = 1; v <= nvols; ++v) {
    const int c = getNoVolFaces(v);
    switch (nsd) {
    case 1:
      vol_shapes(v) = FV_POINT;
      break;
    case 2:
      if (c < 3) {
        fatalerrorFP(where, "Illegal no of faces %d for volume %d", c, v);
        return;
      }
      vol_shapes(v) = c == 3 ? FV_TRIANGLE : c == 4 ? FV_QUAD : c == 6 ? FV_HEXAGON : FV_POLYGON;
      break;
    case 3:
      if (c < 4) {
        fatalerrorFP(where, "Illegal no of faces %d for volume %d", c, v);
        return;
      }
      vol_shapes(v) = c == 4 ? FV_TETRAHEDRA : c == 6 ? FV_WEDGE : c == 8 ? FV_BOX : FV_POLYHEDRA;
      break;
    default:
      fatalerrorFP(where, "Not implemented for nsd > 3");
      return;
    }
  }
}

double GridFV::integrateCurrVolumePatch() {
  if (fe.getNoSpaceDim() != 2) {
    fe.manualInit(2);
    // A volume listed clockwise is integrated with det J < 0: its size is the magnitude.
    fe.errorMsg4detJlt0(false);
  }
  fe.refill(elm_coor, elm_name, itg_rules, true);
  double sum = 0;
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    sum += fe.detJxW();
  }
  return std::fabs(sum);
}

namespace {
// Twice the signed area of the triangle (a, b, c).
double fvTurn(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}
// The segments pq and rs cross at an inner point of both.
bool fvSegmentsCross(const double* p, const double* q, const double* r, const double* s) {
  return fvTurn(p, q, r) * fvTurn(p, q, s) < 0 && fvTurn(r, s, p) * fvTurn(r, s, q) < 0;
}
} // namespace

bool GridFV::quadListedAround(int v) const {
  double x[4][2];
  for (int i = 0; i < 4; ++i)
    for (int d = 0; d < 2; ++d)
      x[i][d] = (*vertex_coor)(vol2vertices(v, i + 1), d + 1);
  // Listed around the quadrilateral, its opposite sides do not cross; listed in the
  // tensor-product order of a box element (the last two swapped), they do.
  return !fvSegmentsCross(x[0], x[1], x[2], x[3]) && !fvSegmentsCross(x[1], x[2], x[3], x[0]);
}

void GridFV::computeVolumes() {
  const char* where = "GridFV::integrateCurrVolumePatch";
  volumes.redim(nvols);
  // Corner k of element part p takes the volume's vertex at position corner[p][k] (0: centre).
  auto load = [this](int v, std::initializer_list<int> positions, const char* type) {
    const int n = static_cast<int>(positions.size());
    elm_name = type;
    if (elm_coor.rows() != n || elm_coor.columns() != 2)
      elm_coor.redim(n, 2);
    int k = 0;
    for (int pos : positions) {
      ++k;
      for (int d = 1; d <= 2; ++d)
        elm_coor(k, d) = pos == 0 ? (*center_coor)(v, d) : (*vertex_coor)(vol2vertices(v, pos), d);
    }
    return integrateCurrVolumePatch();
  };
  if (nsd != 2 && nvols > 0) {
    fatalerrorFP(where, "Not implemented for this volume type");
    return;
  }
  for (int v = 1; v <= nvols; ++v) {
    const int c = getNoVolVertices(v);
    const FVShape shape = vol_shapes(v);
    // A shape needs its vertices: fewer listed is the same fault as an unknown shape.
    const int needed = shape == FV_TRIANGLE  ? 3
                       : shape == FV_QUAD    ? 4
                       : shape == FV_HEXAGON ? 6
                                             : 3;
    if ((shape != FV_TRIANGLE && shape != FV_QUAD && shape != FV_HEXAGON && shape != FV_POLYGON) ||
        c < needed) {
      fatalerrorFP(where, "Not implemented for this volume type");
      return;
    }
    double size = 0;
    switch (shape) {
    case FV_TRIANGLE:
      size = load(v, {1, 2, 3}, "ElmT3n2D");
      break;
    case FV_QUAD:
      size = quadListedAround(v) ? load(v, {1, 2, 4, 3}, "ElmB4n2D")
                                 : load(v, {1, 2, 3, 4}, "ElmB4n2D");
      break;
    case FV_HEXAGON:
      size = load(v, {1, 2, 4, 3}, "ElmB4n2D") + load(v, {1, 4, 6, 5}, "ElmB4n2D");
      break;
    default:
      for (int i = 1; i < c; ++i)
        size += load(v, {0, i, i + 1}, "ElmT3n2D");
      size += load(v, {0, c, 1}, "ElmT3n2D");
    }
    volumes(v) = size;
  }
}

void GridFV::computeFaceAreas() {
  faceareas.redim(nfaces);
  if (!midpts_coor.ok())
    midpts_coor.rebind(new MatSimpleH_double());
  if (midpts_coor->rows() != nfaces || midpts_coor->columns() != nsd)
    midpts_coor->redim(nfaces, nsd);
  MatSimpleH_double& mid = *midpts_coor;
  const MatSimpleH_double& x = *vertex_coor;
  for (int f = 1; f <= nfaces; ++f) {
    if ((nsd == 1 || nsd == 2) && getNoFaceVertices(f) < nsd) {
      errorFP("GridFV::computeFaceAreas", "face %d has %d vertices; its size is taken as 0", f,
              getNoFaceVertices(f));
      faceareas(f) = 0;
      for (int d = 1; d <= nsd; ++d)
        mid(f, d) = 0;
      continue;
    }
    if (nsd == 1) {
      faceareas(f) = 1;
      mid(f, 1) = x(face2vertices(f, 1), 1);
    } else if (nsd == 2) {
      const int a = face2vertices(f, 1), b = face2vertices(f, 2);
      const double tx = x(b, 1) - x(a, 1), ty = x(b, 2) - x(a, 2);
      faceareas(f) = std::sqrt(tx * tx + ty * ty);
      mid(f, 1) = 0.5 * (x(a, 1) + x(b, 1));
      mid(f, 2) = 0.5 * (x(a, 2) + x(b, 2));
    } else {
      fatalerrorFP("GridFV::computeFaceAreas", "Not implemented for 3D problems");
      return;
    }
  }
}

void GridFV::computeFaceNormals2D() {
  facenormals.redim(nfaces);
  const MatSimpleH_double& x = *vertex_coor;
  for (int f = 1; f <= nfaces; ++f) {
    Ptv0ddouble& n = facenormals(f);
    n.redim(2);
    if (getNoFaceVertices(f) < 2) {
      n(1) = n(2) = 0; // reported by computeFaceAreas
      continue;
    }
    const int a = face2vertices(f, 1), b = face2vertices(f, 2);
    const double tx = x(b, 1) - x(a, 1), ty = x(b, 2) - x(a, 2);
    const double s = f <= faceareas.size() ? faceareas(f) : std::sqrt(tx * tx + ty * ty);
    // A face of zero length has no direction: its normal is 0.
    if (s > 0) {
      n(1) = ty / s;
      n(2) = -tx / s;
    } else {
      n(1) = n(2) = 0;
    }
  }
}

void GridFV::computeFaceNormals() {
  const char* where = "GridFV::computeFaceNormals";
  switch (nsd) {
  case 1:
    fatalerrorFP(where, "Not yet implemented for 1D");
    break;
  case 2:
    computeFaceNormals2D();
    break;
  case 3:
    fatalerrorFP(where, "Not yet implemented for 3D");
    break;
  default:
    fatalerrorFP(where, "Unknown number of spatial dimensions");
  }
}

void GridFV::updateAttributes() {
  computeVolTypes();
  computeVolumes();
  computeFaceAreas();
  computeFaceNormals();
}

Ptv0ddouble GridFV::computeCentroid(int v) const {
  Ptv0ddouble c(nsd);
  const int n = getNoVolVertices(v);
  if (n == 0)
    return c;
  for (int i = 1; i <= n; ++i)
    for (int d = 1; d <= nsd; ++d)
      c(d) += (*vertex_coor)(vol2vertices(v, i), d);
  for (int d = 1; d <= nsd; ++d)
    c(d) /= n;
  return c;
}

void GridFV::moveDof2Centroid(Ptv0ddouble& x, int k, int v) {
  x = computeCentroid(v);
  putRow(*dof_coor, k, x);
}

Ptv0ddouble GridFV::getFaceNormal(int f, int v) const {
  Ptv0ddouble n = facenormals(f);
  if (face2vols(f, 1) != v)
    for (int d = 1; d <= n.n; ++d)
      n(d) = -n(d);
  return n;
}

Ptv0dint GridFV::makeLoc2Glob4Face(int f, VecSimple_int& dofs, int v, bool more) {
  int first = face2vols(f, 1), second = face2vols(f, 2);
  if (v != 0 && v != first)
    std::swap(first, second);
  if (more) {
    fatalerrorFP("GridFV::makeLoc2Glob4Face", "Additional volumes requested, not yet implemented");
    return Ptv0dint();
  }
  dofs.redim(2);
  dofs(1) = first != 0 ? vol2dof(first) : face2dof(f);
  dofs(2) = second != 0 ? vol2dof(second) : face2dof(f);
  // At least two components: a one-dimensional grid's point could not hold the pair.
  Ptv0dint pair(nsd < 2 ? 2 : nsd);
  pair(1) = first;
  pair(2) = second;
  return pair;
}

int GridFV::makeLoc2Glob4Vol(int v, VecSimple_int& dofs, bool nbrs) {
  const int own = vol2dof(v);
  if (!nbrs) {
    dofs.redim(1);
    dofs(1) = own;
    return own;
  }
  const int n = getNoNeighborVols(v);
  dofs.redim(n + 1);
  dofs(1) = own;
  for (int i = 1; i <= n; ++i) {
    const int w = vol2vols(v, i);
    // A boundary face has no volume behind it: its own dof stands for the neighbour.
    dofs(i + 1) = w != 0 ? vol2dof(w) : (i <= getNoVolFaces(v) ? face2dof(vol2faces(v, i)) : 0);
  }
  return own;
}

void GridFV::getVolVertexCoor(Mat_double& X, int v) const {
  const int n = getNoVolVertices(v);
  X.redim(n, nsd);
  for (int i = 1; i <= n; ++i)
    for (int d = 1; d <= nsd; ++d)
      X(i, d) = (*vertex_coor)(vol2vertices(v, i), d);
}

void GridFV::getFaceVertexCoor(Mat_double& X, int f) const {
  const int n = getNoFaceVertices(f);
  X.redim(n, nsd);
  for (int i = 1; i <= n; ++i)
    for (int d = 1; d <= nsd; ++d)
      X(i, d) = (*vertex_coor)(face2vertices(f, i), d);
}

bool GridFV::volumeIsOnBoundary(int v) const {
  const int n = getNoNeighborVols(v);
  for (int i = 1; i <= n; ++i)
    if (vol2vols(v, i) == 0)
      return true;
  return false;
}
