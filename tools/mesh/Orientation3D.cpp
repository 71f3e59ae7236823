// The orientation of four points in space: the determinant in floating point with a bound of its
// rounding, and its exact sign from the 24 products of three coordinates summed as a wide
// integer.
#include "Orientation3D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ExactSum.h"

namespace qvmesh {

namespace {

// A two's-complement integer wide enough for a sum of products of three doubles, each term
// aligned to the lowest power of two among them.
class WideSum3 {
public:
  // Adds (or subtracts) the 192-bit magnitude v times 2^shift.
  void add(const std::uint64_t (&v)[3], int shift, bool subtract) {
    const int limb = shift / 64, bit = shift % 64;
    std::uint64_t w[4] = {v[0] << bit, (v[1] << bit) | (bit ? v[0] >> (64 - bit) : 0),
                          (v[2] << bit) | (bit ? v[1] >> (64 - bit) : 0),
                          bit ? v[2] >> (64 - bit) : 0};
    unsigned carry = 0;
    for (int k = limb; k < capacity && (k - limb < 4 || carry); ++k) {
      const std::uint64_t x = k - limb < 4 ? w[k - limb] : 0;
      std::uint64_t& word = words[static_cast<std::size_t>(k)];
      if (subtract) {
        const std::uint64_t d = word - x - carry;
        carry = (word < x || (word == x && carry)) ? 1 : 0;
        word = d;
      } else {
        const std::uint64_t s = word + x + carry;
        carry = (s < word || (s == word && (x || carry))) ? 1 : 0;
        word = s;
      }
    }
  }

  int sign() const {
    if (words[capacity - 1] >> 63)
      return -1;
    for (std::uint64_t w : words)
      if (w != 0)
        return 1;
    return 0;
  }

private:
  // Exponents of the products span at most 6140 bits; the terms add 159 bits and a sign.
  static constexpr int capacity = 102;
  std::array<std::uint64_t, capacity> words{};
};

// The 192-bit product of three magnitudes below 2^53.
void product(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t (&out)[3]) {
  const unsigned __int128 ab = static_cast<unsigned __int128>(a) * b;
  const unsigned __int128 low = static_cast<unsigned __int128>(static_cast<std::uint64_t>(ab)) * c;
  const unsigned __int128 high =
      static_cast<unsigned __int128>(static_cast<std::uint64_t>(ab >> 64)) * c +
      static_cast<std::uint64_t>(low >> 64);
  out[0] = static_cast<std::uint64_t>(low);
  out[1] = static_cast<std::uint64_t>(high);
  out[2] = static_cast<std::uint64_t>(high >> 64);
}

} // namespace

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
  // over the permutations t of the points of sign(t) x[t0] y[t1] z[t2].
  const Vec3* p[4] = {&a, &b, &c, &d};
  long long m[4][3];
  int e[4][3];
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j)
      split((*p[k])[static_cast<std::size_t>(j)], m[k][j], e[k][j]);
  struct Term {
    int point[3];
    bool odd;
  };
  Term terms[24];
  int count = 0;
  int lowest = 0;
  bool any = false;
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
        terms[count++] = {{i, j, k}, inversions % 2 == 1};
        if (m[i][0] != 0 && m[j][1] != 0 && m[k][2] != 0) {
          const int exponent = e[i][0] + e[j][1] + e[k][2];
          lowest = any ? std::min(lowest, exponent) : exponent;
          any = true;
        }
      }
  if (!any)
    return 0;
  WideSum3 sum;
  for (const Term& t : terms) {
    const long long x = m[t.point[0]][0], y = m[t.point[1]][1], z = m[t.point[2]][2];
    if (x == 0 || y == 0 || z == 0)
      continue;
    std::uint64_t magnitude[3];
    product(static_cast<std::uint64_t>(std::llabs(x)), static_cast<std::uint64_t>(std::llabs(y)),
            static_cast<std::uint64_t>(std::llabs(z)), magnitude);
    const bool negative = ((x < 0 ? 1 : 0) + (y < 0 ? 1 : 0) + (z < 0 ? 1 : 0)) % 2 == 1;
    // Odd permutations are subtracted, and the whole determinant changes sign.
    sum.add(magnitude, e[t.point[0]][0] + e[t.point[1]][1] + e[t.point[2]][2] - lowest,
            negative == t.odd);
  }
  return sum.sign();
}

} // namespace qvmesh
