/*
 * Evaluates the three-node and six-node triangles on the reference triangle, maps physical points
 * back to it and draws the elements. The constructors size the ElmDef tables through the protected
 * constructor and then fill them from static set-up functions; side checks, drawing and the mixed
 * elements later read those tables. The linear triangle has an affine mapping, so its inverse,
 * gradients and coefficients come in closed form from the vertex coordinates. The quadratic
 * triangle replaces the functions and tables, reuses the side drawing and the local inside tests,
 * and leaves point search to ElmDef. Vertex order matters throughout: areas and normals change
 * sign with orientation.
 */
#include "fem/ElmT3n2D.h"

#include <cmath>

#include "bt/Errors.h"
#include "menu/MenuSystem/GraphBasics.h"

const char* ElmT3n2D::type_info = "ElmT3n2D";
const char* ElmT6n2D::type_info = "ElmT6n2D";

namespace {

// Local reference-triangle test with tolerance t; not-a-number is outside.
bool inTriangle(const Ptv0ddouble& p, double t) {
  const double x = p(1), y = p(2);
  return x >= t && y >= t && 1 - x - y >= t;
}

} // namespace

ElmT3n2D::ElmT3n2D(int nne, int nodesPerSide, int order, int elementType)
    : ElmDef(nne, 2, 3, nodesPerSide, order, TRIANGLE, elementType) {}

// The tables are filled here and not in the protected constructor, so that ElmT6n2D can use that
// constructor with its own node counts.
ElmT3n2D::ElmT3n2D() : ElmT3n2D(3, 2, 1, 9) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
  centroid_ = Ptv0ddouble(1.0 / 3, 1.0 / 3);
}

void ElmT3n2D::shape(Vec_double& N, const Ptv0ddouble& p) {
  N(1) = 1 - p(1) - p(2);
  N(2) = p(1);
  N(3) = p(2);
}

// The gradients are constant, and each column sums to zero because the functions sum to 1.
void ElmT3n2D::dshape(Mat_double& dN, const Ptv0ddouble&) {
  dN(1, 1) = -1;
  dN(1, 2) = -1;
  dN(2, 1) = 1;
  dN(2, 2) = 0;
  dN(3, 1) = 0;
  dN(3, 2) = 1;
}

void ElmT3n2D::setUpNodeCoor(MatSimple_double& c) {
  c.fill(0.0);
  c(2, 1) = 1;
  c(3, 2) = 1;
}

void ElmT3n2D::setUpNodesOnSides(MatSimple_int& t) {
  // Side 3 is stored as 1, 3, whereas edgeLengthAndNormalVec traverses it from 3 to 1 to keep its
  // normal consistent.
  const int table[3][2] = {{1, 2}, {2, 3}, {1, 3}};
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 2; ++k)
      t(s + 1, k + 1) = table[s][k];
}

bool ElmT3n2D::isInside(const Ptv0ddouble& xi) const {
  // The negative tolerance widens the triangle, so a point on a side shared by two elements is not
  // lost to rounding.
  return inTriangle(xi, -0.001);
}

bool ElmT3n2D::isStrictlyInside(const Ptv0ddouble& xi) const {
  // Points within 0.001 of a side fail here although isInside accepts them.
  return inTriangle(xi, 0.001);
}

bool ElmT3n2D::nodeBox(const Ptv0ddouble& x, const Mat_double& coor, int nodes, int dims,
                       double f) {
  for (int k = 1; k <= dims; ++k) {
    double lo = coor(1, k), hi = coor(1, k);
    for (int i = 2; i <= nodes; ++i) {
      lo = std::fmin(lo, coor(i, k));
      hi = std::fmax(hi, coor(i, k));
    }
    // The margin scales with the extent on each axis: nodes between 2 and 4 with f = 0.001 accept
    // 1.998 to 4.002. A box that is flat along an axis gets no margin there.
    const double m = f * (hi - lo);
    // The condition is negated as a whole so that a not-a-number coordinate is rejected.
    if (!(x(k) >= lo - m && x(k) <= hi + m))
      return false;
  }
  return true;
}

bool ElmT3n2D::canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const {
  return nodeBox(x, coor, 3, 2, 0.001);
}

bool ElmT3n2D::findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                         const Mat_double& coor) {
  // On this early exit xi, iterations and error are not set here.
  if (!canBeInsideBox(x, coor, false))
    return false;
  iterations = 1;
  error = 0;
  // Cramer's rule for the 2 x 2 affine system; det is twice the signed area. With vertices (0,0),
  // (2,0), (0,4) and x = (1,1), det = 8, xi = 4/8 = 0.5 and eta = 2/8 = 0.25. No iteration is
  // needed, hence the fixed count and zero error. A zero det gives non-finite values, which the
  // final comparisons reject.
  const double a = coor(2, 1) - coor(1, 1), b = coor(2, 2) - coor(1, 2);
  const double c = coor(3, 1) - coor(1, 1), d = coor(3, 2) - coor(1, 2);
  const double det = a * d - b * c;
  const double u = x(1) - coor(1, 1), v = x(2) - coor(1, 2);
  xi.redim(2);
  xi(1) = (d * u - c * v) / det;
  xi(2) = (a * v - b * u) / det;
  return xi(1) >= -0.001 && xi(2) >= -0.001 && xi(1) + xi(2) <= 1.001;
}

// The same inversion as in findLocPt but without any inside test: a point outside the triangle
// gets at least one negative value.
void ElmT3n2D::geomtFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor) {
  const double a = coor(2, 1) - coor(1, 1), b = coor(2, 2) - coor(1, 2);
  const double c = coor(3, 1) - coor(1, 1), d = coor(3, 2) - coor(1, 2);
  const double det = a * d - b * c;
  const double u = x(1) - coor(1, 1), v = x(2) - coor(1, 2);
  const double xi = (d * u - c * v) / det, eta = (a * v - b * u) / det;
  N(1) = 1 - xi - eta;
  N(2) = xi;
  N(3) = eta;
}

void ElmT3n2D::dGlobGeomtFunc(Mat_double& dN, const Ptv0ddouble&, const Mat_double& coor) {
  const double x1 = coor(1, 1), y1 = coor(1, 2), x2 = coor(2, 1), y2 = coor(2, 2);
  const double x3 = coor(3, 1), y3 = coor(3, 2);
  // For vertices (0,0), (2,0), (0,4) det is 8 and the gradients are (-0.5, -0.25), (0.5, 0) and
  // (0, 0.25). The point is not used because they are constant.
  const double det = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
  dN(1, 1) = (y2 - y3) / det;
  dN(1, 2) = (x3 - x2) / det;
  dN(2, 1) = (y3 - y1) / det;
  dN(2, 2) = (x1 - x3) / det;
  dN(3, 1) = (y1 - y2) / det;
  dN(3, 2) = (x2 - x1) / det;
}

void ElmT3n2D::calcCoeffInGlobFunc(D2Array& C, double& area, const Mat_double& coor) {
  C.redim(3, 3);
  // Functions count from 1 but coefficients from 0, so that column 0 is the constant term.
  C.setBase(1, 0);
  // Cyclic orders give the three functions the same sign convention; swapping two entries would
  // negate a row.
  const int order[3][3] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};
  for (const auto& o : order) {
    const int j = o[0], k = o[1], l = o[2];
    C(j, 0) = coor(k, 1) * coor(l, 2) - coor(l, 1) * coor(k, 2);
    C(j, 1) = coor(k, 2) - coor(l, 2);
    C(j, 2) = coor(l, 1) - coor(k, 1);
  }
  // The functions sum to 1, so their undivided constant terms sum to twice the area: 8 + 0 + 0
  // gives 4 for the triangle (0,0), (2,0), (0,4). Clockwise vertices give a negative area.
  area = (C(1, 0) + C(2, 0) + C(3, 0)) / 2;
}

void ElmT3n2D::edgeLengthAndNormalVec(int side, double& length, Ptv0ddouble& normal,
                                      const Mat_double& coor) {
  if (side < 1 || side > 3) {
    errorFP("ElmT3n2D::edgeLengthAndNormalVec", "side=%d is not 1, 2 or 3", side);
    length = 0;
    normal(1) = normal(2) = 0;
    return;
  }
  // Turning the edge vector clockwise gives (dy, -dx), which points outward only for
  // counterclockwise vertices. The edge from (0,0) to (2,0) yields (0, -1). The vector normal must
  // already have two components, and the two vertices must differ.
  const int a = side, b = side == 3 ? 1 : side + 1;
  const double dx = coor(b, 1) - coor(a, 1), dy = coor(b, 2) - coor(a, 2);
  length = std::sqrt(dx * dx + dy * dy);
  normal(1) = dy / length;
  normal(2) = -dx / length;
}

void ElmT3n2D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  drawPolyline({1, 2, 3, 1}, coor, gb);
}

void ElmT3n2D::drawSide(int side, const Mat_double& coor, GraphBasics& gb, int) const {
  // Only the first point starts a new polyline; the others continue it. The loop follows the side
  // table, so a quadratic side is drawn through its midpoint.
  bool first = true;
  for (int k = 1; k <= geomtNodesPerSide_; ++k) {
    gb.newPolyline = first;
    gb.move(mapping(getLocalGeomtCoor(sideNodes_(side, k)), coor));
    first = false;
  }
  gb.newPolyline = false;
}

Ptv0ddouble ElmT3n2D::getVertexPt2DGrid(int i, int j) const {
  return getPt2DGridTri(i, j, resolution2D_ + 1);
}

Ptv0ddouble ElmT3n2D::getCenterPt2DGrid(int i, int j, RectanglePartition part) const {
  return getCenterPt2DGridTri(i, j, part);
}

Ptv0ddouble ElmT3n2D::getVertexPt2DGrid(int, int, int) const {
  errorFP("ElmT3n2D::getVertexPt2DGrid", "3D version is nonsense");
  return Ptv0ddouble(1);
}

Ptv0ddouble ElmT3n2D::getCenterPt2DGrid(int, int, RectanglePartition, int) const {
  errorFP("ElmT3n2D::getCenterPt2DGrid", "3D version is nonsense");
  return Ptv0ddouble(1);
}

// --- quadratic triangle ---

ElmT6n2D::ElmT6n2D() : ElmT3n2D(6, 3, 2, 10) {
  // These names resolve to the six-node versions declared in ElmT6n2D, which hide those of the
  // base class.
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
  centroid_ = Ptv0ddouble(1.0 / 3, 1.0 / 3);
}

void ElmT6n2D::shape(Vec_double& N, const Ptv0ddouble& p) {
  // With l as the third barycentric coordinate, a vertex function is l * (2l - 1), zero at l = 0
  // and l = 0.5, and a midpoint function is 4 times the product of its edge's two coordinates, 4 *
  // 0.5 * 0.5 = 1 at the midpoint.
  const double x = p(1), y = p(2), l = 1 - x - y;
  N(1) = l * (2 * l - 1);
  N(2) = x * (2 * x - 1);
  N(3) = y * (2 * y - 1);
  N(4) = 4 * x * l;
  N(5) = 4 * x * y;
  N(6) = 4 * y * l;
}

void ElmT6n2D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2);
  // l falls at the same rate in x and y, so both derivatives equal -(4l - 1).
  dN(1, 1) = dN(1, 2) = 4 * x + 4 * y - 3;
  dN(2, 1) = 4 * x - 1;
  dN(2, 2) = 0;
  dN(3, 1) = 0;
  dN(3, 2) = 4 * y - 1;
  dN(4, 1) = 4 - 8 * x - 4 * y;
  dN(4, 2) = -4 * x;
  dN(5, 1) = 4 * y;
  dN(5, 2) = 4 * x;
  dN(6, 1) = -4 * y;
  dN(6, 2) = 4 - 4 * x - 8 * y;
}

void ElmT6n2D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble&) const {
  A.redim(6, 2, 2); // an array of another layout would be written out of its bounds
  // Columns are the xx, xy and yy derivatives, constant for quadratic functions; each column sums
  // to zero.
  const double table[6][3] = {{4, 4, 4}, {4, 0, 0}, {0, 0, 4}, {-8, -4, 0}, {0, 4, 0}, {0, -4, -8}};
  for (int i = 1; i <= 6; ++i) {
    A(i, 1, 1) = table[i - 1][0];
    A(i, 1, 2) = A(i, 2, 1) = table[i - 1][1];
    A(i, 2, 2) = table[i - 1][2];
  }
}

void ElmT6n2D::setUpNodeCoor(MatSimple_double& c) {
  const double table[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  for (int i = 0; i < 6; ++i)
    for (int d = 0; d < 2; ++d)
      c(i + 1, d + 1) = table[i][d];
}

void ElmT6n2D::setUpNodesOnSides(MatSimple_int& t) {
  // The midpoint stands between the two ends, the order in which drawSide joins them.
  const int table[3][3] = {{1, 4, 2}, {2, 5, 3}, {1, 6, 3}};
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 3; ++k)
      t(s + 1, k + 1) = table[s][k];
}

bool ElmT6n2D::canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const {
  // A curved edge can leave the box of its nodes, hence the wide margin: node coordinates 0, 0.9
  // and 1 along an edge reach about 1.06.
  return nodeBox(x, coor, 6, 2, 0.2);
}

void ElmT6n2D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  drawPolyline({1, 4, 2, 5, 3, 6, 1}, coor, gb);
}

Ptv0ddouble ElmT6n2D::getVertexPt2DGrid(int, int, int) const {
  return Ptv0ddouble(1);
}

Ptv0ddouble ElmT6n2D::getCenterPt2DGrid(int, int, RectanglePartition, int) const {
  return Ptv0ddouble(1);
}
