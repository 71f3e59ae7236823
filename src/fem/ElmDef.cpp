/*
 * Holds the common machinery of the reference elements: it sizes the node and side tables, maps
 * local points to physical ones and inverts that map by Newton iteration. The constructors end in
 * init, which allocates tables whose node numbers and coordinates a derived class has to fill in.
 * Mapping and search evaluate the derived class's virtual geometry functions into work arrays kept
 * in the object, so even const calls on one element must not overlap. The checks and the printout
 * read the same tables and are meaningful only after these are filled.
 */
#include "fem/ElmDef.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"

const char* ElmDef::type_info = "ElmDef";

ElmDef::ElmDef(int geometryNodes, int basisNodes, int extraCount, int basisFunctions, int nsd,
               int sides, int geometryNodesPerSide, int basisNodesPerSide, const Ptv0dint& order,
               NumItgDomain shape, int elementType)
    : nsd_(nsd), geomtNodes_(geometryNodes), basisNodes_(basisNodes), extraCount_(extraCount),
      basisFunctions_(basisFunctions), sides_(sides), shape_(shape), elementType_(elementType),
      geomtNodesPerSide_(geometryNodesPerSide), basisNodesPerSide_(basisNodesPerSide) {
  // Only counts are compared, not node positions. Four geometry nodes with one basis node, for
  // example, give false, and basisFuncNodes and print then treat the basis nodes separately.
  isoparametric_ = geometryNodes == basisNodes && geometryNodesPerSide == basisNodesPerSide &&
                   extraCount == 0 && basisNodes != 0 && basisFunctions != 0;
  init(order, "ElmDef constructor (general), called from class %s");
}

ElmDef::ElmDef(int nne, int nsd, int sides, int nodesPerSide, int order, NumItgDomain shape,
               int elementType)
    : nsd_(nsd), geomtNodes_(nne), basisNodes_(nne), extraCount_(0), basisFunctions_(nne),
      sides_(sides), isoparametric_(true), shape_(shape), elementType_(elementType),
      geomtNodesPerSide_(nodesPerSide), basisNodesPerSide_(nodesPerSide) {
  // A negative nsd is cut to size 0 here, so init sees 0 against the negative nsd_ and reports the
  // mismatch instead of a negative allocation being tried.
  Ptv0dint o(nsd > 0 ? nsd : 0);
  o.fill(order);
  init(o, "ElmDef constructor, called from class %s");
}

void ElmDef::init(const Ptv0dint& order, const char* where) {
  if (order.n != nsd_) {
    // The name is a literal because a virtual getInfo() call during base construction would still
    // reach ElmDef's own version.
    const String location = aform(where, "ElmDef");
    fatalerrorFP(location.c_str(), "nsd_=%d is incompatible\nwith Ptv order_ (size=%d).", nsd_,
                 order.n);
  }
  order_ = order;
  geomtCoor_.redim(geomtNodes_, nsd_);
  basisCoor_.redim(basisNodes_, nsd_);
  sideNodes_.redim(sides_, geomtNodesPerSide_);
  sideBasisNodes_.redim(sides_, basisNodesPerSide_);
  // An element without sides or side nodes has an empty table, which is not filled. Elsewhere 0
  // marks an entry not yet set, as node numbers start at 1.
  if (sideNodes_.ok())
    sideNodes_.fill(0);
  if (sideBasisNodes_.ok())
    sideBasisNodes_.fill(0);
  if (geomtNodes_ > 0)
    geomtValues_.redim(geomtNodes_);
  if (basisNodes_ > 0)
    basisValues_.redim(basisNodes_);
  // The geometry functions expect arrays sized by the caller, so the work arrays get their size
  // once here and findLocPt can pass them on directly.
  dGwork_.redim(geomtNodes_, nsd_);
  centroid_ = ElmDef::setCentroid();
}

// Correct as it stands only for functions whose second derivatives all vanish; other elements have
// to override it. The point plays no part in the result.
void ElmDef::d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble&) const {
  d2N.redim(basisFunctions_, nsd_, nsd_);
  d2N.fill(0.0);
}

// A comparison that not-a-number fails.
static bool within(double v, double bound) {
  return std::fabs(v) <= bound;
}

// The margin of 0.001 keeps points on a side inside despite rounding in the search. Together with
// isStrictlyInside it defines the band isOnElmBoundary accepts: a coordinate of 1.0005 passes here
// and fails there. Coordinates missing from a shorter xi are not tested.
bool ElmDef::isInside(const Ptv0ddouble& xi) const {
  for (int d = 1; d <= nsd_ && d <= xi.n; ++d)
    if (!within(xi(d), 1.001))
      return false;
  return true;
}

bool ElmDef::isStrictlyInside(const Ptv0ddouble& xi) const {
  for (int d = 1; d <= nsd_ && d <= xi.n; ++d)
    if (!within(xi(d), 0.999))
      return false;
  return true;
}

Ptv0ddouble ElmDef::setCentroid() const {
  return Ptv0ddouble(nsd_ > 0 ? nsd_ : 0);
}

Ptv0ddouble ElmDef::getLocalGeomtCoor(int i) const {
  Ptv0ddouble p(nsd_);
  for (int d = 1; d <= nsd_; ++d)
    p(d) = geomtCoor_(i, d);
  return p;
}

Ptv0ddouble ElmDef::getLocalBasisCoor(int i) const {
  Ptv0ddouble p(nsd_);
  for (int d = 1; d <= nsd_; ++d)
    p(d) = basisCoor_(i, d);
  return p;
}

void ElmDef::getNodeOnSide(int side, VecSimple_int& nodes) const {
  nodes.redim(geomtNodesPerSide_);
  for (int k = 1; k <= geomtNodesPerSide_; ++k)
    nodes(k) = sideNodes_(side, k);
}

// --- mapping ---

void ElmDef::mapping(Ptv0ddouble& x, const Mat_double& coor, const Vec_double& G) const {
  const int d = coor.columns();
  x.redim(d);
  // Surplus rows or function values are ignored, so an element with few nodes can work on the
  // first rows of a longer coordinate table. With G = (0.25, 0.75) and coordinates 0 and 4 the
  // result is 3.
  const int n = coor.rows() < G.size() ? coor.rows() : G.size();
  for (int c = 1; c <= d; ++c) {
    double s = 0;
    for (int i = 1; i <= n; ++i)
      s += G(i) * coor(i, c);
    x(c) = s;
  }
}

void ElmDef::mapping(Ptv0ddouble& x, const Ptv0ddouble& xi, const Mat_double& coor) const {
  // Overwrites the shared geomtValues_, so values left there by an earlier evaluation are lost.
  geomtFunc(geomtValues_, xi);
  mapping(x, coor, geomtValues_);
}

Ptv0ddouble ElmDef::mapping(const Ptv0ddouble& xi, const Mat_double& coor) const {
  Ptv0ddouble x;
  mapping(x, xi, coor);
  return x;
}

bool ElmDef::canBeInsideBox(const Ptv0ddouble& x, const Mat_double& coor, bool enlarge) const {
  const double tol = comparison_tolerance;
  for (int c = 1; c <= coor.columns() && c <= x.n; ++c) {
    // Needs at least one row in coor, since the first node starts the range.
    double lo = coor(1, c), hi = coor(1, c);
    for (int i = 2; i <= coor.rows(); ++i) {
      lo = std::fmin(lo, coor(i, c));
      hi = std::fmax(hi, coor(i, c));
    }
    if (enlarge) {
      // A range of 0 to 10 becomes -2 to 12. A direction in which all nodes agree has no extent
      // and is not widened, which leaves only the tolerance.
      const double widen = 0.2 * (hi - lo);
      lo -= widen;
      hi += widen;
    }
    if (!(x(c) <= hi + tol && x(c) + tol >= lo)) // not-a-number is outside
      return false;
  }
  return true;
}

// --- point search ---

namespace {

// Solves the n x n system A s = b (n <= 3) by Cramer's rule.
void solveSmall(int n, const double A[3][3], const double b[3], double s[3]) {
  if (n == 1) {
    s[0] = b[0] / A[0][0];
  } else if (n == 2) {
    const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    s[0] = (b[0] * A[1][1] - A[0][1] * b[1]) / det;
    s[1] = (A[0][0] * b[1] - b[0] * A[1][0]) / det;
  } else {
    auto det3 = [](const double M[3][3]) {
      return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
             M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
             M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    };
    const double det = det3(A);
    // Unknown k is the determinant with column k replaced by b, divided by that of A.
    for (int k = 0; k < 3; ++k) {
      double M[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          M[r][c] = c == k ? b[r] : A[r][c];
      s[k] = det3(M) / det;
    }
  }
}

} // namespace

bool ElmDef::findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                       const Mat_double& coor) {
  // Set before the early returns, so false with 0 iterations and an error of 1e20 tells the caller
  // that no search took place; xi is then left untouched.
  iterations = 0;
  error = 1e20;
  bool enlarge = false;
  // Order 2 or more in one direction is enough to allow for curved sides. The box test is called
  // directly, so an override of canBeInside has no influence here.
  for (int d = 1; d <= order_.n; ++d)
    enlarge = enlarge || order_(d) >= 2;
  if (!canBeInsideBox(x, coor, enlarge))
    return false;
  const int d = coor.columns();
  const int n = nsd_;
  // Fewer physical than local coordinates: no unique local point.
  if (d < n || n < 1 || n > 3 || x.n < d)
    return false;
  // Starts from the stored centroid_, not from setCentroid(), so an element whose centroid is not
  // the origin must have assigned the member.
  xi = centroid_;
  Vec_double& G = geomtValues_;
  Mat_double& dG = dGwork_;
  const int nne = coor.rows() < geomtNodes_ ? coor.rows() : geomtNodes_;
  // Inside the loop error is the squared length of the last step, so the limit 1e-10 means a step
  // of 1e-5. The counter is also raised by the test that ends the loop, so it returns one more
  // than the steps taken, and 21 means all 20 were used. A not-a-number error ends the loop too.
  while (iterations++ < 20 && error > 1e-10) {
    dLocGeomtFunc(dG, xi);
    geomtFunc(G, xi);
    // Least squares when the element lies in a space of more dimensions (d > n): the normal
    // equations J^T J s = J^T r; otherwise J s = r.
    double A[3][3] = {}, b[3] = {}, s[3] = {};
    for (int a = 1; a <= d; ++a) {
      double J[3] = {};
      // Starts as the target coordinate; subtracting the mapped point node by node leaves the
      // residual r.
      double r = x(a);
      for (int i = 1; i <= nne; ++i) {
        for (int c = 0; c < n; ++c)
          J[c] += coor(i, a) * dG(i, c + 1);
        r -= G(i) * coor(i, a);
      }
      if (d == n) {
        for (int c = 0; c < n; ++c)
          A[a - 1][c] = J[c];
        b[a - 1] = r;
      } else {
        // Adds the share of physical direction a to J^T J and J^T r. For a line element in the
        // plane with J = (3, 4) and residual (3, 4), both sums reach 25 and the step is 1.
        for (int p = 0; p < n; ++p) {
          for (int c = 0; c < n; ++c)
            A[p][c] += J[p] * J[c];
          b[p] += J[p] * r;
        }
      }
    }
    solveSmall(n, A, b, s);
    error = 0;
    for (int c = 0; c < n; ++c) {
      xi(c + 1) += s[c];
      error += s[c] * s[c];
    }
  }
  error = std::sqrt(error);
  // Judges the local point alone. With d > n this is the least-squares point, and its remaining
  // distance to x is not part of the answer.
  const bool inside = isInside(xi);
  // For a point that ends up outside, failing to converge is reported only in verbose mode; for
  // one accepted as inside it matters more and is reported whenever warnings are on.
  if (iterations > 20 && (verbose > 0 || inside) && warning_state) {
    warningFP("ElmDef::findLocPt", "Did not converge in %d iterations (max number of iterations)",
              20);
    s_o << "globpt =";
    for (int c = 1; c <= x.n; ++c)
      s_o << " " << x(c);
    s_o << "\nlocpt = ";
    for (int c = 1; c <= xi.n; ++c)
      s_o << " " << xi(c);
    s_o << "\n error = " << error << "\n"
        << "\nthe coordinates:\n";
    coor.print(s_o, nullptr, 3);
  }
  return inside;
}

// --- checks ---

bool ElmDef::checkNandPt(Vec_double& N, const Ptv0ddouble& xi, bool geometry) const {
  N.redim(geometry ? geomtNodes_ : basisNodes_);
  if (xi.n != nsd_)
    errorFP("ElmDef::checkNandPt", "Point has dimension %d != %d", xi.n, nsd_);
  return true;
}

bool ElmDef::checkdNandPt(Mat_double& dN, const Ptv0ddouble& xi, bool geometry) const {
  dN.redim(geometry ? geomtNodes_ : basisNodes_, nsd_);
  if (xi.n != nsd_)
    errorFP("ElmDef::checkNandPt", "Point has dimension %d != %d", xi.n, nsd_);
  return true;
}

// Works on local arrays and leaves the shared work arrays alone. The functions must reproduce a
// constant, hence the sums of 1 for values and 0 for derivatives.
void ElmDef::consistencyCheck() {
  const char* where = "ElmDef::consistencyCheck";
  const int m = geomtNodes_;
  Vec_double G(m);
  Mat_double dG(m, nsd_);
  // Reads G and dG by reference, so both must have been evaluated at the point in question before
  // the call. A non-zero node selects the message with a node number, and point may then be null.
  auto sums = [&](const char* point, int node) {
    double sum = 0;
    for (int i = 1; i <= m; ++i)
      sum += G(i);
    if (!eq(sum, 1.0)) {
      if (node)
        warningFP(where, "sum(1:%d)N(i)=%g.", m, sum);
      else
        warningFP(where, "sum(1:%d)N(%s)=%g.", m, point, sum);
    }
    for (int k = 1; k <= nsd_; ++k) {
      double ds = 0;
      for (int i = 1; i <= m; ++i)
        ds += dG(i, k);
      if (!eq(ds, 0.0)) {
        if (node)
          warningFP(where, "sum(1:%d)dN(i,%d)=%g.", m, k, ds);
        else
          warningFP(where, "sum(1:%d)dN(%s,%d)=%g.", m, point, k, ds);
      }
    }
  };
  Ptv0ddouble mean(nsd_);
  for (int j = 1; j <= m; ++j) {
    const Ptv0ddouble xi = getLocalGeomtCoor(j);
    // Builds up the average of the nodes during the loop; it is complete only after the last node.
    for (int d = 1; d <= nsd_; ++d)
      mean(d) += xi(d) / m;
    geomtFunc(G, xi);
    dLocGeomtFunc(dG, xi);
    for (int i = 1; i <= m; ++i)
      if ((i == j && G(i) != 1.0) || (i != j && G(i) != 0.0))
        warningFP(where, "N(%d)=%g at node %d.", i, G(i), j);
    sums(nullptr, j);
  }
  // At the nodes the sums follow almost directly from the 0 and 1 values; a point between them
  // tests the functions where several are non-zero.
  geomtFunc(G, mean);
  dLocGeomtFunc(dG, mean);
  sums("mean_point", 0);
}

void ElmDef::compatibilityCheck(const Mat_double& coor) const {
  const String where = aform("ElmDef::compatibilityCheck, called from subclass \"%s\"", getInfo());
  if (coor.rows() != geomtNodes_)
    errorFP(where.c_str(),
            "This element is called with an argument (coor) that reflects\n%d geometry nodes, "
            "while the element is declared with %d\nsuch nodes (nne_geomt).",
            coor.rows(), geomtNodes_);
  // More columns than local dimensions are accepted, as for a surface element in space; fewer
  // cannot carry the element.
  if (coor.columns() < nsd_)
    errorFP(where.c_str(), "%dD element, but the coordinates are in %dD.", nsd_, coor.columns());
}

void ElmDef::calcMidSideNodes(Mat_double&) {
  errorFP("ElmDef::calcMidSideNodes", "not implemented for class");
}

void ElmDef::calcMidSideNodes(Mat_double& coor, ElmDef* interp, const Mat_double& interpCoor) {
  // The local points of this element are handed to interp unchanged, so both must have the same
  // number of local coordinates.
  if (interp->getNoSpaceDim() != nsd_)
    errorFP("ElmDef::calcMidSideNodes",
            "the interpolating element has nsd=%d - it should be nsd=%d?", interp->getNoSpaceDim(),
            nsd_);
  Ptv0ddouble x;
  for (int j = 1; j <= geomtNodes_ && j <= coor.rows(); ++j) {
    bool missing = false;
    // One marked component is enough to have the whole row replaced.
    for (int c = 1; c <= coor.columns(); ++c)
      missing = missing || eq(coor(j, c), -99999.0);
    if (!missing)
      continue;
    const Ptv0ddouble xi = getLocalGeomtCoor(j);
    // For a node at (0, -1) and a bilinear interp, the corners (-1, -1) and (1, -1) weigh one half
    // each and the others 0, so the node lands midway between them. If coor itself serves as
    // interpCoor, the rows interp reads must already hold real coordinates.
    interp->geomtFunc(interp->geomtValues_, xi);
    interp->mapping(x, interpCoor, interp->geomtValues_);
    for (int c = 1; c <= coor.columns() && c <= x.n; ++c)
      coor(j, c) = x(c);
  }
}

void ElmDef::setSeparateBasis(int nodes, int nodesPerSide, int order, bool valueNodes,
                              bool simpleTopology, int elementType) {
  isoparametric_ = false;
  basisNodes_ = basisFunctions_ = nodes;
  // The order now describes the basis, and findLocPt takes its decision to widen the box from it.
  order_.fill(order);
  valueNodeRepresentation_ = valueNodes;
  simpleTopology_ = simpleTopology;
  elementType_ = elementType;
  // Zeros are only a starting state: the derived class has to enter the basis-node coordinates,
  // and the side nodes if there are any.
  basisCoor_.redim(nodes, nsd_);
  basisCoor_.fill(0.0);
  basisValues_.redim(nodes);
  basisNodesPerSide_ = nodesPerSide;
  if (nodesPerSide > 0) {
    sideBasisNodes_.redim(sides_, nodesPerSide);
    sideBasisNodes_.fill(0);
  }
}

bool ElmDef::basisFuncNodes(MatSimple_double& coor) {
  // False tells the caller that the basis nodes coincide with the geometry nodes, so no separate
  // list is needed.
  if (isoparametric_) {
    coor.redim(0, 0);
    return false;
  }
  coor.redim(basisNodes_, nsd_);
  for (int i = 1; i <= basisNodes_; ++i)
    for (int d = 1; d <= nsd_; ++d)
      coor(i, d) = basisCoor_(i, d);
  return true;
}

void ElmDef::print(Os os) const {
  // Used for both node tables; node 3 at (1, -1) prints as " 3 : (1,-1)".
  auto nodeLines = [&](const MatSimple_double& c, int count) {
    for (int i = 1; i <= count; ++i) {
      os << "    node no. " << aform("%2d : (", i);
      for (int d = 1; d <= nsd_; ++d)
        os << (d > 1 ? "," : "") << aform("%g", c(i, d));
      os << ")\n";
    }
  };
  os << "\nDescription of a finite element, class " << getInfo() << ":\n";
  os << "  no of space dimensions = " << nsd_ << "\n";
  os << "  no of nodes defining geometry        = " << geomtNodes_ << "\n";
  os << "  no of nodes defining basis functions = " << basisNodes_ << "\n";
  os << "  no of sides                          = " << sides_ << "\n";
  os << "  no of geometry nodes on a side       = " << geomtNodesPerSide_ << "\n";
  os << "  no of basis func. nodes on a side    = " << basisNodesPerSide_ << "\n";
  os << "\n  local node numbers and their coordinates (geometry) :\n";
  nodeLines(geomtCoor_, geomtNodes_);
  os << "\n  nodes on each side:\n";
  for (int s = 1; s <= sides_; ++s) {
    os << "    nodes on side " << s << ": ";
    // Runs over the full table width, so a side with fewer nodes also shows its unused entries.
    for (int k = 1; k <= geomtNodesPerSide_; ++k)
      os << aform("%3d", sideNodes_(s, k));
    os << "\n";
  }
  os << "\n";
  os->flush();
  // For an isoparametric element these lists would only repeat the geometry ones.
  if (!isoparametric_) {
    os << "\n  local node numbers and their coordinates (basis function) :\n";
    nodeLines(basisCoor_, basisNodes_);
    os << "\n  nodes on each side:\n";
    for (int s = 1; s <= sides_; ++s) {
      os << "    basis func. nodes on side " << s << ":";
      for (int k = 1; k <= basisNodesPerSide_; ++k)
        os << aform("%3d", sideBasisNodes_(s, k));
      os << "\n";
    }
  }
  os << "\n";
  os->flush();
}
