// The orientation of four points in space: the determinant in floating point with a bound of its
// rounding, and its exact sign from the 24 products of three coordinates summed exactly.
#include "Orientation3D.h"

#include <cmath>
#include <limits>

#include "ExactSum.h"

namespace qvmesh {

double orient3D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, double& bound) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  const double wx = d[0] - a[0], wy = d[1] - a[1], wz = d[2] - a[2];
  const double vywz = vy * wz, vzwy = vz * wy, vzwx = vz * wx, vxwz = vx * wz, vxwy = vx * wy,
               vywx = vy * wx;
  const double det = ux * (vywz - vzwy) + uy * (vzwx - vxwz) + uz * (vxwy - vywx);
  const double permanent = std::fabs(ux) * (std::fabs(vywz) + std::fabs(vzwy)) +
                           std::fabs(uy) * (std::fabs(vzwx) + std::fabs(vxwz)) +
                           std::fabs(uz) * (std::fabs(vxwy) + std::fabs(vywx));
  // The bound of the rounding of the differences and the products (no product underflowed to
  // matter beside a permanent this large, none overflowed).
  constexpr double eps = std::numeric_limits<double>::epsilon() / 2;
  bound = std::isfinite(permanent) && std::isfinite(det) && (permanent == 0 || permanent > 1e-250)
              ? (7 + 56 * eps) * eps * permanent
              : std::numeric_limits<double>::infinity();
  return det;
}

int exactOrientation3D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // det(b - a, c - a, d - a) is minus the determinant of the rows (p, 1) of a, b, c, d: the sum
  // over the permutations (i, j, k, l) of the points of sign x_i y_j z_k, negated.
  const Vec3* p[4] = {&a, &b, &c, &d};
  ExactSum sum;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) {
        if (i == j || i == k || j == k)
          continue;
        const int l = 6 - i - j - k;
        // The parity of the permutation (i, j, k, l) by its inversions.
        const int order[4] = {i, j, k, l};
        int inversions = 0;
        for (int s = 0; s < 4; ++s)
          for (int t = s + 1; t < 4; ++t)
            inversions += order[s] > order[t];
        // Odd permutations are added, even ones subtracted.
        if (inversions % 2 == 1)
          sum.add((*p[i])[0], (*p[j])[1], (*p[k])[2]);
        else
          sum.subtract((*p[i])[0], (*p[j])[1], (*p[k])[2]);
      }
  return sum.sign();
}

} // namespace qvmesh
