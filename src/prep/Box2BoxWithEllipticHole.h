// Box2BoxWithEllipticHole: the four sides of the part of a box around an elliptic hole (semi-axes
// a, b at the origin; the box reaching to x = a + c, y = b + d) in the first quadrant (k = 90),
// the upper half (k = 180) or the wedge up to the box corner (k below 90), for the transfinite
// mapping of the unit square.
#pragma once

#include "prep/TransfMap.h"

class Box2BoxWithEllipticHole : public GridMapUDC {
public:
  Box2BoxWithEllipticHole(double a, double b, double c, double d, int k);
  ~Box2BoxWithEllipticHole() override = default;
  // The point of side `side` at the parameter s (t is not used); other sides, and the sides 1 to
  // 3 for an angle other than below 90, 90 or 180, leave y alone.
  void sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int side, double t) override;

private:
  double a, b, c, d;
  int k;
};
