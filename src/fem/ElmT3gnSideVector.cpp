#include "fem/ElmT3gnSideVector.h"

#include "fem/ElmT3gnSideVector.templates.h"

#include <cmath>

namespace {

// Polynomials of degree <= 3 in (a, b) by their coefficients of the monomials
// 1, a, b, a^2, ab, b^2, a^3, a^2 b, a b^2, b^3.
using Cubic = double[10];

// The u components, each a factor times a cubic in (xi, eta). The v component of function i
// is sign_i times the u component of function n + 1 - i with xi and eta exchanged.
const Cubic oneLinear[3] = {
    {0, -1},
    {0, 1},
    {1, -1},
};
const Cubic threeCubic[9] = {
    {0, 2, 0, -7.5, 9, 0, 6, 0, -18, 0},          {0, 4, 0, -4, -24, 0, 0, 16, 24, 0},
    {0, 6, 0, -13.5, -51, 0, 6, 48, 54, 0},       {0, -7.5, 0, 18, 48, 0, -9, -48, -45, 0},
    {0, 2, 0, -6, -12, 0, 4, 16, 12, 0},          {0, 8.5, 0, -24, -36, 0, 15, 48, 27, 0},
    {-0.5, -7, 2, 25.5, 27, 0, -18, -48, -18, 0}, {0, 4, 0, -12, -8, 0, 8, 16, 0, 0},
    {1.5, -3, -2, -4.5, 15, 0, 6, 0, -18, 0},
};

double oneFactor(int i) {
  return i == 2 ? 1.414213562373095 : 1.0;
}
double threeFactor(int i) {
  static const double r = std::sqrt(2.0);
  static const double f[9] = {1, 1.5, 1, r, -1.5 * r, r, 1, 1.5, 1};
  return f[i - 1];
}

// The polynomial (what = 0) or its derivative in a (1) or b (2).
double cubic(const Cubic& c, double a, double b, int what) {
  if (what == 0)
    return c[0] + c[1] * a + c[2] * b + c[3] * a * a + c[4] * a * b + c[5] * b * b +
           c[6] * a * a * a + c[7] * a * a * b + c[8] * a * b * b + c[9] * b * b * b;
  if (what == 1)
    return c[1] + 2 * c[3] * a + c[4] * b + 3 * c[6] * a * a + 2 * c[7] * a * b + c[8] * b * b;
  return c[2] + c[4] * a + 2 * c[5] * b + c[7] * a * a + 2 * c[8] * a * b + 3 * c[9] * b * b;
}

} // namespace

double t3SideVectorBasis(int P, int C, int i, double xi, double eta, int what) {
  const int n = 3 * P;
  const Cubic* table = P == 1 ? oneLinear : threeCubic;
  auto factor = [P](int j) { return P == 1 ? oneFactor(j) : threeFactor(j); };
  if (C == 1)
    return factor(i) * cubic(table[i - 1], xi, eta, what);
  // v_i(xi, eta) = sign * u_m(eta, xi): the derivative in xi is that of u_m in its second
  // argument and vice versa.
  const int m = n + 1 - i;
  const double sign = P == 3 && (i == 2 || i == 5 || i == 8) ? -1 : 1;
  const int swapped = what == 0 ? 0 : 3 - what;
  return sign * factor(m) * cubic(table[m - 1], eta, xi, swapped);
}

template class ElmT3SideVector<1, 1, 18, "ElmT3gn3bn2Du">;
template class ElmT3SideVector<1, 2, 19, "ElmT3gn3bn2Dv">;
template class ElmT3SideVector<3, 1, 31, "ElmT3gn9bn2Du">;
template class ElmT3SideVector<3, 2, 32, "ElmT3gn9bn2Dv">;
