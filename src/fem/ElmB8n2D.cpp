/*
 * Supplies node positions, side tables, basis functions and derivatives for a quadratic square, a
 * quadratic cube and a linear prism. Each constructor fills the geometry and the basis tables from
 * the same data, so both use the same nodes. For the square and the cube, the functions and first
 * derivatives are computed from the node coordinate tables, which ties the formulas to the node
 * order there. The prism uses written-out products of triangle and height functions instead.
 * Mid-side nodes of the quadratic elements are placed through a linear element built on the
 * corners.
 */
#include "fem/ElmB8n2D.h"

#include <cmath>

#include "bt/Errors.h"
#include "fem/ElmTensorProd.h"
#include "menu/MenuSystem/GraphBasics.h"

const char* ElmB8n2D::type_info = "ElmB8n2D";
const char* ElmB20n3D::type_info = "ElmB20n3D";
const char* ElmBT6n3D::type_info = "ElmBT6n3D";

namespace {

// Corners come first, then the mid-side nodes; shape() and dshape() rely on this split at 4 and on
// a 0 marking the direction along the side.
const double square8[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// Corners are nodes 1-8; the mid-edge nodes follow in groups of four with x = 0, then y = 0, then
// z = 0.
const double cube20[20][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {-1, -1, 1},
                              {1, -1, 1},   {-1, 1, 1},  {1, 1, 1},   {0, -1, -1}, {0, 1, -1},
                              {0, -1, 1},   {0, 1, 1},   {-1, 0, -1}, {-1, 0, 1},  {1, 0, -1},
                              {1, 0, 1},    {-1, -1, 0}, {1, -1, 0},  {-1, 1, 0},  {1, 1, 0}};

// The triangle (0,0), (1,0), (0,1) at z = -1, then the same three points at z = +1.
const double prism6[6][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};

// The corners' element places the rows of coor marked -99999.
void placeFromCorners(ElmDef& self, Mat_double& coor, ElmDef& linear, int corners) {
  // Copies the leading rows as the linear element's own coordinates, so the corners must already
  // be set and be numbered first.
  const int nsd = self.getNoSpaceDim();
  Mat_double c(corners, nsd);
  for (int i = 1; i <= corners; ++i)
    for (int d = 1; d <= nsd; ++d)
      c(i, d) = coor(i, d);
  self.calcMidSideNodes(coor, &linear, c);
}

} // namespace

// --- 8-node square ---

ElmB8n2D::ElmB8n2D() : ElmDef(8, 2, 4, 3, 2, BOX, 4) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
}

void ElmB8n2D::setUpNodeCoor(MatSimple_double& c) {
  for (int i = 0; i < 8; ++i)
    for (int d = 0; d < 2; ++d)
      c(i + 1, d + 1) = square8[i][d];
}

void ElmB8n2D::setUpNodesOnSides(MatSimple_int& t) {
  // Each row runs corner, middle, corner; the sides are x = +1, y = +1, x = -1 and y = -1. A
  // change in the numbering of square8 must be repeated here.
  const int table[4][3] = {{2, 8, 4}, {3, 6, 4}, {1, 7, 3}, {1, 5, 2}};
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 3; ++k)
      t(s + 1, k + 1) = table[s][k];
}

void ElmB8n2D::shape(Vec_double& N, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2);
  for (int k = 1; k <= 8; ++k) {
    const double a = square8[k - 1][0], b = square8[k - 1][1];
    // The last factor makes a corner function vanish at the neighbouring mid-side nodes, where a *
    // x + b * y = 1; at its own corner the product is 0.25 * 2 * 2 * 1 = 1.
    if (k <= 4)
      N(k) = 0.25 * (1 + a * x) * (1 + b * y) * (a * x + b * y - 1);
    else if (a == 0)
      N(k) = 0.5 * (1 - x * x) * (1 + b * y);
    else
      N(k) = 0.5 * (1 + a * x) * (1 - y * y);
  }
}

void ElmB8n2D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2);
  for (int k = 1; k <= 8; ++k) {
    const double a = square8[k - 1][0], b = square8[k - 1][1];
    if (k <= 4) {
      // Product rule on shape(), shortened by a * a = 1, which holds because corner coordinates
      // are -1 or 1.
      dN(k, 1) = 0.25 * a * (1 + b * y) * (2 * a * x + b * y);
      dN(k, 2) = 0.25 * b * (1 + a * x) * (a * x + 2 * b * y);
    } else if (a == 0) {
      dN(k, 1) = -x * (1 + b * y);
      dN(k, 2) = 0.5 * b * (1 - x * x);
    } else {
      dN(k, 1) = 0.5 * a * (1 - y * y);
      dN(k, 2) = -y * (1 + a * x);
    }
  }
}

void ElmB8n2D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble& p) const {
  const double x = p(1), y = p(2);
  A.redim(8, 2, 2);
  // One row per node with the xx, xy and yy derivatives, written out for the signs in square8.
  // Each column sums to 0, since the functions sum to 1; this is a quick check after an edit.
  const double t[8][3] = {{(1 - y) / 2, (1 - 2 * x - 2 * y) / 4, (1 - x) / 2},
                          {(1 - y) / 2, (-1 - 2 * x + 2 * y) / 4, (1 + x) / 2},
                          {(1 + y) / 2, (-1 + 2 * x - 2 * y) / 4, (1 - x) / 2},
                          {(1 + y) / 2, (1 + 2 * x + 2 * y) / 4, (1 + x) / 2},
                          {y - 1, x, 0},
                          {-1 - y, -x, 0},
                          {0, y, x - 1},
                          {0, -y, -1 - x}};
  for (int k = 1; k <= 8; ++k) {
    A(k, 1, 1) = t[k - 1][0];
    A(k, 1, 2) = A(k, 2, 1) = t[k - 1][1];
    A(k, 2, 2) = t[k - 1][2];
  }
}

void ElmB8n2D::calcMidSideNodes(Mat_double& coor) {
  ElmB4n2D linear;
  placeFromCorners(*this, coor, linear, 4);
}

// --- 20-node cube ---

ElmB20n3D::ElmB20n3D() : ElmDef(20, 3, 6, 8, 2, BOX, 7) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
}

void ElmB20n3D::setUpNodeCoor(MatSimple_double& c) {
  for (int i = 0; i < 20; ++i)
    for (int d = 0; d < 3; ++d)
      c(i + 1, d + 1) = cube20[i][d];
}

void ElmB20n3D::setUpNodesOnSides(MatSimple_int& t) {
  // Sides are x, y, z = +1, then x, y, z = -1. Within a row the nodes ascend with the
  // lower-numbered free direction running fastest: side 1 starts with nodes 2, 15, 4 at z = -1 and
  // y = -1, 0, 1.
  const int table[6][8] = {{2, 15, 4, 18, 20, 6, 16, 8}, {3, 10, 4, 19, 20, 7, 12, 8},
                           {5, 11, 6, 14, 16, 7, 12, 8}, {1, 13, 3, 17, 19, 5, 14, 7},
                           {1, 9, 2, 17, 18, 5, 11, 6},  {1, 9, 2, 13, 15, 3, 10, 4}};
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 8; ++k)
      t(s + 1, k + 1) = table[s][k];
}

void ElmB20n3D::shape(Vec_double& N, const Ptv0ddouble& p) {
  const double x[3] = {p(1), p(2), p(3)};
  for (int k = 1; k <= 20; ++k) {
    const double* a = cube20[k - 1];
    if (k <= 8) {
      N(k) = 0.125 * (1 + a[0] * x[0]) * (1 + a[1] * x[1]) * (1 + a[2] * x[2]) *
             (a[0] * x[0] + a[1] * x[1] + a[2] * x[2] - 2);
    } else {
      // A mid-edge function is quadratic along its edge and linear across it. Node 9 at (0, -1,
      // -1) gets 0.25 * 1 * 2 * 2 = 1 at its own position.
      double v = 0.25;
      for (int d = 0; d < 3; ++d)
        v *= a[d] == 0 ? 1 - x[d] * x[d] : 1 + a[d] * x[d];
      N(k) = v;
    }
  }
}

void ElmB20n3D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  const double x[3] = {p(1), p(2), p(3)};
  for (int k = 1; k <= 20; ++k) {
    const double* a = cube20[k - 1];
    for (int d = 0; d < 3; ++d) {
      // The two other directions, found cyclically: d = 2 gives e = 0 and f = 1.
      const int e = (d + 1) % 3, f = (d + 2) % 3;
      if (k <= 8) {
        dN(k, d + 1) = 0.125 * a[d] * (1 + a[e] * x[e]) * (1 + a[f] * x[f]) *
                       (2 * a[d] * x[d] + a[e] * x[e] + a[f] * x[f] - 1);
      } else {
        double v = 0.25;
        // Each factor depends on one coordinate, so only factor d is differentiated and the others
        // are kept as in shape().
        for (int g = 0; g < 3; ++g) {
          if (g == d)
            v *= a[g] == 0 ? -2 * x[g] : a[g];
          else
            v *= a[g] == 0 ? 1 - x[g] * x[g] : 1 + a[g] * x[g];
        }
        dN(k, d + 1) = v;
      }
    }
  }
}

void ElmB20n3D::d2LocBasisFunc(D2Array&, const Ptv0ddouble&) const {
  fatalerrorFP("ElmB20n3D:: d2LocBasisFunc",
               "2nd order derivatives are \nnot implemented for this element.");
}

void ElmB20n3D::calcMidSideNodes(Mat_double& coor) {
  ElmB8n3D linear;
  placeFromCorners(*this, coor, linear, 8);
}

// --- prism ---

ElmBT6n3D::ElmBT6n3D() : ElmDef(6, 3, 5, 4, 1, PRISM, 17) {
  setUpNodeCoor(geomtCoor_);
  setUpNodeCoor(basisCoor_);
  setUpNodesOnSides(sideNodes_);
  setUpNodesOnSides(sideBasisNodes_);
  centroid_ = setCentroid();
}

void ElmBT6n3D::setUpNodeCoor(MatSimple_double& c) {
  for (int i = 0; i < 6; ++i)
    for (int d = 0; d < 3; ++d)
      c(i + 1, d + 1) = prism6[i][d];
}

void ElmBT6n3D::setUpNodesOnSides(MatSimple_int& t) {
  // The triangular sides 3 and 5 have three nodes, and a 0 fills their fourth column.
  const int table[5][4] = {{1, 2, 4, 5}, {2, 3, 5, 6}, {4, 5, 6, 0}, {3, 1, 6, 4}, {1, 2, 3, 0}};
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < 4; ++k)
      t(s + 1, k + 1) = table[s][k];
}

void ElmBT6n3D::geomtFunc(Vec_double& N, const Ptv0ddouble& p) const {
  // l is the third area coordinate of the triangle; x, y and l sum to 1, and so do the six
  // functions.
  const double x = p(1), y = p(2), z = p(3), l = 1 - x - y;
  N(1) = l * (1 - z) / 2;
  N(2) = x * (1 - z) / 2;
  N(3) = y * (1 - z) / 2;
  N(4) = l * (1 + z) / 2;
  N(5) = x * (1 + z) / 2;
  N(6) = y * (1 + z) / 2;
}

void ElmBT6n3D::dLocGeomtFunc(Mat_double& dN, const Ptv0ddouble& p) const {
  const double x = p(1), y = p(2), z = p(3), l = 1 - x - y;
  const double lo = (1 - z) / 2, hi = (1 + z) / 2;
  // Rows are nodes and columns are x, y, z; l contributes -1 to both the x and the y derivative,
  // hence the negative entries for nodes 1 and 4.
  const double t[6][3] = {{-lo, -lo, -l / 2}, {lo, 0, -x / 2}, {0, lo, -y / 2},
                          {-hi, -hi, l / 2},  {hi, 0, x / 2},  {0, hi, y / 2}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 3; ++j)
      dN(i + 1, j + 1) = t[i][j];
}

void ElmBT6n3D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble&) const {
  A.redim(6, 3, 3);
  A.fill(0.0);
  // The functions are linear in (x, y) and in z, so only the mixed derivatives with z are nonzero,
  // and they are constant.
  const double xz[6] = {0.5, -0.5, 0, -0.5, 0.5, 0}, yz[6] = {0.5, 0, -0.5, -0.5, 0, 0.5};
  for (int k = 1; k <= 6; ++k) {
    A(k, 1, 3) = A(k, 3, 1) = xz[k - 1];
    A(k, 2, 3) = A(k, 3, 2) = yz[k - 1];
  }
}

bool ElmBT6n3D::isInside(const Ptv0ddouble& p) const {
  // Tolerates 0.001 outside each face, so points on a face count as inside despite rounding;
  // isStrictlyInside() instead demands 0.001 of clearance, and a point with x = 0 passes only
  // here.
  return p(1) >= -0.001 && p(2) >= -0.001 && 1 - p(1) - p(2) >= -0.001 && std::fabs(p(3)) <= 1.001;
}

bool ElmBT6n3D::isStrictlyInside(const Ptv0ddouble& p) const {
  return p(1) >= 0.001 && p(2) >= 0.001 && 1 - p(1) - p(2) >= 0.001 && std::fabs(p(3)) <= 0.999;
}

void ElmBT6n3D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  // The two polylines together cover all nine edges; a few edges are drawn twice to keep each line
  // unbroken.
  drawPolyline({1, 2, 5, 4, 1}, coor, gb);
  drawPolyline({2, 3, 6, 5, 4, 6, 3, 1, 2, 3}, coor, gb);
}

void ElmBT6n3D::drawSide(int side, const Mat_double& coor, GraphBasics& gb, int) const {
  drawPolyline({sideNodes_(side, 1), sideNodes_(side, 2)}, coor, gb);
}
