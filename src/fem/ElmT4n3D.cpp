/*
 * Evaluates the four-node and ten-node tetrahedra on the reference tetrahedron, and inverts and
 * differentiates the affine mapping of the linear one. The constructors have ElmDef size the node
 * and side tables, then fill them from static set-up functions; the drawing code walks the side
 * tables in their stored order, so the two must change together. Physical-coordinate work rests on
 * cross products of the three edges leaving vertex 1, whose triple product is six times the signed
 * volume. The ten-node element supplies its own functions, tables and drawing but shares the box
 * test and the side-grid error path.
 */
#include "fem/ElmT4n3D.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/GraphBasics.h"

const char* ElmT4n3D::type_info = "ElmT4n3D";
const char* ElmT10n3D::type_info = "ElmT10n3D";

namespace {

struct V3T4 {
  double x, y, z;
};
// The vector from vertex b to vertex a, both one-based rows of c.
V3T4 sub(const Mat_double& c, int a, int b) {
  return {c(a, 1) - c(b, 1), c(a, 2) - c(b, 2), c(a, 3) - c(b, 3)};
}
V3T4 cross(const V3T4& a, const V3T4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const V3T4& a, const V3T4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The local coordinates of the physical point x in the tetrahedron of coor's rows 1..4.
void barycentric(const Ptv0ddouble& x, const Mat_double& coor, double out[3]) {
  // The cross product of two edges is perpendicular to both, so its dot product with u isolates
  // the third edge's coordinate. With edges (2,0,0), (0,4,0), (0,0,5) and u = (1,1,1), det = 40
  // and the results are 20/40, 10/40 and 8/40. Coplanar vertices make det zero and the results
  // non-finite.
  const V3T4 a = sub(coor, 2, 1), b = sub(coor, 3, 1), c = sub(coor, 4, 1);
  const V3T4 u = {x(1) - coor(1, 1), x(2) - coor(1, 2), x(3) - coor(1, 3)};
  const V3T4 bc = cross(b, c), ca = cross(c, a), ab = cross(a, b);
  const double det = dot(a, bc);
  out[0] = dot(bc, u) / det;
  out[1] = dot(ca, u) / det;
  out[2] = dot(ab, u) / det;
}

} // namespace

// Three dimensions, four sides and triangular sides are common to both elements; the tables stay
// unfilled so that each public constructor can enter its own nodes.
ElmT4n3D::ElmT4n3D(int nne, int nodesPerSide, int order, int elementType)
    : ElmDef(nne, 3, 4, nodesPerSide, order, TRIANGLE, elementType) {}

ElmT4n3D::ElmT4n3D() : ElmT4n3D(4, 3, 1, 11) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
  centroid_ = Ptv0ddouble(0.25, 0.25, 0.25);
}

void ElmT4n3D::shape(Vec_double& N, const Ptv0ddouble& p) {
  N(1) = 1 - p(1) - p(2) - p(3);
  N(2) = p(1);
  N(3) = p(2);
  N(4) = p(3);
}

void ElmT4n3D::dshape(Mat_double& dN, const Ptv0ddouble&) {
  // Local coordinate j is the function of vertex j + 1, and vertex 1 takes the remainder, hence
  // its row of -1.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j)
      dN(i, j) = i == 1 ? -1 : (i - 1 == j ? 1 : 0);
}

void ElmT4n3D::setUpNodeCoor(MatSimple_double& c) {
  c.fill(0.0);
  c(2, 1) = c(3, 2) = c(4, 3) = 1;
}

void ElmT4n3D::setUpNodesOnSides(MatSimple_int& t) {
  // Sides 1, 3 and 4 lie on the planes where the second, first and third local coordinate vanish;
  // side 2 is the slanted face opposite vertex 1. The vertex order here does not give a consistent
  // outward direction, so faceAreaAndNormalVec picks its own edges.
  const int table[4][3] = {{1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}};
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 3; ++k)
      t(s + 1, k + 1) = table[s][k];
}

bool ElmT4n3D::isInside(const Ptv0ddouble& p) const {
  // The slack of 0.001 keeps points on a shared face from being lost to rounding, and a
  // not-a-number coordinate fails the comparisons.
  return p(1) >= -0.001 && p(2) >= -0.001 && p(3) >= -0.001 && 1 - p(1) - p(2) - p(3) >= -0.001;
}

bool ElmT4n3D::isStrictlyInside(const Ptv0ddouble& p) const {
  return p(1) >= 0.001 && p(2) >= 0.001 && p(3) >= 0.001 && 1 - p(1) - p(2) - p(3) >= 0.001;
}

bool ElmT4n3D::nodeBox(const Ptv0ddouble& x, const Mat_double& coor, int nodes, double f) {
  for (int k = 1; k <= 3; ++k) {
    double lo = coor(1, k), hi = coor(1, k);
    for (int i = 2; i <= nodes; ++i) {
      lo = std::fmin(lo, coor(i, k));
      hi = std::fmax(hi, coor(i, k));
    }
    // The margin is relative to the extent on each axis, and the negated test below turns away a
    // not-a-number coordinate.
    const double m = f * (hi - lo);
    if (!(x(k) >= lo - m && x(k) <= hi + m))
      return false;
  }
  return true;
}

bool ElmT4n3D::canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const {
  return nodeBox(x, coor, 4, 0.001);
}

bool ElmT4n3D::findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                         const Mat_double& coor) {
  // A cheap rejection before the inversion; xi, iterations and error are not set here in that
  // case.
  if (!canBeInsideBox(x, coor, false))
    return false;
  iterations = 1;
  error = 0;
  double l[3];
  barycentric(x, coor, l);
  xi.redim(3);
  xi(1) = l[0];
  xi(2) = l[1];
  xi(3) = l[2];
  // The same tolerance as isInside. Non-finite coordinates from a flat tetrahedron fail at least
  // one of these comparisons.
  return l[0] >= -0.001 && l[1] >= -0.001 && l[2] >= -0.001 && l[0] + l[1] + l[2] <= 1.001;
}

// No inside test is made: outside the tetrahedron at least one value is negative, while the four
// still sum to 1.
void ElmT4n3D::geomtFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor) {
  double l[3];
  barycentric(x, coor, l);
  N(1) = 1 - l[0] - l[1] - l[2];
  N(2) = l[0];
  N(3) = l[1];
  N(4) = l[2];
}

void ElmT4n3D::dGlobGeomtFunc(Mat_double& dN, const Ptv0ddouble&, const Mat_double& coor) {
  const V3T4 a = sub(coor, 2, 1), b = sub(coor, 3, 1), c = sub(coor, 4, 1);
  // Divided by det, these are the gradients of the three local coordinates, that is of functions 2
  // to 4; the order of each cross product fixes the sign.
  const V3T4 rows[3] = {cross(b, c), cross(c, a), cross(a, b)};
  const double det = dot(a, rows[0]);
  for (int r = 0; r < 3; ++r) {
    dN(r + 2, 1) = rows[r].x / det;
    dN(r + 2, 2) = rows[r].y / det;
    dN(r + 2, 3) = rows[r].z / det;
  }
  // The functions sum to 1, so their gradients sum to zero and the first follows from the other
  // three.
  for (int k = 1; k <= 3; ++k)
    dN(1, k) = -(dN(2, k) + dN(3, k) + dN(4, k));
}

void ElmT4n3D::calcCoeffInGlobFunc(D2Array& C, double& volume, const Mat_double& coor) {
  C.redim(4, 4);
  C.setBase(1, 0);
  // Row i is (1, x, y, z) of vertex i + 1. Function j is (C(j,0) + C(j,1) x + C(j,2) y + C(j,3) z)
  // / (6 volume), its coefficients being the cofactors of row j.
  double M[4][4];
  for (int i = 0; i < 4; ++i) {
    M[i][0] = 1;
    for (int k = 1; k <= 3; ++k)
      M[i][k] = coor(i + 1, k);
  }
  for (int j = 0; j < 4; ++j) {
    for (int col = 0; col < 4; ++col) {
      double m[3][3];
      // Copies M without row j and column col; rr and cc advance only past entries that are kept.
      for (int r = 0, rr = 0; r < 4; ++r) {
        if (r == j)
          continue;
        for (int c = 0, cc = 0; c < 4; ++c) {
          if (c == col)
            continue;
          m[rr][cc++] = M[r][c];
        }
        ++rr;
      }
      const double minor = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
      // The checkerboard sign turns the minor into a cofactor. For vertices at the origin,
      // (2,0,0), (0,4,0) and (0,0,5), the first row becomes 40, -20, -10, -8.
      C(j + 1, col) = ((j + col) % 2 ? -1 : 1) * minor;
    }
  }
  // Column 0 of M is all ones, so the sum of its cofactors is the determinant, six times the
  // signed volume: 40 / 6 in the example above. Exchanging two vertices flips the sign.
  volume = (C(1, 0) + C(2, 0) + C(3, 0) + C(4, 0)) / 6;
}

void ElmT4n3D::faceAreaAndNormalVec(int side, double& area, Ptv0ddouble& normal,
                                    const Mat_double& coor) {
  V3T4 e1, e2;
  // Each edge pair is ordered so that e1 x e2 points outward when the signed volume is positive;
  // on the reference element side 1 gives (0, -1, 0) and side 2 the direction (1, 1, 1). A
  // negative volume turns all normals inward.
  switch (side) {
  case 1:
    e1 = sub(coor, 2, 1), e2 = sub(coor, 4, 1);
    break;
  case 2:
    e1 = sub(coor, 3, 2), e2 = sub(coor, 4, 2);
    break;
  case 3:
    e1 = sub(coor, 4, 1), e2 = sub(coor, 3, 1);
    break;
  case 4:
    e1 = sub(coor, 3, 1), e2 = sub(coor, 2, 1);
    break;
  // Side numbers below 1 end up here too; the area and normal are zeroed so that the caller gets
  // defined values.
  default:
    errorFP("ElmT4n3D:: faceAreaAndNormalVec", "Side > 4");
    area = 0;
    normal(1) = normal(2) = normal(3) = 0;
    return;
  }
  const V3T4 n = cross(e1, e2);
  // The length of the cross product is twice the face area, hence the halving below. The normal
  // must already have three components and the face a non-zero area.
  const double L = std::sqrt(dot(n, n));
  normal(1) = n.x / L;
  normal(2) = n.y / L;
  normal(3) = n.z / L;
  area = L / 2;
}

void ElmT4n3D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  // The first polyline covers five edges and the second adds 4-2, so each of the six edges is
  // drawn once.
  drawPolyline({1, 2, 3, 1, 4, 3}, coor, gb);
  drawPolyline({4, 2}, coor, gb);
}

void ElmT4n3D::drawSide(int side, const Mat_double& coor, GraphBasics& gb, int) const {
  auto at = [&](int k) { return mapping(getLocalGeomtCoor(sideNodes_(side, k)), coor); };
  // The flag must be on for the first point only, otherwise the outline would break apart;
  // returning to point 1 closes the triangle.
  gb.newPolyline = true;
  gb.move(at(1));
  gb.newPolyline = false;
  gb.move(at(2));
  gb.drawLine(at(3));
  gb.drawLine(at(1));
}

Ptv0ddouble ElmT4n3D::getVertexPt2DGrid(int i, int j) const {
  return getPt2DGridTri(i, j, resolution2D_ + 1);
}

Ptv0ddouble ElmT4n3D::getCenterPt2DGrid(int i, int j, RectanglePartition part) const {
  return getCenterPt2DGridTri(i, j, part);
}

// Shared by both elements: reports the error under the caller's name and returns a placeholder
// point, not a usable position.
Ptv0ddouble ElmT4n3D::noSideGrid(const char* where) const {
  errorFP(where, "3D version is not impl");
  return Ptv0ddouble(1);
}

Ptv0ddouble ElmT4n3D::getVertexPt2DGrid(int, int, int) const {
  return noSideGrid("ElmT4n3D::getVertexPt2DGrid");
}

Ptv0ddouble ElmT4n3D::getCenterPt2DGrid(int, int, RectanglePartition, int) const {
  return noSideGrid("ElmT4n3D::getCenterPt2DGrid");
}

// --- quadratic tetrahedron ---

ElmT10n3D::ElmT10n3D() : ElmT4n3D(10, 6, 2, 12) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
  centroid_ = Ptv0ddouble(0.25, 0.25, 0.25);
}

void ElmT10n3D::shape(Vec_double& N, const Ptv0ddouble& p) {
  // l is the barycentric coordinate of vertex 1. Nodes 5 to 10 sit on edges 1-2, 2-3, 1-3, 1-4,
  // 2-4 and 3-4, and each function is 4 times the product of its edge's two coordinates;
  // setUpNodeCoor and the side table use the same numbering.
  const double x = p(1), y = p(2), z = p(3), l = 1 - x - y - z;
  N(1) = l * (2 * l - 1);
  N(2) = x * (2 * x - 1);
  N(3) = y * (2 * y - 1);
  N(4) = z * (2 * z - 1);
  N(5) = 4 * l * x;
  N(6) = 4 * x * y;
  N(7) = 4 * l * y;
  N(8) = 4 * l * z;
  N(9) = 4 * x * z;
  N(10) = 4 * y * z;
}

void ElmT10n3D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  // s is -(4l - 1), the derivative of l * (2l - 1) in any direction, since l falls at rate 1 along
  // each axis.
  const double x = p(1), y = p(2), z = p(3), s = 4 * x + 4 * y + 4 * z - 3;
  const double t[10][3] = {{s, s, s},
                           {4 * x - 1, 0, 0},
                           {0, 4 * y - 1, 0},
                           {0, 0, 4 * z - 1},
                           {4 - 8 * x - 4 * y - 4 * z, -4 * x, -4 * x},
                           {4 * y, 4 * x, 0},
                           {-4 * y, 4 - 4 * x - 8 * y - 4 * z, -4 * y},
                           {-4 * z, -4 * z, 4 - 4 * x - 4 * y - 8 * z},
                           {4 * z, 0, 4 * x},
                           {0, 4 * z, 4 * y}};
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 3; ++j)
      dN(i + 1, j + 1) = t[i][j];
}

void ElmT10n3D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble&) const {
  A.redim(10, 3, 3);
  // Only non-zero entries are written below, so the rest must be cleared first.
  A.fill(0.0);
  // Writes both mixed entries, keeping each function's matrix symmetric; for j = k they coincide.
  auto set = [&](int i, int j, int k, double v) { A(i, j, k) = A(i, k, j) = v; };
  // l has slope -1 along each axis, so the second derivative of 2l^2 - l is 4 for every pair of
  // directions.
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 3; ++k)
      A(1, j, k) = 4;
  set(2, 1, 1, 4);
  set(3, 2, 2, 4);
  set(4, 3, 3, 4);
  set(5, 1, 1, -8);
  set(5, 1, 2, -4);
  set(5, 1, 3, -4);
  set(6, 1, 2, 4);
  set(7, 2, 2, -8);
  set(7, 1, 2, -4);
  set(7, 2, 3, -4);
  set(8, 3, 3, -8);
  set(8, 1, 3, -4);
  set(8, 2, 3, -4);
  set(9, 1, 3, 4);
  set(10, 2, 3, 4);
}

bool ElmT10n3D::isInside(const Ptv0ddouble& p) const {
  // The finiteness test rejects infinite coordinates without relying on how lt compares them.
  return p(1) >= -0.001 && p(2) >= -0.001 && p(3) >= -0.001 && !lt(1, p(1) + p(2) + p(3), 0.001) &&
         std::isfinite(p(1) + p(2) + p(3));
}

void ElmT10n3D::setUpNodeCoor(MatSimple_double& c) {
  c.fill(0.0);
  c(2, 1) = c(3, 2) = c(4, 3) = 1;
  c(5, 1) = 0.5;
  c(6, 1) = c(6, 2) = 0.5;
  c(7, 2) = 0.5;
  c(8, 3) = 0.5;
  c(9, 1) = c(9, 3) = 0.5;
  c(10, 2) = c(10, 3) = 0.5;
}

void ElmT10n3D::setUpNodesOnSides(MatSimple_int& t) {
  // Three vertices come first, then the midpoints of edges first-second, second-third and
  // first-third: on side 1 node 9 lies between 2 and 4. This differs from the six-node triangle,
  // whose sides put the midpoint between the ends.
  const int table[4][6] = {
      {1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {1, 3, 4, 7, 10, 8}, {1, 2, 3, 5, 6, 7}};
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 6; ++k)
      t(s + 1, k + 1) = table[s][k];
}

bool ElmT10n3D::canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const {
  // The wide margin allows for curved faces that bulge beyond the box of the ten nodes.
  return nodeBox(x, coor, 10, 0.2);
}

void ElmT10n3D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  drawPolyline({1, 5, 2, 6, 3, 7, 1, 8, 4, 10, 3}, coor, gb);
  drawPolyline({4, 9, 2}, coor, gb);
}

void ElmT10n3D::drawSide(int side, const Mat_double& coor, GraphBasics& gb, int) const {
  auto at = [&](int k) { return mapping(getLocalGeomtCoor(sideNodes_(side, k)), coor); };
  gb.newPolyline = true;
  gb.move(at(1));
  gb.newPolyline = false;
  gb.move(at(4));
  // Vertices and midpoints alternate, so the closed outline visits columns 1, 4, 2, 5, 3, 6, 1 of
  // the side table.
  for (int k : {2, 5, 3, 6, 1})
    gb.drawLine(at(k));
}

Ptv0ddouble ElmT10n3D::getVertexPt2DGrid(int, int, int) const {
  return noSideGrid("ElmT10n3D::getVertexPt2DGrid");
}

Ptv0ddouble ElmT10n3D::getCenterPt2DGrid(int, int, RectanglePartition, int) const {
  return noSideGrid("ElmT10n3D::getCenterPt2DGrid");
}
