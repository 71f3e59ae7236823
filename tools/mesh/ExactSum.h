// A sum of products of doubles held without rounding, for the decisions the triangulator makes
// exactly: orientations, areas against a limit, and a mesh's areas against its region's.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace qvmesh {

struct Point;

// x = m * 2^e with m an integer of at most 53 bits (m = 0 for x = 0).
inline void split(double x, long long& m, int& e) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto magnitude =
      static_cast<long long>(biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52));
  m = bits >> 63 ? -magnitude : magnitude;
  e = biased == 0 ? -1074 : biased - 1075;
}

// A fixed-point number whose lowest bit is that of the smallest product of two doubles (2^-2148),
// wide enough for 2^32 products of any finite doubles. It is kept as the sum of the positive and
// the sum of the negative products, so that it only ever adds (a carry seldom goes beyond a word).
class ExactSum {
public:
  // Adds (subtracts) x * y.
  void add(double x, double y) { addProduct(x, y, false); }
  void subtract(double x, double y) { addProduct(x, y, true); }
  // Adds (subtracts) the other sum.
  void add(const ExactSum& other);
  void subtract(const ExactSum& other);
  // Adds twice the signed area of the triangle (a, b, c): positive when counter-clockwise.
  void addTwiceArea(const Point& a, const Point& b, const Point& c);

  // +1, -1 or 0.
  int sign() const;
  // The sum rounded to a double (towards zero, good to about 64 bits; infinite beyond the
  // largest doubles).
  double value() const;

private:
  static constexpr int lowestExponent = -2148, words = 67;
  using Words = std::array<std::uint64_t, words>;

  void addProduct(double x, double y, bool subtract);
  // Adds v * 2^shift to w.
  void accumulate(Words& w, unsigned __int128 v, int shift);
  void accumulate(Words& w, const Words& v);

  Words positive{}, negative{};
  int used = 0; // the words above this one are 0 in both sums
};

} // namespace qvmesh
