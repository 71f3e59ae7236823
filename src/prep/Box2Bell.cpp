/*
 * Gives the boundary curves for the transfinite map: side 1 is the right edge, 2 the belled top, 3
 * the left edge and 4 the flat bottom.
 */
#include "prep/Box2Bell.h"

#include <cmath>

Box2Bell::Box2Bell(double x0_, double x1_, double y0_, double y1_, double A_, double sigma_,
                   double xc_)
    : x0(x0_), x1(x1_), y0(y0_), y1(y1_), A(A_), sigma(sigma_), xc(xc_) {
  // The bell is not zero at the ends, so the upright sides must reach these heights to meet the
  // top's corners.
  yb0 = y1 + bell(x0);
  yb1 = y1 + bell(x1);
}

double Box2Bell::bell(double x) const {
  return A * std::exp(-(x - xc) * (x - xc) / (2 * sigma * sigma));
}

void Box2Bell::sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int side, double) {
  switch (side) {
  case 1:
    y(1) = x1;
    y(2) = y0 + s(2) * (yb1 - y0);
    break;
  case 2: {
    const double x = x0 + s(1) * (x1 - x0);
    y(1) = x;
    y(2) = y1 + bell(x);
    break;
  }
  case 3:
    y(1) = x0;
    y(2) = y0 + s(2) * (yb0 - y0);
    break;
  case 4:
    y(1) = x0 + s(1) * (x1 - x0);
    y(2) = y0;
    break;
  default:
    break;
  }
}
