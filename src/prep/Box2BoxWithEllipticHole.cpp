/*
 * Gives the boundary curves for the transfinite map, chosen by the angle k: side 4 runs along the
 * x axis, side 3 along the ellipse, side 2 from the ellipse's end outwards and side 1 along the
 * box.
 */
#include "prep/Box2BoxWithEllipticHole.h"

#include <cmath>

Box2BoxWithEllipticHole::Box2BoxWithEllipticHole(double a_, double b_, double c_, double d_, int k_)
    : a(a_), b(b_), c(c_), d(d_), k(k_) {}

void Box2BoxWithEllipticHole::sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int side,
                                            double) {
  const double X = a + c, Y = b + d;
  const double alpha = std::atan(Y / X); // the angle of the box corner
  auto put = [&y](double u, double v) {
    y(1) = u;
    y(2) = v;
  };
  const double s1 = s(1), s2 = s(2);
  switch (side) {
  case 1: // the outer boundary
    if (k < 90)
      put(X, Y * s2);
    else if (k == 90)
      s2 <= 0.5 ? put(X, 2 * Y * s2) : put(2 * X * (1 - s2), Y);
    else if (k == 180) {
      // A quarter of s2 climbs the right edge, half crosses the top leftwards and a quarter
      // descends; s2 = 0.5 gives (0, Y).
      if (s2 <= 0.25)
        put(X, 4 * Y * s2);
      else if (s2 <= 0.75)
        put(4 * X * (0.5 - s2), Y);
      else
        put(-X, 4 * Y * (1 - s2));
    }
    break;
  case 2: // from the end of the hole outwards
    if (k < 90)
      put(a * std::cos(alpha) + s1 * (X - a * std::cos(alpha)),
          b * std::sin(alpha) + s1 * (Y - b * std::sin(alpha)));
    else if (k == 90)
      put(0, b + s1 * d);
    else if (k == 180)
      put(-a - s1 * c, 0);
    break;
  case 3: { // the hole
    // h is the ellipse's parameter at the end of side 3, where side 2 must start; -1 marks an
    // angle with no curve.
    const double h = k < 90 ? alpha : (k == 90 ? M_PI / 2 : (k == 180 ? M_PI : -1));
    if (h >= 0)
      put(a * std::cos(s2 * h), b * std::sin(s2 * h));
    break;
  }
  case 4:
    put(a + s1 * c, 0);
    break;
  default:
    break;
  }
}
