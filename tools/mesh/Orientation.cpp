// The exact sign of the orientation of three points for the cases the floating-point filter of
// orientation() cannot decide: the determinant evaluated as a wide integer.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Triangulate.h"

namespace qvmesh {

namespace {

// A two's-complement integer wide enough for a sum of six products of doubles, each term
// aligned to the lowest power of two among them; only the words the terms' span needs are used.
class WideSum {
public:
  explicit WideSum(int bits) : used(std::min(bits / 64 + 2, capacity)) {}

  // Adds (or subtracts) v * 2^shift.
  void add(unsigned __int128 v, int shift, bool subtract) {
    const int limb = shift / 64, bit = shift % 64;
    const auto v0 = static_cast<std::uint64_t>(v), v1 = static_cast<std::uint64_t>(v >> 64);
    const std::uint64_t w[3] = {v0 << bit, (v1 << bit) | (bit ? v0 >> (64 - bit) : 0),
                                bit ? v1 >> (64 - bit) : 0};
    unsigned carry = 0;
    for (int k = limb; k < used && (k - limb < 3 || carry); ++k) {
      const std::uint64_t x = k - limb < 3 ? w[k - limb] : 0;
      if (subtract) {
        const std::uint64_t d = word[k] - x - carry;
        carry = (word[k] < x || (word[k] == x && carry)) ? 1 : 0;
        word[k] = d;
      } else {
        const std::uint64_t s = word[k] + x + carry;
        carry = (s < word[k] || (s == word[k] && (x || carry))) ? 1 : 0;
        word[k] = s;
      }
    }
    // A borrow or carry out of the last word is the sign's wrap-around.
  }

  int sign() const {
    if (word[static_cast<std::size_t>(used - 1)] >> 63)
      return -1;
    for (int k = 0; k < used; ++k)
      if (word[static_cast<std::size_t>(k)] != 0)
        return 1;
    return 0;
  }

private:
  // Exponents of the products span at most 4200 bits; the terms add 107 bits and a sign.
  static constexpr int capacity = 72;
  int used;
  std::array<std::uint64_t, capacity> word{};
};

// x = m * 2^e with m an integer of at most 53 bits (m = 0 for x = 0).
void split(double x, long long& m, int& e) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto magnitude =
      static_cast<long long>(biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52));
  m = bits >> 63 ? -magnitude : magnitude;
  e = biased == 0 ? -1074 : biased - 1075;
}

// The sign of ax*by - ay*bx + bx*cy - by*cx + cx*ay - cy*ax, computed exactly.
int exactSign(const Point& a, const Point& b, const Point& c) {
  const double factors[6][2] = {{a.x, b.y}, {a.y, b.x}, {b.x, c.y},
                                {b.y, c.x}, {c.x, a.y}, {c.y, a.x}};
  long long m[6][2];
  int e[6][2];
  int lowest = 0, highest = 0;
  bool any = false;
  for (int t = 0; t < 6; ++t) {
    for (int k = 0; k < 2; ++k)
      split(factors[t][k], m[t][k], e[t][k]);
    if (m[t][0] != 0 && m[t][1] != 0) {
      const int exponent = e[t][0] + e[t][1];
      lowest = any ? std::min(lowest, exponent) : exponent;
      highest = any ? std::max(highest, exponent) : exponent;
      any = true;
    }
  }
  if (!any)
    return 0;
  WideSum sum(highest - lowest + 110);
  for (int t = 0; t < 6; ++t) {
    if (m[t][0] == 0 || m[t][1] == 0)
      continue;
    const bool negative = (m[t][0] < 0) != (m[t][1] < 0);
    const unsigned __int128 magnitude = static_cast<unsigned __int128>(std::llabs(m[t][0])) *
                                        static_cast<unsigned __int128>(std::llabs(m[t][1]));
    // Odd terms are subtracted.
    sum.add(magnitude, e[t][0] + e[t][1] - lowest, negative != (t % 2 == 1));
  }
  return sum.sign();
}

} // namespace

int exactOrientation(const Point& a, const Point& b, const Point& c) {
  return exactSign(a, b, c);
}

} // namespace qvmesh
