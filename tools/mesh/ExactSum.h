// A sum of products of doubles held without rounding, for the decisions the mesher stand-ins
// make exactly: orientations of three points in the plane and of four in space, areas against a
// limit, and a mesh's areas against its region's.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace qvmesh {

struct Point;

// A fixed-point number whose lowest bit is that of the smallest product of three doubles
// (2^-3222), wide enough for 2^32 products of two or three finite doubles. It is kept as the sum
// of the positive and the sum of the negative products, so that it only ever adds (a carry
// seldom goes beyond a word).
class ExactSum {
public:
  // Adds (subtracts) x * y.
  void add(double x, double y) { addProduct({x, y}, false); }
  void subtract(double x, double y) { addProduct({x, y}, true); }
  // Adds (subtracts) x * y * z.
  void add(double x, double y, double z) { addProduct({x, y, z}, false); }
  void subtract(double x, double y, double z) { addProduct({x, y, z}, true); }
  // Adds (subtracts) the other sum.
  void add(const ExactSum& other);
  void subtract(const ExactSum& other);
  // Adds twice the signed area of the triangle (a, b, c): positive when counter-clockwise.
  void addTwiceArea(const Point& a, const Point& b, const Point& c);

  // +1, -1 or 0.
  int sign() const;
  // The sum rounded to a double (good to about its last bit; infinite beyond the largest
  // doubles).
  double value() const;

private:
  static constexpr int lowestExponent = -3222, words = 99;
  using Words = std::array<std::uint64_t, words>;
  // A product's magnitude: three words, the lowest first.
  using Magnitude = std::array<std::uint64_t, 3>;

  // Adds (subtracts) the product of two or three factors.
  void addProduct(std::initializer_list<double> factors, bool subtract);
  // Adds v * 2^shift to w.
  void accumulate(Words& w, const Magnitude& v, int shift);
  void accumulate(Words& w, const Words& v);

  Words positive{}, negative{};
  int used = 0; // the words above this one are 0 in both sums
};

} // namespace qvmesh
