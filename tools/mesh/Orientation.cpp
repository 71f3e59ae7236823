// The exact sums of products of doubles, and with them the orientation of three points and the
// comparison of a triangle's area with a limit for the cases their floating-point filters cannot
// decide.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ExactSum.h"
#include "Triangulate.h"

namespace qvmesh {

namespace {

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

} // namespace

void ExactSum::addProduct(std::initializer_list<double> factors, bool subtract) {
  Magnitude magnitude{1, 0, 0};
  int shift = -lowestExponent;
  bool negativeTerm = subtract;
  for (const double f : factors) {
    long long m = 0;
    int e = 0;
    split(f, m, e);
    if (m == 0)
      return;
    negativeTerm = negativeTerm != (m < 0);
    shift += e;
    // Times |m| (below 2^53: three words hold a product of three).
    const auto factor = static_cast<std::uint64_t>(std::llabs(m));
    std::uint64_t carry = 0;
    for (std::uint64_t& w : magnitude) {
      const unsigned __int128 p = static_cast<unsigned __int128>(w) * factor + carry;
      w = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
  }
  accumulate(negativeTerm ? negative : positive, magnitude, shift);
}

void ExactSum::accumulate(Words& w, const Magnitude& v, int shift) {
  const int limb = shift / 64, bit = shift % 64;
  const auto high = [&](std::size_t k) { return bit ? v[k] >> (64 - bit) : 0; };
  const std::uint64_t parts[4] = {v[0] << bit, (v[1] << bit) | high(0), (v[2] << bit) | high(1),
                                  high(2)};
  std::uint64_t carry = 0;
  int k = limb;
  for (; k < words && (k - limb < 4 || carry); ++k) {
    const std::uint64_t x = k - limb < 4 ? parts[k - limb] : 0;
    const std::uint64_t s = w[static_cast<std::size_t>(k)] + x;
    const std::uint64_t t = s + carry;
    carry = (s < x || t < s) ? 1 : 0;
    w[static_cast<std::size_t>(k)] = t;
  }
  used = std::max(used, k);
}

void ExactSum::accumulate(Words& w, const Words& v) {
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(words); ++k) {
    const std::uint64_t s = w[k] + v[k];
    const std::uint64_t t = s + carry;
    carry = (s < v[k] || t < s) ? 1 : 0;
    w[k] = t;
  }
}

void ExactSum::add(const ExactSum& other) {
  accumulate(positive, other.positive);
  accumulate(negative, other.negative);
  used = std::max(used, other.used);
}

void ExactSum::subtract(const ExactSum& other) {
  accumulate(positive, other.negative);
  accumulate(negative, other.positive);
  used = std::max(used, other.used);
}

void ExactSum::addTwiceArea(const Point& a, const Point& b, const Point& c) {
  add(a.x, b.y);
  subtract(a.y, b.x);
  add(b.x, c.y);
  subtract(b.y, c.x);
  add(c.x, a.y);
  subtract(c.y, a.x);
}

int ExactSum::sign() const {
  for (std::size_t k = static_cast<std::size_t>(used); k-- > 0;)
    if (positive[k] != negative[k])
      return positive[k] > negative[k] ? 1 : -1;
  return 0;
}

double ExactSum::value() const {
  const int s = sign();
  if (s == 0)
    return 0;
  const Words &larger = s > 0 ? positive : negative, &smaller = s > 0 ? negative : positive;
  Words difference{};
  std::uint64_t borrow = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(used); ++k) {
    const std::uint64_t d = larger[k] - smaller[k];
    difference[k] = d - borrow;
    borrow = (larger[k] < smaller[k] || d < borrow) ? 1 : 0;
  }
  std::size_t top = static_cast<std::size_t>(used) - 1;
  while (difference[top] == 0)
    --top;
  const int exponent = 64 * static_cast<int>(top) + lowestExponent;
  double magnitude = std::ldexp(static_cast<double>(difference[top]), exponent);
  if (top > 0)
    magnitude += std::ldexp(static_cast<double>(difference[top - 1]), exponent - 64);
  return s * magnitude;
}

int exactOrientation(const Point& a, const Point& b, const Point& c) {
  ExactSum twice;
  twice.addTwiceArea(a, b, c);
  return twice.sign();
}

double twiceArea(const Point& a, const Point& b, const Point& c) {
  const RoundedOrientation r(a, b, c);
  // Rounded by at most 2^-30 of its size beyond the filter; the exact sum below it.
  if (std::fabs(r.det) > 0x1p30 * r.bound)
    return r.det;
  ExactSum twice;
  twice.addTwiceArea(a, b, c);
  return twice.value();
}

bool areaAbove(const Point& a, const Point& b, const Point& c, double limit) {
  // The margins of 4 eps cover the rounding of the sums and of the limit's double; limits among
  // the smallest numbers, and products beyond the largest (no comparison true), go to the exact
  // sum.
  const RoundedOrientation r(a, b, c);
  const double twiceLimit = 2 * limit;
  if (twiceLimit > 0x1p-900) {
    if (r.det - r.bound > twiceLimit * (1 + 4 * RoundedOrientation::eps))
      return true;
    if (r.det + r.bound < twiceLimit * (1 - 4 * RoundedOrientation::eps))
      return false;
  }
  ExactSum difference;
  difference.addTwiceArea(a, b, c);
  difference.subtract(limit, 2);
  return difference.sign() > 0;
}

} // namespace qvmesh
