/*
 * Computes the geometry of one triangle from the coordinates of its first three nodes. refill must
 * come first: it loads the vertices and derives det and the barycentric gradients, and the
 * measures afterwards read that stored state. Lengths come from the vertices, angles and normals
 * from the gradients. Wrong edge, angle, normal or quality numbers are reported and answered with
 * -99999.
 */
#include "fem/ToolsElmT3n2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"

bool ToolsElmT3n2D::ok() const {
  if (!grid) {
    errorFP("ToolsElmT3n2D::ok", "grid is not attached");
    return false;
  }
  return true;
}

bool ToolsElmT3n2D::checkGrid() const {
  // The same-type test lets element 1 speak for the whole grid, and the count is tested before
  // element 1 is asked for.
  return ok() && grid->allElmsOfSameType() && grid->getNoElms() > 0 &&
         grid->getElmType(1) == "ElmT3n2D";
}

bool ToolsElmT3n2D::checkGrid(int e) const {
  return ok() && grid->getElmType(e) == "ElmT3n2D";
}

// Uses grid without calling ok, so a grid must be attached, and the three vertices must not lie on
// one line because det is divided by.
void ToolsElmT3n2D::refill(int e) {
  elm_no = e;
  double* c[3][2] = {{&x1, &y1}, {&x2, &y2}, {&x3, &y3}};
  for (int k = 0; k < 3; ++k) {
    nodes[k] = grid->loc2glob(e, k + 1);
    *c[k][0] = grid->getCoor(nodes[k], 1);
    *c[k][1] = grid->getCoor(nodes[k], 2);
  }
  // For (0,0), (2,0), (0,1) det is 2 * 1 - 0 * 0 = 2, twice the area, and grad[1] becomes (0.5,
  // 0). Clockwise vertices make det negative.
  det = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
  invdet = 1.0 / det;
  grad[1][0] = (y3 - y1) * invdet;
  grad[1][1] = (x1 - x3) * invdet;
  grad[2][0] = (y1 - y2) * invdet;
  grad[2][1] = (x2 - x1) * invdet;
  // The three barycentric coordinates sum to 1 everywhere, so their gradients sum to zero.
  grad[0][0] = -grad[1][0] - grad[2][0];
  grad[0][1] = -grad[1][1] - grad[2][1];
}

double ToolsElmT3n2D::l1() const {
  return std::sqrt(l1sq());
}
double ToolsElmT3n2D::l2() const {
  return std::sqrt(l2sq());
}
double ToolsElmT3n2D::l3() const {
  return std::sqrt(l3sq());
}

double ToolsElmT3n2D::edgeLength(int i) const {
  switch (i) {
  case 1:
    return l1();
  case 2:
    return l2();
  case 3:
    return l3();
  default:
    errorFP("ToolsElmT3n2D:: edgeLength", "wrong edge number (%d) must be 1-3", i);
    return -99999;
  }
}

double ToolsElmT3n2D::angle1() const {
  // Gradients 2 and 3 are normal to the two sides that meet at vertex 1 and enclose pi minus the
  // interior angle; the minus sign turns this into the interior angle itself. At a right angle a23
  // is 0 and acos(0) gives pi/2.
  return std::acos(-a23() / std::sqrt(a22() * a33()));
}
double ToolsElmT3n2D::angle2() const {
  return std::acos(-a13() / std::sqrt(a11() * a33()));
}
double ToolsElmT3n2D::angle3() const {
  return std::acos(-a12() / std::sqrt(a11() * a22()));
}

double ToolsElmT3n2D::angle(int i) const {
  switch (i) {
  case 1:
    return angle1();
  case 2:
    return angle2();
  case 3:
    return angle3();
  default:
    errorFP("ToolsElmT3n2D:: angle", "wrong angle number (%d) must be 1-3", i);
    return -99999;
  }
}

Ptv0ddouble ToolsElmT3n2D::normal(int i) const {
  Ptv0ddouble n(2);
  if (i < 1 || i > 3) {
    errorFP("ToolsElmT3n2D:: normal", "wrong normal number (%d) must be 1-3", i);
    n.fill(-99999);
    return n;
  }
  // Side i lies opposite vertex 3, 1, 2.
  const int v = i == 1 ? 2 : i == 2 ? 0 : 1;
  // A barycentric coordinate grows towards its own vertex, so minus its gradient points out
  // through the opposite side.
  const double len = std::sqrt(dot(v, v));
  n(1) = -grad[v][0] / len;
  n(2) = -grad[v][1] / len;
  return n;
}

void ToolsElmT3n2D::inCenter(double& x, double& y) const {
  // Each vertex is weighted by the length of the side facing it: edge 2 faces vertex 1, edge 3
  // vertex 2 and edge 1 vertex 3.
  const double a = l2(), b = l3(), c = l1(), sum = a + b + c;
  x = (a * x1 + b * x2 + c * x3) / sum;
  y = (a * y1 + b * y2 + c * y3) / sum;
}

double ToolsElmT3n2D::qualityMeasure(int q) const {
  switch (q) {
  case 1:
    // With unit sides det is 0.866, and 0.866 * 1.1547 / 1 = 1. Measures 1 and 4 carry the sign of
    // det, 2 and 3 do not.
    return det * 1.1547005383792517 / std::max({l1sq(), l2sq(), l3sq()});
  case 2:
    // Twice the in-radius det / (l1 + l2 + l3) over the circum-radius l1 * l2 * l3 / (2 * det).
    return 4 * det * det / (l1() * l2() * l3() * (l1() + l2() + l3()));
  case 3:
    return (std::numbers::pi - std::max({angle1(), angle2(), angle3()})) * 0.4774648292756859;
  case 4:
    return det * 3.4641016151377544 / (l1sq() + l2sq() + l3sq());
  default:
    errorFP("ToolsElmT3n2D:: qualityMeasure", "wrong argument (%d) must be 1-4", q);
    return -99999;
  }
}

bool ToolsElmT3n2D::areQuadNodesAtMidPoints() const {
  // Compared with a squared distance, so 1e-20 means 1e-10 in length, relative to the square root
  // of det.
  const double tol = 1e-20 * det;
  const double px[3] = {x1, x2, x3}, py[3] = {y1, y2, y3};
  for (int k = 0; k < 3; ++k) {
    const int a = k, b = (k + 1) % 3;
    const int n = grid->loc2glob(elm_no, 4 + k);
    const double dx = grid->getCoor(n, 1) - 0.5 * (px[a] + px[b]);
    const double dy = grid->getCoor(n, 2) - 0.5 * (py[a] + py[b]);
    if (dx * dx + dy * dy > tol)
      return false;
  }
  return true;
}

void ToolsElmT3n2D::print(Os os) const {
  os << "ToolsElmT3n2D:: print (Os os) not finished\n";
}

void ToolsElmT3n2D::testComputations() const {
  Os& o = s_o;
  o << "\n Element number " << elm_no << "\n";
  o << aform(" Vertices (%g,%g) (%g,%g) (%g,%g)\n", x1, y1, x2, y2, x3, y3);
  o << aform(" Edge lengths %g %g %g\n", l1(), l2(), l3());
  o << aform(" Area = %g\n", det / 2);
  double cx, cy;
  inCenter(cx, cy);
  o << aform(" incenter = (%g,%g) inradius = %g\n", cx, cy, det / (l1() + l2() + l3()));
  // The circum-centre from the perpendicular bisectors.
  const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
  const double dd = 2 * (bx * qy - by * qx);
  const double ux = x1 + (qy * (bx * bx + by * by) - by * (qx * qx + qy * qy)) / dd;
  const double uy = y1 + (bx * (qx * qx + qy * qy) - qx * (bx * bx + by * by)) / dd;
  const double r = l1() * l2() * l3() / (2 * det);
  o << aform(" circum center = (%g,%g) circum radius = %g\n", ux, uy, r);
  o << aform(" distances to the vertices %g %g %g\n", std::hypot(ux - x1, uy - y1),
             std::hypot(ux - x2, uy - y2), std::hypot(ux - x3, uy - y3));
  o << aform(" angles %g %g %g sum = %g\n", angle1(), angle2(), angle3(),
             angle1() + angle2() + angle3());
  o << aform(" largest angle %g smallest angle %g\n", std::max({angle1(), angle2(), angle3()}),
             std::min({angle1(), angle2(), angle3()}));
  for (int i = 1; i <= 3; ++i) {
    const Ptv0ddouble n = normal(i);
    o << aform(" normal %d = (%g,%g)\n", i, n(1), n(2));
  }
  o << aform(" qualitymeasures 1-4  1: %g 2: %g 3: %g 4: %g\n", qualityMeasure(1),
             qualityMeasure(2), qualityMeasure(3), qualityMeasure(4));
  o->flush();
}
