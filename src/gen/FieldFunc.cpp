/*
 * Evaluates formulas and differentiates them numerically. Derivatives, hessians and extremes are
 * all built from repeated valuePt calls, which are virtual, so a derived class that supplies only
 * valuePt gets the rest. The difference step comes from one shared function, and scalar and vector
 * hessians share one packed routine. A formula must therefore be defined slightly outside the
 * point asked for, by one step in each coordinate direction.
 */
#include "gen/FieldFunc.h"

#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "gen/GridWithPts.h"

// The step grows with the coordinate so that it is not lost in rounding: c = 250 gives 0.025,
// while c = -0.5 gives 1e-4. The two branches meet at |c| = 1, and the step is never 0 for a
// finite c, so it can be divided by.
double FieldFunc::step(double c) {
  const double a = std::fabs(c);
  return a > 1 ? 1e-4 * a : 1e-4;
}

double FieldFunc::valuePt(const Ptv0ddouble& x, double t) {
  // Reached with a null pointer when neither a function was given nor valuePt overridden.
  if (!func) {
    errorFP("FieldFunc::operator()", "Empty function ptr, maybe you try to call a functor,\nbut "
                                     "have forgotten to implement valuePt in the derived class?");
    return -99999;
  }
  return func(x, t);
}

// Central differences, two evaluations per coordinate. For x^2 at 3 the step is 3e-4 and (3.0003^2
// - 2.9997^2) / 6e-4 gives 6.
Ptv0ddouble FieldFunc::derivativePt(const Ptv0ddouble& x, double t) {
  const int n = x.n;
  Ptv0ddouble d(n), xp(x), xm(x);
  for (int i = 1; i <= n; ++i) {
    const double h = step(x(i));
    xp(i) = x(i) + h;
    xm(i) = x(i) - h;
    d(i) = (valuePt(xp, t) - valuePt(xm, t)) / (2 * h);
    // Both copies go back to x, so that the next coordinate is varied alone.
    xp(i) = xm(i) = x(i);
  }
  return d;
}

namespace {
// The packed hessian of one value function f: diagonal entries, then the pairs i < j.
template <class F> void packedHessian(F&& f, const Ptv0ddouble& x, int n, double* out) {
  const double f0 = f(x);
  Ptv0ddouble y(x);
  for (int i = 1; i <= n; ++i) {
    const double h = FieldFunc::step(x(i));
    y(i) = x(i) + h;
    const double fp = f(y);
    y(i) = x(i) - h;
    const double fm = f(y);
    y(i) = x(i);
    // Dividing by h * h, as small as 1e-8, magnifies rounding errors in f, so second derivatives
    // are much less accurate than first ones.
    out[i - 1] = (fp - 2 * f0 + fm) / (h * h);
  }
  // Mixed entries follow the n diagonal ones: for n = 3 the order is 11, 22, 33, 12, 13, 23.
  int pos = n;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const double hi = FieldFunc::step(x(i)), hj = FieldFunc::step(x(j));
      // Evaluates f with both coordinates moved by a signed step and restores y, so each corner
      // starts from x.
      auto at = [&](double si, double sj) {
        y(i) = x(i) + si * hi;
        y(j) = x(j) + sj * hj;
        const double v = f(y);
        y(i) = x(i);
        y(j) = x(j);
        return v;
      };
      const double pp = at(1, 1), mp = at(-1, 1), pm = at(1, -1), mm = at(-1, -1);
      // For f = x1 * x2 at the origin the corners give hi * hj with signs +, -, -, +, so the
      // quotient is 1.
      out[pos++] = (pp - mp - pm + mm) / (4 * hi * hj);
    }
}
} // namespace

void FieldFunc::hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double t) {
  const int n = x.n, m = n * (n + 1) / 2;
  if (h.n != m)
    h.pureRedim(m);
  std::vector<double> out(m);
  // The three-dimensional case costs 19 evaluations: one at x, six for the diagonal and twelve for
  // the pairs.
  packedHessian([&](const Ptv0ddouble& y) { return valuePt(y, t); }, x, n, out.data());
  for (int k = 1; k <= m; ++k)
    h(k) = out[k - 1];
}

void FieldFunc::minmax(double& min, double& max, GridWithPts* grid) const {
  // Without a grid there are no points to search; min and max keep the caller's values.
  if (!grid) {
    errorFP("FieldFunc::minmax", "The supplied grid pointer is a NULL pointer");
    return;
  }
  // This interface carries no time, so the formula is called with t = -99999; use the other
  // overload for a time-dependent formula.
  minmax(min, max, *grid, -99999);
}

void FieldFunc::minmax(double& min, double& max, GridWithPts& grid, double t) const {
  // If the grid yields no points these starting values remain, leaving min greater than max.
  min = 1e30;
  max = -1e30;
  Ptv0ddouble x;
  grid.startIterator();
  while (grid.nextPt(x)) {
    const double v = const_cast<FieldFunc*>(this)->valuePt(x, t);
    if (v < min)
      min = v;
    if (v > max)
      max = v;
  }
}

void BellFunc::setParameters(const VecSimple_double& p) {
  if (p.size() == 0)
    errorFP("BellFunc::setParameters", "the \"parameters\" argument is not ok.");
  else if (p.size() % 2 != 0)
    errorFP("BellFunc::setParameters", "the \"parameters\" argument must have\na length 2*d where "
                                       "d is the no of space dimensions.");
  parameters = p;
}

double BellFunc::valuePt(const Ptv0ddouble& x, double) {
  const int d = parameters.size() / 2;
  double s = 0;
  // Coordinates beyond d do not contribute. With parameters (0, 0, 1, 2) and x = (1, 2), both
  // terms are 1 and the value is exp(-2), about 0.135.
  for (int i = 1; i <= d && i <= x.n; ++i) {
    const double r = (x(i) - parameters(i)) / parameters(d + i);
    s += r * r;
  }
  return std::exp(-s);
}

double BellFunc::operator()(const Ptv0ddouble& x, double t) const {
  return const_cast<BellFunc*>(this)->valuePt(x, t);
}

FieldsFunc::FieldsFunc(const FieldsFunc&) : HandleId(), Fields(nullptr) {
  fatalerrorFP("FieldsFunc:: FieldsFunc (const FieldsFunc&)",
               "This function should never be called - it will lead to\nillegal behavior!");
}

void FieldsFunc::valuePt(Ptv0ddouble&, const Ptv0ddouble&, double) {
  errorFP("FieldsFunc::valuePt",
          "You must implement this function in your\nderived class. By default, you will inherit "
          "an operator() that\njust calls the valuePt function. Then you have two syntax "
          "choices\nfor evaluating your function.");
}

Ptv0ddouble FieldsFunc::operator()(const Ptv0ddouble& x, double t) const {
  // The result starts with x.n entries, which suits a mapping with as many components as
  // coordinates.
  Ptv0ddouble v(x.n);
  const_cast<FieldsFunc*>(this)->valuePt(v, x, t);
  return v;
}

void FieldsFunc::gradientPt(Ptm_double& g, const Ptv0ddouble& x, double t) {
  // The component count comes from redim, which must be called first: with the initial 0 no
  // difference is taken.
  const int c = getNoFields(), n = x.n;
  g.redim(c, n);
  if (!g.ok())
    return; // more entries than the small matrix holds
  Ptv0ddouble xp(x), xm(x), vp(c), vm(c);
  for (int i = 1; i <= c && i <= n; ++i) {
    const double h = FieldFunc::step(x(i));
    xp(i) = x(i) + h;
    xm(i) = x(i) - h;
    valuePt(vp, xp, t);
    valuePt(vm, xm, t);
    // The lengths are checked after the calls because valuePt may resize its result. The row is
    // the direction, so g(2, 1) is the derivative of component 1 along x2.
    for (int k = 1; k <= n && k <= vp.n && k <= vm.n; ++k)
      g(i, k) = (vp(k) - vm(k)) / (2 * h);
    xp(i) = xm(i) = x(i);
  }
}

void FieldsFunc::hessianPt(Ptm_double& h, const Ptv0ddouble& x, double t) {
  const int c = getNoFields(), n = x.n, m = n * (n + 1) / 2;
  h.redim(c, m);
  if (!h.ok())
    return;
  std::vector<double> out(m);
  Ptv0ddouble v(c);
  for (int k = 1; k <= c; ++k) {
    packedHessian(
        [&](const Ptv0ddouble& y) {
          valuePt(v, y, t);
          // A component that valuePt does not deliver counts as 0. All components are computed at
          // each point, but only the k-th is used in this pass.
          return k <= v.n ? v(k) : 0.0;
        },
        x, n, out.data());
    for (int j = 1; j <= m; ++j)
      h(k, j) = out[j - 1];
  }
}

void FieldVecIdentity::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double) {
  v = x;
}

Ptv0ddouble FieldVecIdentity::operator()(const Ptv0ddouble& x, double) const {
  return x;
}
