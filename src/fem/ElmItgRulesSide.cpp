// ElmItgRules on element sides: the side rules placed on each side of the reference element,
// and the outward normal and surface factor of a side at a point, from the Jacobian there.
#include <cmath>

#include "bt/Errors.h"
#include "fem/ElmDef.h"
#include "fem/ElmItgRules.h"

namespace {

// A vector padded to three components, so that one cross product serves both plane and space
// elements.
struct V3 {
  double x = 0, y = 0, z = 0;
};

// Columns that J lacks become 0, so a row of a plane Jacobian is a tangent lying in the plane z =
// 0.
V3 row(const Mat_double& J, int r) {
  V3 v;
  const int n = J.columns();
  v.x = J(r, 1);
  v.y = n > 1 ? J(r, 2) : 0;
  v.z = n > 2 ? J(r, 3) : 0;
  return v;
}
V3 minus(const V3& a, const V3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// n = sign a x b / |a x b| in the first nsd components, ds = |a x b|.
void fromCross(const V3& a, const V3& b, double sign, int nsd, double& ds, Ptv0ddouble& n) {
  // a and b must not be parallel, because n is divided by the length of their cross product.
  const V3 c = cross(a, b);
  ds = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  if (n.n != nsd)
    n.redim(nsd);
  const double comps[3] = {c.x, c.y, c.z};
  for (int d = 1; d <= nsd; ++d)
    n(d) = sign * comps[d - 1] / ds;
}

// For a plane tangent a, a x ez = (a.y, -a.x, 0): a turned a quarter clockwise with its length
// kept. In 2D the cross product thus gives the normal on the right of the direction of travel.
const V3 ez{0, 0, 1};

} // namespace

// --- side rules ---

bool ElmItgRules::refill(ElmDef& e, int side) {
  // While refills are ignored the points stay as they are, even when another side is asked for.
  if (refillIgnored_)
    return false;
  const int nsd = e.getNoSpaceDim();
  // A side rule has a domain one dimension below its points, so the dimension test compares nsd
  // with domainDim_ + 1. The test must come before the members are updated, as it compares against
  // the previous call.
  const bool make =
      remake_ || e.getElementType() != elementType_ || nsd != domainDim_ + 1 || shape_ == PRISM;
  if (make) {
    elementType_ = e.getElementType();
    remake_ = false;
    setDirOrder(e);
    shape_ = e.getSideShape(side);
    pointDim_ = nsd;
    domainDim_ = nsd - 1;
    makeRules(side);
    // The unplaced rule is kept apart because the placing below overwrites points_. A later call
    // for another side then starts from the reference side and not from points already placed.
    sidePoints_ = points_;
  }
  const int n = sidePoints_.size();
  if (points_.size() != n)
    points_.redim(n);
  // The placing functions write nsd components without resizing in most cases, and the box version
  // even reads nsd from the target point, so the points must have their final length first.
  for (int p = 1; p <= n; ++p)
    if (points_(p).n != nsd)
      points_(p).redim(nsd);
  // TRIANGLE stands for both the triangle and the tetrahedron here; pointDim_ tells them apart.
  switch (shape_) {
  case BOX:
    refSide2SideBox(side, sidePoints_, points_);
    break;
  case TRIANGLE:
    if (pointDim_ == 2)
      refSide2SideTriangle(side, sidePoints_, points_);
    else if (pointDim_ == 3)
      refSide2SideTetrahedra(side, sidePoints_, points_);
    break;
  case PRISM:
    refSide2SidePrism(side, sidePoints_, points_);
    break;
  default:
    errorFP("ElmItgRules::refill(ElmDef,int side)", "domainshape=%s not impl.",
            getEnumValue(shape_).c_str());
  }
  return make;
}

// The ends s = -1 and s = 1 give t = 0 and t = 1, hence a and b themselves; s = 0 gives the
// midpoint.
void ElmItgRules::side1Dto2D(double s, const Ptv0ddouble& a, const Ptv0ddouble& b, Ptv0ddouble& x) {
  if (x.n != 2)
    x.redim(2);
  const double t = 0.5 * s + 0.5;
  for (int d = 1; d <= 2; ++d)
    x(d) = a(d) + t * (b(d) - a(d));
}

// The fixed direction gets +1 or -1 and the tangential ones take the side coordinates in cyclic
// order. In 3D, side 2 gives x(2) = 1, x(3) = s1 and x(1) = s2; in 2D, side 3 gives (-1, s1).
void ElmItgRules::refSide2SideBox(int side, const VecSimple_Ptv_double& sidePts,
                                  VecSimple_Ptv_double& pts) {
  for (int p = 1; p <= sidePts.size(); ++p) {
    Ptv0ddouble& x = pts(p);
    const int nsd = x.n;
    int i, j, k;
    double value;
    if (!sideVarsInBox(side, nsd, i, j, k, value))
      return;
    x(i) = value;
    if (nsd > 1)
      x(j) = sidePts(p)(1);
    if (nsd == 3)
      x(k) = sidePts(p)(2);
  }
}

void ElmItgRules::refSide2SideTriangle(int side, const VecSimple_Ptv_double& sidePts,
                                       VecSimple_Ptv_double& pts) {
  if (side < 1 || side > 3) {
    errorFP("ElmItgRules:: refSide2SideTriangle", "side >3 is illegal.");
    return;
  }
  // The first corner is repeated at the end, so side 3 can run from corner[2] back to the start.
  // Side 2 runs from (1,0) to (0,1), and its point s = 0 lands on (0.5, 0.5).
  const double corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
  const Ptv0ddouble a(corner[side - 1][0], corner[side - 1][1]);
  const Ptv0ddouble b(corner[side][0], corner[side][1]);
  for (int p = 1; p <= sidePts.size(); ++p)
    side1Dto2D(sidePts(p)(1), a, b, pts(p));
}

// Sides 1, 3 and 4 lie in the planes x(2) = 0, x(1) = 0 and x(3) = 0; side 2 is the slanted face
// where the coordinates sum to 1. The order must match the tangent table in
// normalVectorAndDsInTriangle.
void ElmItgRules::refSide2SideTetrahedra(int side, const VecSimple_Ptv_double& sidePts,
                                         VecSimple_Ptv_double& pts) {
  if (side < 1 || side > 4) {
    errorFP("ElmItgRules:: refSide2SideTetrahedra", "side >4 is illegal.");
    return;
  }
  const int n = sidePts.size();
  for (int p = 1; p <= n; ++p) {
    const double s1 = sidePts(p)(1), s2 = sidePts(p)(2);
    Ptv0ddouble& x = pts(p);
    if (side == 1) {
      x(1) = s1, x(2) = 0, x(3) = s2;
    } else if (side == 2) {
      // A one-point rule sits at the face's centroid.
      if (n == 1)
        x(1) = x(2) = x(3) = s1;
      else
        x(1) = s1, x(2) = s2, x(3) = 1 - s1 - s2;
    } else if (side == 3) {
      x(1) = 0, x(2) = s1, x(3) = s2;
    } else {
      x(1) = s1, x(2) = s2, x(3) = 0;
    }
  }
}

// Sides 3 and 5 are the triangles at x(3) = 1 and -1. Sides 1, 2 and 4 are quadrilaterals that
// need s1 in [0,1] and s2 in [-1,1], since s1 runs along a triangle edge and s2 along the third
// direction.
void ElmItgRules::refSide2SidePrism(int side, const VecSimple_Ptv_double& sidePts,
                                    VecSimple_Ptv_double& pts) {
  if (side < 1 || side > 5) {
    errorFP("ElmItgRules:: refSide2SidePrism", "side >5 is illegal.");
    return;
  }
  for (int p = 1; p <= sidePts.size(); ++p) {
    const double s1 = sidePts(p)(1), s2 = sidePts(p)(2);
    Ptv0ddouble& x = pts(p);
    switch (side) {
    case 1:
      x(1) = s1, x(2) = 0, x(3) = s2;
      break;
    case 2:
      x(1) = 1 - s1, x(2) = s1, x(3) = s2;
      break;
    case 3:
      x(1) = s1, x(2) = s2, x(3) = 1;
      break;
    case 4:
      x(1) = 0, x(2) = s1, x(3) = s2;
      break;
    default:
      x(1) = s1, x(2) = s2, x(3) = -1;
    }
  }
}

// Sides 1..nsd lie at +1 and sides nsd+1..2*nsd at -1: in 3D, side 5 gives i = 2, value = -1, j =
// 3, k = 1. An illegal side leaves i and value unset, so callers must test the result.
bool ElmItgRules::sideVarsInBox(int side, int nsd, int& i, int& j, int& k, double& value) {
  const char* where = "ElmItgRules::sideVarsInBox";
  if (side >= 1 && side <= nsd) {
    i = side;
    value = 1;
  } else if (side > nsd && side <= 2 * nsd) {
    i = side - nsd;
    value = -1;
  } else {
    errorFP(where, "side=%d is illegal", side);
    return false;
  }
  j = k = 0;
  if (nsd == 2) {
    if (i == 3)
      errorFP(where, "i=3 in 2D is illegal");
    j = i == 1 ? 2 : 1;
  } else if (nsd == 3) {
    j = i == 1 ? 2 : i == 2 ? 3 : 1;
    k = i == 1 ? 3 : i == 2 ? 1 : 2;
  } else if (nsd > 3) {
    errorFP(where, "nsd=%d>3 is not impl.", nsd);
    return false;
  }
  return true;
}

void ElmItgRules::normalVectorAndDsInBox(const Mat_double& J, int side, double& ds,
                                         Ptv0ddouble& n) {
  const int nsd = J.rows();
  if (nsd == 1) {
    if (side != 1 && side != 2)
      fatalerrorFP("ElmItgRules:: normalVectorAndDsInBox", "1D element and side=%d", side);
    n.redim(1);
    // The side is a single point, so the surface factor is 1 and the normal is just a sign.
    n(1) = side == 1 ? 1 : -1;
    ds = 1;
    return;
  }
  int i, j, k;
  double value;
  if (!sideVarsInBox(side, nsd, i, j, k, value))
    return;
  // The sign turns the cross product outward for a Jacobian of positive determinant. With J the
  // identity, side 2 has tangent (1,0), whose product with ez is (0,-1); the sign -1 makes it
  // (0,1).
  if (nsd == 2)
    fromCross(row(J, j), ez, side == 1 || side == 4 ? 1 : -1, 2, ds, n);
  else
    fromCross(row(J, j), row(J, k), side <= 3 ? 1 : -1, 3, ds, n);
}

void ElmItgRules::normalVectorAndDsInTriangle(const Mat_double& J, int side, double& ds,
                                              Ptv0ddouble& n) {
  const char* where = "ElmItgRules:: normalVectorAndDsInTriangle";
  const int nsd = J.rows();
  if (nsd == 2) {
    if (side < 1 || side > 3) {
      errorFP(where, "side>3 in 2D triangle.");
      return;
    }
    const V3 r1 = row(J, 1), r2 = row(J, 2);
    // The tangents follow the edges counterclockwise, as refSide2SideTriangle places them, so the
    // normal on their right points outward.
    const V3 t = side == 1 ? r1 : side == 2 ? minus(r2, r1) : V3{-r2.x, -r2.y, 0};
    fromCross(t, ez, 1, 2, ds, n);
    ds /= 2; // the side rule lives on [-1,1], the side parameter on [0,1]
  } else if (nsd == 3) {
    if (side < 1 || side > 4) {
      errorFP(where, "side>4 in 3D triangle.");
      return;
    }
    const V3 r1 = row(J, 1), r2 = row(J, 2), r3 = row(J, 3);
    // The order of each pair fixes the direction of the normal. For the identity, side 2 has
    // (1,0,-1) x (0,1,-1) = (1,1,1), pointing away from the origin; swapping a and b would turn it
    // inward.
    const V3 a[4] = {r1, minus(r1, r3), r3, r2}, b[4] = {r3, minus(r2, r3), r2, r1};
    fromCross(a[side - 1], b[side - 1], 1, 3, ds, n);
  }
}

void ElmItgRules::normalVectorAndDsInPrism(const Mat_double& J, int side, double& ds,
                                           Ptv0ddouble& n) {
  const char* where = "ElmItgRules:: normalVectorAndDsInPrism";
  if (J.rows() != 3)
    errorFP(where, "Prisme elements are only defined in 3-D");
  if (side < 1 || side > 5) {
    errorFP(where, "side>5 in 3D Prism.");
    return;
  }
  const V3 r1 = row(J, 1), r2 = row(J, 2), r3 = J.rows() > 2 ? row(J, 3) : V3{};
  // These are the derivatives of the placements in refSide2SidePrism, ordered to point outward.
  // Side 2 moves by r2 - r1 as s1 grows, so its factor needs no halving, unlike the edges of a
  // plane triangle.
  const V3 a[5] = {r1, minus(r2, r1), r1, r3, r2}, b[5] = {r3, r3, r2, r2, r1};
  fromCross(a[side - 1], b[side - 1], 1, 3, ds, n);
}

void ElmItgRules::normalVectorAndDs(NumItgDomain shape, const Mat_double& J, int side, double& ds,
                                    Ptv0ddouble& n) {
  if (shape == BOX)
    normalVectorAndDsInBox(J, side, ds, n);
  else if (shape == TRIANGLE)
    normalVectorAndDsInTriangle(J, side, ds, n);
  else if (shape == PRISM)
    normalVectorAndDsInPrism(J, side, ds, n);
  else
    errorFP("ElmItgRules:: normalVectorAndDs", "not impl. for tetrahedra.");
}
