// Box2Sphere: the unit square onto a sector of an annulus, or the unit cube onto part of a
// spherical shell, in closed form: x1 runs from radius r0 to r1, x2 through the opening angle
// theta0 and, in three dimensions, x3 from the cone at the polar angle phi0 to the polar axis.
#pragma once

#include "gen/FieldFunc.h"

class Box2Sphere : public FieldsFunc {
public:
  static constexpr const char* type_info = "Box2Sphere";

  // Two dimensions: radii r0, r1 and the opening angle theta0 > 0.
  Box2Sphere(double r0, double r1, double theta0);
  // Three dimensions: theta0 in (0, 2 pi) and the polar opening angle phi0 in (0, pi).
  Box2Sphere(double r0, double r1, double theta0, double phi0);
  ~Box2Sphere() override = default;

  // The image of x; t is not used.
  void valuePt(Ptv0ddouble& y, const Ptv0ddouble& x, double t = 0) override;
  const char* getInfo() const override { return type_info; }

private:
  double r0, r1, theta0, phi0;
  int nsd;
};
