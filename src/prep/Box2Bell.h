// Box2Bell: the four sides of a box [x0, x1] x [y0, y1] whose top is raised by a Gaussian bell
// of height A and width sigma centred at xc, for the transfinite mapping of the unit square.
#pragma once

#include "prep/TransfMap.h"

class Box2Bell : public GridMapUDC {
public:
  Box2Bell(double x0, double x1, double y0, double y1, double A, double sigma, double xc);
  ~Box2Bell() override = default;
  // The point of side `side` at the parameter s (t is not used); other sides leave y alone.
  void sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int side, double t) override;
  // A exp(-(x - xc)^2 / (2 sigma^2)).
  double bell(double x) const;

private:
  double x0, x1, y0, y1, A, sigma, xc;
  double yb0, yb1; // the height of the top at x0 and at x1
};
