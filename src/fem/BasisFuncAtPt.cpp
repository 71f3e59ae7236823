/*
 * Turns a local point and an element's node coordinates into basis-function values, physical
 * derivatives and Jacobian data. redim sizes the arrays for an element type; initAtPoint then
 * evaluates the local functions, forms J from them and the coordinates, and maps the local
 * derivatives through the inverse of J. Linear triangles and tetrahedra take a shorter path, since
 * their derivatives follow directly from edge vectors. A degenerate element gets zero derivatives
 * instead of a division by zero, while detJ keeps the value that caused it.
 */
#include "fem/BasisFuncAtPt.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/ElmItgRules.h"

// Both counters advance only while verbose is above 0.
int BasisFuncAtPt::ncalls_initAtPoint = 0;
int BasisFuncAtPt::ncalls_calcJacobi = 0;

namespace {

constexpr int typeT3n2D = 9;  // ElmT3n2D
constexpr int typeT4n3D = 11; // ElmT4n3D

// Leaves a matrix of the right shape untouched, contents included, so repeated calls at the same
// size cost two comparisons.
void sizeMat(Mat_double& m, int r, int c) {
  if (m.rows() != r || m.columns() != c)
    m.redim(r, c);
}

// The determinants of 2x2 and 3x3 matrices (the 3x3 one by the cofactors of its first column).
double jacobianDet2(const Mat_double& J) {
  return J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1);
}
double jacobianDet3(const Mat_double& J) {
  const double a11 = J(2, 2) * J(3, 3) - J(2, 3) * J(3, 2);
  // The minus sign of this cofactor is already in the order of its terms, so the final sum has
  // plus signs throughout.
  const double a12 = J(1, 3) * J(3, 2) - J(1, 2) * J(3, 3);
  const double a13 = J(1, 2) * J(2, 3) - J(1, 3) * J(2, 2);
  return J(1, 1) * a11 + J(2, 1) * a12 + J(3, 1) * a13;
}

// Ji = J^-1 by cofactors, for J of the nonzero determinant det.
void jacobianInverse2(const Mat_double& J, double det, Mat_double& Ji) {
  Ji(1, 1) = J(2, 2) / det;
  Ji(1, 2) = -J(1, 2) / det;
  Ji(2, 1) = -J(2, 1) / det;
  Ji(2, 2) = J(1, 1) / det;
}
void jacobianInverse3(const Mat_double& J, double det, Mat_double& Ji) {
  const double d = 1 / det;
  Ji(1, 1) = (J(2, 2) * J(3, 3) - J(2, 3) * J(3, 2)) * d;
  // The cofactors go in transposed: entry (1,2) is the cofactor of J(2,1). Swapping the indices
  // would give the inverse of the transpose.
  Ji(1, 2) = (J(1, 3) * J(3, 2) - J(1, 2) * J(3, 3)) * d;
  Ji(1, 3) = (J(1, 2) * J(2, 3) - J(1, 3) * J(2, 2)) * d;
  Ji(2, 1) = (J(2, 3) * J(3, 1) - J(2, 1) * J(3, 3)) * d;
  Ji(2, 2) = (J(1, 1) * J(3, 3) - J(1, 3) * J(3, 1)) * d;
  Ji(2, 3) = (J(1, 3) * J(2, 1) - J(1, 1) * J(2, 3)) * d;
  Ji(3, 1) = (J(2, 1) * J(3, 2) - J(2, 2) * J(3, 1)) * d;
  Ji(3, 2) = (J(1, 2) * J(3, 1) - J(1, 1) * J(3, 2)) * d;
  Ji(3, 3) = (J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1)) * d;
}

void sizeD2(D2Array& a, int n, int d) {
  int n1 = 0, n2 = 0, n3 = 0;
  // An array without three indices keeps the zero lengths above, so the comparison below fails and
  // it is dimensioned.
  if (a.getNoIndices() == 3)
    a.getDim(n1, n2, n3);
  if (n1 != n || n2 != d || n3 != d)
    a.redim(n, d, d);
}

} // namespace

// The two geometry handles start unbound; redim(elm) binds them, so it has to run before an
// evaluation.
BasisFuncAtPt::BasisFuncAtPt()
    : dN_(new Mat_double), dNloc_(new Mat_double), d2N_(new SharedD2Array),
      d2Nloc_(new SharedD2Array), J_(new Mat_double), Jinv_(new Mat_double) {}

bool BasisFuncAtPt::redim(const ElmDef& elm) {
  // An evaluated object of the same type already has its sizes. Without evaluated_ in the test, an
  // object that was sized but not yet used would be skipped too.
  if (elementType_ == elm.getElementType() && evaluated_)
    return false;
  elementType_ = elm.getElementType();
  nsd_ = elm.getNoSpaceDim();
  nbf_ = elm.getNoBasisFunc();
  ngf_ = elm.getNoGeomtFunc();
  isoparametric_ = elm.isoparametric();
  shape_ = elm.getDomainShape();
  const bool changed = redim();
  // Isoparametric geometry functions are the basis functions themselves, so the handles alias N_
  // and dNloc_ and initAtPoint need not evaluate them separately.
  if (isoparametric_) {
    geomtValues_.rebind(N_);
    if (order_ >= 1)
      geomtDerivs_.rebind(*dNloc_);
    else
      geomtDerivs_.detach();
  } else {
    // A handle still aliasing N_ from an earlier isoparametric element needs its own vector;
    // otherwise the redim to ngf_ below would resize N_.
    if (!geomtValues_.ok() || geomtValues_.getPtr() == &N_)
      geomtValues_.rebind(new Vec_double);
    if (geomtValues_->size() != ngf_)
      geomtValues_->redim(ngf_);
    if (order_ >= 1) {
      if (!geomtDerivs_.ok() || geomtDerivs_.getPtr() == dNloc_.getPtr())
        geomtDerivs_.rebind(new Mat_double);
      sizeMat(*geomtDerivs_, ngf_, nsd_);
    }
  }
  return changed;
}

// Reports a change of length in N_ or the local point, not in the matrices, and marks the object
// unevaluated until the next initAtPoint.
bool BasisFuncAtPt::redim() {
  bool changed = false;
  if (N_.size() != nbf_) {
    N_.redim(nbf_);
    changed = true;
  }
  if (order_ >= 1) {
    sizeMat(*dN_, nbf_, nsd_);
    sizeMat(*dNloc_, nbf_, nsd_);
  }
  if (order_ == 2) {
    sizeD2(d2N_->a, nbf_, nsd_);
    sizeD2(d2Nloc_->a, nbf_, nsd_);
  }
  if (localPt_.n != nsd_) {
    localPt_.redim(nsd_);
    changed = true;
  }
  sizeMat(*J_, nsd_, nsd_);
  sizeMat(*Jinv_, nsd_, nsd_);
  if (work_.size() != nsd_)
    work_.redim(nsd_);
  if (normal_.n != nsd_)
    normal_.redim(nsd_);
  evaluated_ = false;
  return changed;
}

void BasisFuncAtPt::initAtPoint(const Ptv0ddouble& xi, const ElmDef& elm, const Mat_double& X,
                                int side) {
  if (verbose > 0)
    ++ncalls_initAtPoint;
  // This also catches a first use without redim, as elementType_ starts at 0.
  if (elementType_ != elm.getElementType()) {
    errorFP("BasisFuncAtPt:: initAtPoint", "redim used another element");
    evaluated_ = false;
    redim(elm); // never evaluate into arrays of another element type
  }
  localPt_ = xi;
  elm.basisFunc(N_, xi);
  // Must precede calcJacobiEtc: for an isoparametric element these local derivatives are also the
  // geometry derivatives from which J is summed.
  if (order_ >= 1)
    elm.dLocBasisFunc(*dNloc_, xi);
  if (order_ == 2)
    elm.d2LocBasisFunc(d2Nloc_->a, xi);
  if (!isoparametric_) {
    elm.geomtFunc(*geomtValues_, xi);
    if (order_ >= 1)
      elm.dLocGeomtFunc(*geomtDerivs_, xi);
  }
  if (order_ >= 1)
    calcJacobiEtc(X);
  // The surface factor and normal are computed from J, which order 0 does not form; hence the test
  // on order_.
  if (side > 0 && order_ >= 1) {
    ElmItgRules::normalVectorAndDs(elm.getSideShape(side), *J_, side, detSideJ_, normal_);
  } else {
    // Zero doubles as the mark of a point without side data, which detSideJ() tests.
    detSideJ_ = 0;
    normal_.fill(0.0);
  }
  evaluated_ = true;
}

// --- the Jacobian ---

bool BasisFuncAtPt::singular(const Mat_double& X) {
  // The test is for exact zero, infinity or NaN. A tiny nonzero determinant passes and is divided
  // by.
  if (detJ_ != 0 && std::isfinite(detJ_))
    return false;
  if (reportDegenerate_) {
    errorFP("BasisFuncAtPt::calcJacobiEtc",
            "det J=%g: the element is degenerate; its basis-function derivatives are set to 0",
            detJ_);
    s_o << "The coordinates of the degenerate element:\n";
    X.print(s_o, nullptr, 3);
    s_o->flush();
  }
  Jinv_->fill(0.0);
  if (order_ >= 1)
    dN_->fill(0.0);
  if (order_ == 2)
    d2N_->a.fill(0.0);
  return true;
}

// Only reports, and only when verbose: an element with negative det J keeps the inverse and
// derivatives computed for it.
void BasisFuncAtPt::checkDeterminant(const Mat_double& X) {
  if (verbose > 0 && detJ_ < 0) {
    errorFP("BasisFuncAtPt::calcJacobiEtc",
            "det J=%g<=0, hit <CR> to see the coordinates!\nThereafter you should plot the grid "
            "and study the\noutput from GridFE::print. There is probably something\nwrong in the "
            "mesh generation.",
            detJ_);
    s_o << "Since det J <= 0, we print the (wrong?) coordinates\n";
    X.print(s_o, nullptr, 3);
    s_o << "\nIf these coordinates are ok, the dN-functions may be wrong,"
        << "\ncheck the element definition!\n";
    s_o->flush();
  }
}

void BasisFuncAtPt::physicalDerivatives(bool diag) {
  const Mat_double& Ji = *Jinv_;
  const int n = nsd_;
  // Rows of the local and the physical derivatives (one-based): the loop runs at every point.
  const double* const* L = dNloc_->getPtr1();
  const double* const* J = Ji.getPtr1();
  double* const* D = dN_->getPtr1();
  for (int i = 1; i <= nbf_; ++i) {
    for (int k = 1; k <= n; ++k) {
      double s = 0;
      // With a diagonal J the sum over j shrinks to one product; off-diagonal entries of the
      // inverse are not read.
      if (diag) {
        s = L[i][k] * J[k][k];
      } else {
        for (int j = 1; j <= n; ++j)
          s += J[k][j] * L[i][j];
      }
      D[i][k] = s;
    }
  }
  if (order_ != 2)
    return;
  const D2Array& H = d2Nloc_->a;
  D2Array& D2 = d2N_->a;
  for (int i = 1; i <= nbf_; ++i) {
    for (int j = 1; j <= n; ++j) {
      // The result is symmetric in j and k because mixed second derivatives are, so half is
      // computed and mirrored.
      for (int k = j; k <= n; ++k) {
        double s = 0;
        if (diag) {
          s = H(i, j, k) * Ji(j, j) * Ji(k, k);
        } else {
          for (int l = 1; l <= n; ++l)
            for (int m = 1; m <= n; ++m)
              s += Ji(j, l) * H(i, l, m) * Ji(k, m);
        }
        D2(i, j, k) = D2(i, k, j) = s;
      }
    }
  }
}

void BasisFuncAtPt::calcJacobiEtc(const Mat_double& X) {
  if (verbose > 0)
    ++ncalls_calcJacobi;
  // These two types need no geometry derivatives, and their routines do their own degeneracy and
  // sign checks, hence the early returns.
  if (nsd_ == 2 && elementType_ == typeT3n2D) {
    calcJacobiEtcT3n2d(X);
    return;
  }
  if (nsd_ == 3 && elementType_ == typeT4n3D) {
    calcJacobiEtcT4n3d(X);
    return;
  }
  Mat_double& J = *J_;
  Mat_double& Ji = *Jinv_;
  const int n = nsd_;
  // J = G^T X over the geometry functions, with the rows of both (one-based) at every point.
  const double* const* G = geomtDerivs_->getPtr1();
  const double* const* x = X.getPtr1();
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) {
      // J(r, c) is the derivative of coordinate c along local direction r. Rows are local
      // directions, which is why dN needs J^-1 applied from the left.
      double s = 0;
      for (int i = 1; i <= ngf_; ++i)
        s += G[i][r] * x[i][c];
      J(r, c) = s;
    }
  bool diag = false;
  if (n == 1) {
    detJ_ = J(1, 1);
    if (singular(X))
      return;
    Ji(1, 1) = 1 / detJ_;
    diag = true;
  } else if (n == 2) {
    const double c = 4.930380657631324e-28, p = J(1, 1) * J(2, 2);
    // Squares are compared with the diagonal product, so the test does not depend on element size.
    // If p is zero or negative it fails and the full formula decides: J = (0 1; -1 0) has p = 0
    // but det J = 0 - (-1)(1) = 1.
    diag = J(1, 2) * J(1, 2) < c * p && J(2, 1) * J(2, 1) < c * p;
    detJ_ = diag ? p : p - J(2, 1) * J(1, 2);
    if (singular(X))
      return;
    if (diag) {
      Ji(1, 1) = 1 / J(1, 1);
      Ji(2, 2) = 1 / J(2, 2);
      Ji(1, 2) = Ji(2, 1) = 0;
    } else {
      jacobianInverse2(J, detJ_, Ji);
    }
  } else if (n == 3) {
    const double p = J(1, 1) * J(2, 2) * J(3, 3);
    // The product of three lengths to the power 2/3 is a squared length, comparable with a squared
    // entry. For a diagonal of 2, 2, 2, p = 8 and the power gives 4, so B is about 8.9e-14 and
    // entries below about 3e-7 count as zero.
    const double B = 2.220446049250313e-14 * std::pow(std::fabs(p), 0.6666666666666667);
    diag = true;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c)
        if (r != c && !(J(r, c) * J(r, c) < B))
          diag = false;
    if (diag) {
      detJ_ = p;
      if (singular(X))
        return;
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
          Ji(r, c) = r == c ? 1 / J(r, r) : 0;
    } else {
      detJ_ = jacobianDet3(J);
      if (singular(X))
        return;
      jacobianInverse3(J, detJ_, Ji);
    }
  } else {
    // J is filled by now, but the determinant, inverse and derivatives keep their previous
    // contents.
    errorFP("BasisFuncAtPt::calcJacobiEtc", "%d space dimensions are not supported", n);
    return;
  }
  physicalDerivatives(diag);
  checkDeterminant(X);
}

// J holds the edge vectors from node 1, and the columns of its inverse are the gradients of
// functions 2 and 3. For nodes (0,0), (2,0), (0,1): det J = 2, the gradients are (0.5,0) and
// (0,1), and node 1 gets (-0.5,-1).
void BasisFuncAtPt::calcJacobiEtcT3n2d(const Mat_double& X) {
  Mat_double& J = *J_;
  Mat_double& Ji = *Jinv_;
  for (int c = 1; c <= 2; ++c) {
    J(1, c) = X(2, c) - X(1, c);
    J(2, c) = X(3, c) - X(1, c);
  }
  detJ_ = jacobianDet2(J);
  if (singular(X))
    return;
  jacobianInverse2(J, detJ_, Ji);
  Mat_double& D = *dN_;
  for (int k = 1; k <= 2; ++k) {
    D(2, k) = Ji(k, 1);
    D(3, k) = Ji(k, 2);
    // The functions sum to 1, so their gradients sum to zero and the first is minus the others.
    D(1, k) = -(Ji(k, 1) + Ji(k, 2));
  }
  // Linear functions have no second derivatives; the fill clears what another element may have
  // left.
  if (order_ == 2)
    d2N_->a.fill(0.0);
  checkDeterminant(X);
}

// Same scheme as the triangle with three edges from node 1. With edges of length 2 along the axes,
// det J = 8, function 2 has gradient (0.5,0,0) and function 1 has (-0.5,-0.5,-0.5).
void BasisFuncAtPt::calcJacobiEtcT4n3d(const Mat_double& X) {
  Mat_double& J = *J_;
  Mat_double& Ji = *Jinv_;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      J(r, c) = X(r + 1, c) - X(1, c);
  detJ_ = jacobianDet3(J);
  if (singular(X))
    return;
  jacobianInverse3(J, detJ_, Ji);
  Mat_double& D = *dN_;
  for (int k = 1; k <= 3; ++k) {
    D(2, k) = Ji(k, 1);
    D(3, k) = Ji(k, 2);
    D(4, k) = Ji(k, 3);
    D(1, k) = -(Ji(k, 1) + Ji(k, 2) + Ji(k, 3));
  }
  if (order_ == 2)
    d2N_->a.fill(0.0);
  checkDeterminant(X);
}

// Reuses the geometry derivatives of the last initAtPoint, so the local point stays the same. The
// side data are cleared because no side number is given to recompute them.
void BasisFuncAtPt::updateJacobi(const Mat_double& X) {
  if (order_ >= 1)
    calcJacobiEtc(X);
  detSideJ_ = 0;
  normal_.fill(0.0);
}

// The matrices are shared, not duplicated: a later calcJacobiEtc on either object writes into
// both. N, the local derivatives and the side data stay this object's own.
void BasisFuncAtPt::copyJacobiEtc(const BasisFuncAtPt& other) {
  if (order_ == 0)
    return;
  detJ_ = other.detJ_;
  J_ = other.J_;
  Jinv_ = other.Jinv_;
  dN_ = other.dN_;
  geomtDerivs_ = other.geomtDerivs_;
  if (order_ == 2)
    d2N_ = other.d2N_;
}

// At a point without side data this yields a zero vector and no message, unlike detSideJ().
void BasisFuncAtPt::getNormalVectorOnSide(Ptv0ddouble& n) const {
  if (n.n != normal_.n)
    n.redim(normal_.n);
  n = normal_;
}

double BasisFuncAtPt::detSideJ() const {
  if (detSideJ_ == 0) {
    errorFP("BasisFuncAtPt::detSideJ",
            "This object was computed at an internal itg.pt.            \nNo side integration "
            "related quantities are computed.");
    return 0;
  }
  return detSideJ_;
}

bool BasisFuncAtPt::derivOk(const char* fname, int order) const {
  if (order <= order_)
    return true;
  const String where = aform("BasisFuncAtPt::%s", fname ? fname : "");
  errorFP(where.c_str(),
          "%d order derivatives are wanted, but this BasisFuncAtPt object\nwas initialized to "
          "compute derivatives up to order %d. Call\nthe FiniteElement::evalDerivatives function.",
          order, order_);
  return false;
}

// True only after an evaluation and with every handle bound, the geometry ones included.
bool BasisFuncAtPt::ok() const {
  return dN_.ok() && dNloc_.ok() && geomtValues_.ok() && geomtDerivs_.ok() && d2N_.ok() &&
         d2Nloc_.ok() && J_.ok() && Jinv_.ok() && evaluated_;
}
