/*
 * Maps the unit square or cube by a closed formula in polar or spherical coordinates; the
 * constructor used fixes nsd, which selects the formula in valuePt.
 */
#include "prep/Box2Sphere.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"

// phi0 is set only to have a value, since the two-dimensional branch does not read it.
Box2Sphere::Box2Sphere(double r0_, double r1_, double theta0_)
    : r0(r0_), r1(r1_), theta0(theta0_), phi0(0), nsd(2) {
  if (theta0 <= 0)
    fatalerrorFP("Box2Sphere::Box2Sphere", "theta_0 cannot be %g (must be >0)", theta0);
}

Box2Sphere::Box2Sphere(double r0_, double r1_, double theta0_, double phi0_)
    : r0(r0_), r1(r1_), theta0(theta0_), phi0(phi0_), nsd(3) {
  if (theta0 <= 0 || theta0 >= 6.283185307179586)
    fatalerrorFP("Box2Sphere::Box2Sphere", "theta_0 cannot be %g (must be in <0,6.28>)", theta0);
  if (phi0 <= 0 || phi0 >= M_PI)
    fatalerrorFP("Box2Sphere::Box2Sphere", "phi_0 cannot be %g (must be in <0,3.14>)", phi0);
}

void Box2Sphere::valuePt(Ptv0ddouble& y, const Ptv0ddouble& x, double) {
  const double r = r0 + (r1 - r0) * x(1);
  if (nsd == 2) {
    y.redim(2);
    y(1) = r * std::cos(x(2) * theta0);
    y(2) = r * std::sin(x(2) * theta0);
  } else if (nsd == 3) {
    // A polar opening too narrow to mesh is widened once to 0.01.
    if (lt(std::fabs(phi0), 0.01, comparison_tolerance))
      phi0 = 0.01;
    // x(3) = 0 gives the cone psi = phi0, and x(3) = 1 gives psi = 0, where all values of x(2)
    // fall on the one axis point (0, 0, r).
    const double psi = (1 - x(3)) * phi0;
    y.redim(3);
    y(1) = r * std::cos(x(2) * theta0) * std::sin(psi);
    y(2) = r * std::sin(x(2) * theta0) * std::sin(psi);
    y(3) = r * std::cos(psi);
  }
}
