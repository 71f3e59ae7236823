// The orientation of four points in space, the sign of det(b - a, c - a, d - a) (positive when
// the tetrahedron abcd is right-handed): a floating-point value with a bound of its rounding, and
// the exact sign for any finite coordinates.
#pragma once

#include <array>

namespace qvmesh {

using Vec3 = std::array<double, 3>;

// det(b - a, c - a, d - a) in floating point; bound receives a bound of its rounding error
// (infinite when the value may have overflowed or underflowed).
double orient3D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, double& bound);

// The sign of det(b - a, c - a, d - a) without rounding: +1, -1, or 0 for four points in a plane.
int exactOrientation3D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

// The sign by the floating-point value where it decides, else exactly.
inline int orientation3D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  double bound = 0;
  const double v = orient3D(a, b, c, d, bound);
  if (v > bound)
    return 1;
  if (v < -bound)
    return -1;
  return exactOrientation3D(a, b, c, d);
}

} // namespace qvmesh
