/*
 * Evaluates shape functions and their local derivatives on line, square and cube elements by
 * multiplying one-dimensional polynomials, one factor per direction. The constructor builds the
 * node coordinates, side lists and a table of node multi-indices; each evaluation then fills a
 * scratch table with one-dimensional values and combines them through that table. The scratch
 * belongs to the object and is rewritten even by const calls, so evaluations on one object must
 * not overlap. The low-order elements replace the general loops with closed formulas that keep the
 * same node order, and the Hermite interval swaps only its basis, not its geometry.
 */
#include "fem/ElmTensorProd.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/GraphBasics.h"

const char* ElmTensorProd::type_info = "ElmTensorProd";
const char* ElmB2n1D::type_info = "ElmB2n1D";
const char* ElmB3n1D::type_info = "ElmB3n1D";
const char* ElmBH2n1D::type_info = "ElmBH2n1D";
const char* ElmB4n2D::type_info = "ElmB4n2D";
const char* ElmB9n2D::type_info = "ElmB9n2D";
const char* ElmB8n3D::type_info = "ElmB8n3D";
const char* ElmB27n3D::type_info = "ElmB27n3D";

namespace {

// An exponent of 0 gives 1, which the callers rely on: the stride of the first direction is 1 and
// a side of an interval has one node.
int ipow(int b, int e) {
  int p = 1;
  for (int i = 0; i < e; ++i)
    p *= b;
  return p;
}

// An order below 1 has no nodes to speak of: refused (reported by the constructor), 1 is used.
int legalOrder(int order) {
  return order < 1 ? 1 : order;
}

// Derivatives of four or more nodes per direction have not been tested as widely as the others:
// said once per run (elements of order 3 to 5 evaluate them at every point).
void noteUntested(int n) {
  static bool said = false;
  if (n >= 4 && !said) {
    said = true;
    warningFP("ElmDefs::Dbasis1D", "Not tested for n1D=%d > 3", n);
  }
}

// Needs n >= 2 because of the division by n - 1. For n = 4 the nodes are -1, -1/3, 1/3 and 1.
double node1D(int j, int n) { // j zero-based
  return -1.0 + 2.0 * j / (n - 1);
}

} // namespace

// The base class receives the corrected order, so all sizes are consistent before the body runs.
// With nsd = 3 and order 2 that is 27 nodes and 6 sides of 9 nodes.
ElmTensorProd::ElmTensorProd(int nsd, int order)
    : ElmDef(ipow(legalOrder(order) + 1, nsd), nsd, 2 * nsd, ipow(legalOrder(order) + 1, nsd - 1),
             legalOrder(order), BOX, 23) {
  if (order < 1)
    errorFP("ElmTensorProd constructor", "order must be >= 1 (=%d); order 1 is used", order);
  const int o = order_.n > 0 ? order_(1) : 1;
  n_ = o + 1;
  // Orders 1 to 5 give types 24 to 28; the named classes overwrite this in their own constructors,
  // which run later.
  if (o >= 1 && o <= 5)
    elementType_ = 23 + o;
  if (o > 5)
    errorFP("ElmTensorProd constructor", "order must <= 5 (=%d)", o);
  setUpNodeCoor(n_, nsd, geomtCoor_);
  setUpNodeCoor(n_, nsd, basisCoor_);
  setUpNodesOnSides(n_, nsd, sideNodes_);
  setUpNodesOnSides(n_, nsd, sideBasisNodes_);
  // The multi-index of every node, computed once.
  index_.resize(static_cast<size_t>(geomtNodes_ * nsd));
  // The digits of k in base n_ are the node's position per direction: with n_ = 3, k = 5 gives 5 %
  // 3 = 2 and 5 / 3 = 1, so (2, 1).
  for (int k = 0; k < geomtNodes_; ++k)
    for (int d = 0; d < nsd; ++d)
      index_[static_cast<size_t>(k * nsd + d)] = (k / ipow(n_, d)) % n_;
  // Room for three directions is reserved whatever nsd is, since work() uses a fixed stride of 3;
  // nsd must therefore not exceed 3.
  work_.assign(static_cast<size_t>(9 * n_), 0.0);
}

// --- one-dimensional functions ---

void ElmTensorProd::basis1D(double* N, int n, double x) {
  if (n == 2) {
    N[0] = 0.5 - x / 2;
    N[1] = 0.5 + x / 2;
  } else if (n == 3) {
    // At x = 0.5 the three values are -0.125, 0.75 and 0.375, which sum to 1.
    N[0] = (x / 2) * (x - 1);
    N[1] = (x + 1) * (1 - x);
    N[2] = (x / 2) * (x + 1);
  } else if (n >= 4) {
    // Each factor is 1 at node i and 0 at node j, so the product is 1 at its own node and vanishes
    // at the others.
    for (int i = 0; i < n; ++i) {
      double p = 1;
      for (int j = 0; j < n; ++j)
        if (j != i)
          p *= (x - node1D(j, n)) / (node1D(i, n) - node1D(j, n));
      N[i] = p;
    }
  }
}

void ElmTensorProd::Dbasis1D(double* D, int n, double x) {
  if (n == 2) {
    D[0] = -0.5;
    D[1] = 0.5;
  } else if (n == 3) {
    D[0] = x - 0.5;
    D[1] = -2 * x;
    D[2] = x + 0.5;
  } else if (n >= 4) {
    // Product rule: D_i = sum_k 1/(x_i - x_k) prod_{j != i,k} (x - x_j)/(x_i - x_j), exact at
    // the nodes as well.
    for (int i = 0; i < n; ++i) {
      const double xi = node1D(i, n);
      double sum = 0;
      for (int k = 0; k < n; ++k) {
        if (k == i)
          continue;
        double p = 1 / (xi - node1D(k, n));
        for (int j = 0; j < n; ++j)
          if (j != i && j != k)
            p *= (x - node1D(j, n)) / (xi - node1D(j, n));
        sum += p;
      }
      D[i] = sum;
    }
  }
}

// The point is unnamed because second derivatives of linear and quadratic polynomials are
// constant.
void ElmTensorProd::D2basis1D(double* D2, int n, double) {
  if (n == 2) {
    D2[0] = D2[1] = 0;
  } else if (n == 3) {
    D2[0] = 1;
    D2[1] = -2;
    D2[2] = 1;
  } else if (n > 3) {
    fatalerrorFP("ElmTensorProd::D2Basis1D",
                 "2nd order derivatives are not implement in ElmTensorProd\nfor order > 2.");
  }
}

// Passes the address of entry 1 to the raw form, so N must already hold at least n entries; it is
// not resized here.
void ElmTensorProd::basis1D(Vec_double& N, int n, double x) {
  if (n >= 2)
    basis1D(&N(1), n, x);
}

void ElmTensorProd::Dbasis1D(Vec_double& D, int n, double x) {
  noteUntested(n);
  if (n >= 2)
    Dbasis1D(&D(1), n, x);
}

void ElmTensorProd::D2basis1D(Vec_double& D2, int n, double x) {
  if (n >= 2)
    D2basis1D(&D2(1), n, x);
}

void ElmTensorProd::setUpNodeCoor(int n, int nsd, MatSimple_double& coor) {
  const int nne = ipow(n, nsd);
  coor.redim(nne, nsd);
  // k - 1 is split into base-n digits, as for index_. With n = 3 and nsd = 2, node 6 has digits
  // (2, 1) and lies at (1, 0).
  for (int k = 1; k <= nne; ++k)
    for (int d = 1; d <= nsd; ++d)
      coor(k, d) = node1D(((k - 1) / ipow(n, d - 1)) % n, n);
}

void ElmTensorProd::setUpNodesOnSides(int n, int nsd, MatSimple_int& sides) {
  const int nne = ipow(n, nsd);
  sides.redim(2 * nsd, ipow(n, nsd - 1));
  // One running column per side, entry 0 unused. Scanning k upwards makes each side's list
  // increasing, and a corner node enters several lists. For n = 2, nsd = 2 the sides are {2,4},
  // {3,4}, {1,3} and {1,2}.
  std::vector<int> count(static_cast<size_t>(2 * nsd + 1), 0);
  for (int k = 1; k <= nne; ++k) {
    for (int d = 1; d <= nsd; ++d) {
      const int i = ((k - 1) / ipow(n, d - 1)) % n + 1;
      if (i == n)
        sides(d, ++count[static_cast<size_t>(d)]) = k;
      if (i == 1)
        sides(nsd + d, ++count[static_cast<size_t>(nsd + d)]) = k;
    }
  }
}

// --- products ---

void ElmTensorProd::oneDimensional(const Ptv0ddouble& xi, int what) const {
  // Only the slots of the requested kind are refreshed; the others keep values from an earlier
  // point, so a caller must request every kind it is about to read.
  for (int d = 0; d < nsd_; ++d) {
    const double x = xi(d + 1);
    if (what == 0) {
      basis1D(work(0, d), n_, x);
    } else if (what == 1) {
      noteUntested(n_);
      Dbasis1D(work(1, d), n_, x);
    } else {
      D2basis1D(work(2, d), n_, x);
    }
  }
}

// G is not resized and must hold geomtNodes_ entries. idx steps through index_ in node order, nsd_
// entries at a time.
void ElmTensorProd::geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const {
  oneDimensional(xi, 0);
  const int* idx = index_.data();
  for (int k = 1; k <= geomtNodes_; ++k, idx += nsd_) {
    double p = 1;
    for (int d = 0; d < nsd_; ++d)
      p *= work(0, d)[idx[d]];
    G(k) = p;
  }
}

// The derivative in direction d takes the one-dimensional derivative there and plain values
// elsewhere, hence both kinds are computed first.
void ElmTensorProd::dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const {
  oneDimensional(xi, 0);
  oneDimensional(xi, 1);
  const int* idx = index_.data();
  for (int k = 1; k <= geomtNodes_; ++k, idx += nsd_) {
    for (int d = 0; d < nsd_; ++d) {
      double p = work(1, d)[idx[d]];
      for (int e = 0; e < nsd_; ++e)
        if (e != d)
          p *= work(0, e)[idx[e]];
      dG(k, d + 1) = p;
    }
  }
}

void ElmTensorProd::d2LocBasisFunc(D2Array& A, const Ptv0ddouble& xi) const {
  A.redim(basisFunctions_, nsd_, nsd_);
  if (n_ > 3)
    fatalerrorFP("ElmTensorProd::D2Basis1D",
                 "2nd order derivatives are not implement in ElmTensorProd\nfor order > 2.");
  oneDimensional(xi, 0);
  oneDimensional(xi, 1);
  oneDimensional(xi, 2);
  const int* idx = index_.data();
  for (int k = 1; k <= geomtNodes_; ++k, idx += nsd_) {
    for (int s = 1; s <= nsd_; ++s) {
      for (int t = 1; t <= s; ++t) {
        double v = 1;
        for (int d = 1; d <= nsd_; ++d) {
          // Picks the derivative order for direction d. In 2D, s = t = 1 gives kinds 2 and 0,
          // while s = 2, t = 1 gives 1 and 1.
          const int kind = (s == t && t == d) ? 2 : (s != t && (d == s || d == t)) ? 1 : 0;
          v *= work(kind, d - 1)[idx[d - 1]];
        }
        // Mixed derivatives are symmetric, so the loop covers t <= s only and stores both entries.
        A(k, s, t) = A(k, t, s) = v;
      }
    }
  }
}

// --- drawing ---

void ElmTensorProd::drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const {
  drawAllSides(coor, gb, nsegments);
}

void ElmTensorProd::drawSide(int side, const Mat_double& coor, GraphBasics& gb,
                             int nsegments) const {
  // With two nodes per direction the edges map to straight lines, so one segment is enough.
  drawBoxElmSide(side, coor, gb, n_ == 2 ? 1 : nsegments);
}

void ElmTensorProd::drawEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                             int nsegments) const {
  // An edge is named by the two sides that meet in it, which is drawn in 3D only; otherwise the
  // error is reported and nothing is drawn.
  if (nsd_ != 3) {
    errorFP("ElmTensorProd::drawEdge", "undefined function in 2D");
    return;
  }
  drawBoxElmEdge(side1, side2, coor, gb, n_ == 2 ? 1 : nsegments);
}

// --- named classes ---

ElmB2n1D::ElmB2n1D() : ElmTensorProd(1, 1) {
  elementType_ = 1;
}

void ElmB2n1D::geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const {
  G(1) = 0.5 - xi(1) / 2;
  G(2) = 0.5 + xi(1) / 2;
}

void ElmB2n1D::dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble&) const {
  dG(1, 1) = -0.5;
  dG(2, 1) = 0.5;
}

void ElmB2n1D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble&) const {
  A.redim(basisFunctions_, 1, 1);
  A.fill(0.0);
}

ElmB3n1D::ElmB3n1D() : ElmTensorProd(1, 2) {
  elementType_ = 2;
}

// Geometry stays linear on two nodes while the basis has four cubic functions, so the two counts
// differ and the element is no longer isoparametric.
ElmBH2n1D::ElmBH2n1D() {
  basisFunctions_ = 4;
  order_(1) = 3;
  isoparametric_ = false;
}

// The order is value and slope at x = -1, then value and slope at x = 1. Slopes are taken in the
// local coordinate; no element length enters here.
void ElmBH2n1D::basisFunc(Vec_double& N, const Ptv0ddouble& p) const {
  const double x = p(1);
  N(1) = 0.25 * (1 - x) * (1 - x) * (2 + x);
  N(2) = 0.25 * (1 - x) * (1 - x) * (1 + x);
  N(3) = 0.25 * (1 + x) * (1 + x) * (2 - x);
  N(4) = 0.25 * (1 + x) * (1 + x) * (x - 1);
}

void ElmBH2n1D::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& p) const {
  const double x = p(1);
  dN(1, 1) = 0.75 * x * x - 0.75;
  dN(2, 1) = 0.75 * x * x - 0.5 * x - 0.25;
  // Functions 1 and 3 sum to 1, so their derivatives are opposite.
  dN(3, 1) = -(0.75 * x * x - 0.75);
  dN(4, 1) = 0.75 * x * x + 0.5 * x - 0.25;
}

void ElmBH2n1D::d2LocBasisFunc(D2Array& A, const Ptv0ddouble& p) const {
  const double x = p(1);
  A.redim(4, 1, 1);
  A(1, 1, 1) = 1.5 * x;
  A(2, 1, 1) = 1.5 * x - 0.5;
  A(3, 1, 1) = -1.5 * x;
  A(4, 1, 1) = 1.5 * x + 0.5;
}

ElmB4n2D::ElmB4n2D() : ElmTensorProd(2, 1) {
  elementType_ = 3;
}

// Nodes run (-1,-1), (1,-1), (-1,1), (1,1), so node 3 lies above node 1 and the numbering does not
// go round the square.
void ElmB4n2D::shape(Vec_double& N, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2);
  N(1) = (0.25 - x / 4) * (1 - y);
  N(2) = (0.25 + x / 4) * (1 - y);
  N(3) = (0.25 - x / 4) * (1 + y);
  N(4) = (0.25 + x / 4) * (1 + y);
}

void ElmB4n2D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2);
  dN(1, 1) = -0.25 * (1 - y);
  dN(1, 2) = -(0.25 - x / 4);
  dN(2, 1) = 0.25 * (1 - y);
  dN(2, 2) = -(0.25 + x / 4);
  dN(3, 1) = -0.25 * (1 + y);
  dN(3, 2) = 0.25 - x / 4;
  dN(4, 1) = 0.25 * (1 + y);
  dN(4, 2) = 0.25 + x / 4;
}

void ElmB4n2D::d2shape(D2Array& A, const Ptv0ddouble&) {
  A.redim(4, 2, 2);
  // Each entry is the product of two slopes of +-1/2; for node 1, (-0.5)(-0.5) = 0.25.
  const double mixed[4] = {0.25, -0.25, -0.25, 0.25};
  for (int k = 1; k <= 4; ++k) {
    A(k, 1, 1) = A(k, 2, 2) = 0;
    A(k, 1, 2) = A(k, 2, 1) = mixed[k - 1];
  }
}

// Inverts the bilinear map by alternating updates of r and s. If the box test rejects x, xi is
// left untouched, with iterations 0 and error 1e20.
bool ElmB4n2D::findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                         const Mat_double& coor) {
  iterations = 0;
  error = 1e20;
  if (!canBeInsideBox(x, coor, false))
    return false;
  const double x1 = coor(1, 1), x2 = coor(2, 1), x3 = coor(3, 1), x4 = coor(4, 1);
  const double y1 = coor(1, 2), y2 = coor(2, 2), y3 = coor(3, 2), y4 = coor(4, 2);
  // Four times the map reads Rx = Xr r + Xs s + Xrs r s, and likewise for y. Xrs and Yrs vanish
  // for a parallelogram.
  const double Xr = (x2 - x1) + (x4 - x3), Xs = (x3 - x1) + (x4 - x2);
  const double Yr = (y2 - y1) + (y4 - y3), Ys = (y3 - y1) + (y4 - y2);
  const double Xrs = (x4 - x3) - (x2 - x1), Yrs = (y4 - y3) - (y2 - y1);
  const double Rx = 4 * x(1) - (x1 + x2 + x3 + x4), Ry = 4 * x(2) - (y1 + y2 + y3 + y4);
  // Solving the linear part turns the system into r + d1 r s = r0 and s + d2 r s = s0. The
  // determinant Xr Ys - Xs Yr must be nonzero.
  const double q = 1 / (Xr * Ys - Xs * Yr);
  const double r0 = (Ys * Rx - Xs * Ry) * q, s0 = (Xr * Ry - Yr * Rx) * q;
  const double d1 = (Ys * Xrs - Xs * Yrs) * q, d2 = (Xr * Yrs - Yr * Xrs) * q;
  double r = r0, s = s0, dr = 0, ds = 0;
  // The s update uses the new r. For a parallelogram d1 = d2 = 0, so the first pass changes
  // nothing and the loop stops. The post-increment leaves iterations one above the passes run, so
  // more than 20 means the limit was used up.
  while (iterations++ < 20 && error > 1e-10) {
    dr = r0 / (d1 * s + 1) - r;
    r += dr;
    ds = s0 / (d2 * r + 1) - s;
    s += ds;
    error = dr * dr + ds * ds;
  }
  if (iterations > 20) {
    warningFP("ElmB4n2d:: findLocPt", "Iteration did not converge");
    s_o << " iter=" << iterations << " dr=" << dr << " ds=" << ds << "\n";
    s_o << " d1=" << d1 << " d2=" << d2 << " r0=" << r0 << " s0=" << s0 << "\n";
    coor.print(s_o, nullptr, 3);
  }
  xi.redim(2);
  xi(1) = r;
  xi(2) = s;
  // The loop compares a squared step with 1e-10, a step of 1e-5; the caller gets the step length
  // itself.
  error = std::sqrt(error);
  // The margin of 0.001 accepts points on or just beyond an edge despite rounding.
  return r >= -1.001 && r <= 1.001 && s >= -1.001 && s <= 1.001;
}

void ElmB4n2D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  // Visits 4 before 3 to follow the outline; 1, 2, 3, 4 would cross the square diagonally.
  drawPolyline({1, 2, 4, 3, 1}, coor, gb);
}

ElmB9n2D::ElmB9n2D() : ElmTensorProd(2, 2) {
  elementType_ = 5;
}

void ElmB9n2D::calcMidSideNodes(Mat_double&) {
  warningFP("ElmB9n2D::calcMidSideNodes", " MidSideNode not checked ");
}

ElmB8n3D::ElmB8n3D() : ElmTensorProd(3, 1) {
  elementType_ = 6;
}

void ElmB8n3D::shape(Vec_double& N, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2), z = p(3);
  for (int k = 1; k <= 8; ++k) {
    // The signs are the node's coordinates, read from the bits of k - 1: k = 6 gives 5, binary
    // 101, so the node is (1, -1, 1).
    const double a = (k - 1) % 2 ? 1 : -1, b = ((k - 1) / 2) % 2 ? 1 : -1, c = (k - 1) / 4 ? 1 : -1;
    N(k) = 0.125 * (1 + a * x) * (1 + b * y) * (1 + c * z);
  }
}

void ElmB8n3D::dshape(Mat_double& dN, const Ptv0ddouble& p) {
  const double x = p(1), y = p(2), z = p(3);
  for (int k = 1; k <= 8; ++k) {
    const double a = (k - 1) % 2 ? 1 : -1, b = ((k - 1) / 2) % 2 ? 1 : -1, c = (k - 1) / 4 ? 1 : -1;
    // Differentiating the factor (1 + a x) leaves its sign a; the other two factors stay.
    dN(k, 1) = 0.125 * a * (1 + b * y) * (1 + c * z);
    dN(k, 2) = 0.125 * b * (1 + a * x) * (1 + c * z);
    dN(k, 3) = 0.125 * c * (1 + a * x) * (1 + b * y);
  }
}

void ElmB8n3D::drawElement(const Mat_double& coor, GraphBasics& gb, int) const {
  // Outlines the faces z = -1 and z = 1, then joins each node k to k + 4, which differs from it
  // only in z.
  drawPolyline({1, 2, 4, 3, 1}, coor, gb);
  drawPolyline({5, 6, 8, 7, 5}, coor, gb);
  for (int k = 1; k <= 4; ++k)
    gb.drawLine(mapping(getLocalGeomtCoor(k), coor), mapping(getLocalGeomtCoor(k + 4), coor));
}

ElmB27n3D::ElmB27n3D() : ElmTensorProd(3, 2) {
  elementType_ = 8;
}

void ElmB27n3D::calcMidSideNodes(Mat_double&) {
  warningFP("ElmB9n2D::calcMidSideNodes", " MidSideNode not checked ");
}
