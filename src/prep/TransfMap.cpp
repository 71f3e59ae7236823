/*
 * Bends points of the unit square into a domain bounded by four side curves. A point enters
 * through valuePt, which hands a copy to mapping2d; there the optional gradings shift its
 * coordinates, the bound GridMapUDC supplies side and corner points, and a blend of these is the
 * image. Reading gradings with scan may be left out, since an empty vector means no grading, but
 * the side curves must be bound before valuePt is called.
 */
#include "prep/TransfMap.h"

#include "bt/Errors.h"
#include "bt/Is.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproBox.h"

void TransfMap::defineStatic(MenuSystem& menu, int level) {
  menu.addItem(level, "TransfMap side gradings", "side_gradings",
               "grading factor (PreproBox::meshGrading1D) at each side", "2D 1.0 1.0 1.0 1.0", "S");
}

void TransfMap::scan(MenuSystem& menu) {
  scan(Is(menu.get("TransfMap side gradings")));
}

// The mapping reads one grading per side, and a grading of 0 has no meaning (the grading
// function divides by it): such texts are refused as a whole.
void TransfMap::scan(Is is) {
  int d = 0;
  char D = 0;
  if (!is->get(d) || !is->get(D) || d < 2 || d > 3) {
    errorFP("TransfMap::scan", "expected \"2D\" followed by four side gradings");
    return;
  }
  // Two sides per dimension, so "2D" needs 4 factors and "3D" needs 6. They are collected in a
  // local vector, so a text refused halfway leaves the old gradings in force.
  VecSimple_double g(2 * d);
  for (int i = 1; i <= 2 * d; ++i) {
    if (!is->get(g(i))) {
      errorFP("TransfMap::scan", "only %d of %d side gradings could be read", i - 1, 2 * d);
      return;
    }
    if (g(i) == 0) {
      errorFP("TransfMap::scan", "the grading of side %d is 0", i);
      return;
    }
  }
  gradings = g;
}

void TransfMap::valuePt(Ptv0ddouble& value, const Ptv0ddouble& point, double t) {
  const int n = point.n;
  value.redim(n);
  if (!sides.ok()) {
    errorFP("TransfMap::valuePt", "no side curves are bound to the mapping");
    return;
  }
  // mapping2d overwrites the coordinates it is given, so it gets a copy.
  Ptv0ddouble p(point);
  if (n == 2)
    mapping2d(p, value, t);
  else if (n == 3)
    mapping3d(p, value, t);
  else
    errorFP("TransfMap::valuePt", "Wrong size of Ptv argument (length %d)", n);
}

void TransfMap::mapping2d(Ptv0ddouble& p, Ptv0ddouble& value, double t) {
  const bool graded = gradings.size() > 0;
  auto grade = [&](double x, int side) {
    return graded ? PreproBox::meshGrading1D(x, 0, 1, gradings(side)) : x;
  };
  GridMapUDC& s = *sides;
  Ptv0ddouble S1(2), S2(2), S3(2), S4(2), P00(2), P01(2), P10(2), P11(2), c(2);
  const double x1 = p(1), x2 = p(2);
  p(2) = grade(x2, 1);
  s.sideFunctions(S1, p, 1, t);
  p(1) = grade(x1, 2);
  s.sideFunctions(S2, p, 2, t);
  p(2) = grade(p(2), 3);
  s.sideFunctions(S3, p, 3, t);
  p(1) = grade(p(1), 4);
  s.sideFunctions(S4, p, 4, t);
  auto corner = [&](Ptv0ddouble& v, int side, double a, double b) {
    c(1) = a;
    c(2) = b;
    s.sideFunctions(v, c, side, t);
  };
  // A corner is taken from one of the two sides that meet there; both curves must agree at it for
  // the blend to follow both.
  corner(P10, 4, 1, 0);
  corner(P11, 1, 1, 1);
  corner(P01, 2, 0, 1);
  corner(P00, 3, 0, 0);
  const double a = p(1), b = p(2);
  // Opposite sides are interpolated linearly and summed, and the corners, then counted twice, are
  // subtracted once. At a = 1 the S3 term vanishes, S4 and S2 cancel against P10 and P11, and S1
  // is left, so the image lies on side 1.
  for (int k = 1; k <= 2; ++k)
    value(k) = fi_1(a) * S3(k) + fi_2(a) * S1(k) + psi_1(b) * S4(k) + psi_2(b) * S2(k) -
               (fi_1(a) * psi_1(b) * P00(k) + fi_1(a) * psi_2(b) * P01(k) +
                fi_2(a) * psi_1(b) * P10(k) + fi_2(a) * psi_2(b) * P11(k));
}

void TransfMap::mapping3d(Ptv0ddouble&, Ptv0ddouble&, double) {
  errorFP("TransfMap::mapping3d", "not impl.");
}

bool TransfMap::consistent(const Ptv0ddouble& point) {
  for (int k = 1; k <= point.n; ++k)
    if (point(k) < 0 || point(k) > 1)
      return false;
  return true;
}
