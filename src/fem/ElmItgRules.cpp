/*
 * Builds the points and weights used for numerical integration over a reference element. Basic
 * rules for interval, triangle and tetrahedron are generated or tabulated, and combine()
 * multiplies them into rules for boxes and prisms. refill() takes shape and orders from an element
 * and lets makeRules() choose the generator. Setters merely mark the rule as out of date through
 * remake_, so a change takes effect at the next refill() with an element. Points, components and
 * weights are indexed from 1.
 */
#include "fem/ElmItgRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "fem/ElmDef.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

// The n-point Gauss-Legendre rule (n <= 10) on [-1,1], nodes increasing, every value rounded
// to 15 significant digits; computed once by Newton's method on the Legendre polynomial.
struct GaussTable {
  // Indexed by the number of points n directly, then from 0; row n has n meaningful entries.
  double x[11][10], w[11][10];
  GaussTable() {
    for (int n = 1; n <= 10; ++n) {
      for (int i = 0; i < n; ++i) {
        // Decreasing start values; long double so that the rounding to 15 digits is right.
        long double t = std::cos(M_PI * (i + 0.75) / (n + 0.5)), dp = 1;
        // Skipped for n = 1, whose root is known to be 0. The cap of 100 ends the iteration if the
        // step never gets below the tiny limit.
        for (int it = 0; it < 100 && n > 1; ++it) {
          long double p0 = 1, p1 = t;
          // Three-term recurrence: after the loop p1 holds the Legendre polynomial of degree n at
          // t and p0 the one of degree n-1, both of which the derivative needs.
          for (int k = 2; k <= n; ++k) {
            const long double p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
            p0 = p1;
            p1 = p2;
          }
          // The roots lie strictly inside (-1,1), so t*t-1 is not zero there.
          dp = n * (t * p1 - p0) / (t * t - 1);
          const long double step = p1 / dp;
          t -= step;
          if (std::fabs(static_cast<double>(step)) < 1e-19)
            break;
        }
        if (n == 1)
          t = 0;
        // The standard Gauss-Legendre weight; for n = 1 the single point carries the whole
        // interval length 2.
        const long double weight = n == 1 ? 2.0L : 2 / ((1 - t * t) * dp * dp);
        // The roots are found from the largest down, so the index is reversed to store them
        // increasing. For n = 2 the first root, about 0.577, goes to x[2][1]. A middle root that
        // is zero but for rounding is stored as exactly 0.
        x[n][n - 1 - i] = round15(std::fabs(static_cast<double>(t)) < 1e-16 ? 0.0 : double(t));
        w[n][n - 1 - i] = round15(static_cast<double>(weight));
      }
    }
  }
  // Rounds by writing the value as decimal text with 15 significant digits and reading it back.
  static double round15(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
  }
};

// The table is computed at the first call and then shared by all later ones.
const GaussTable& gauss() {
  static const GaussTable table;
  return table;
}

// Point i must already have room for as many components as c holds, so redim() has to come first.
void setPoint(VecSimple_Ptv_double& pts, VecSimple_double& w, int i,
              std::initializer_list<double> c, double weight) {
  int d = 1;
  for (double v : c)
    pts(i)(d++) = v;
  w(i) = weight;
}

} // namespace

ElmItgRules::ElmItgRules(NumItgPoints type, int relativeOrder)
    : pointType_(type), relativeOrder_(relativeOrder) {}

// --- generators ---

void ElmItgRules::redim(VecSimple_Ptv_double& points, VecSimple_double& weights, int n, int nsd) {
  redim(points, n, nsd);
  if (weights.size() != n)
    weights.redim(n);
}

void ElmItgRules::redim(VecSimple_Ptv_double& points, int n, int nsd) {
  if (points.size() != n)
    points.redim(n);
  // Done even when the number of points is unchanged, because the previous rule may have had
  // another dimension.
  for (int i = 1; i <= n; ++i)
    points(i).redim(nsd);
}

// n is the number of points, and the weights add up to 2, the length of [-1,1]. A refused request
// returns before anything is resized, so the old contents stay.
void ElmItgRules::rulesInterval(VecSimple_Ptv_double& points, VecSimple_double& weights,
                                NumItgPoints type, int n) {
  if (type == GAUSS_POINTS) {
    if (n < 1 || n > 10) {
      errorFP("ElmItgRules::rulesInterval", "gauss rules of order %d not implemented", n);
      return;
    }
    redim(points, weights, n, 1);
    for (int i = 1; i <= n; ++i) {
      points(i)(1) = gauss().x[n][i - 1];
      weights(i) = gauss().w[n][i - 1];
    }
  } else if (type == NODAL_POINTS) {
    if (n < 1 || n > 3) {
      errorFP("ElmItgRules::rules1D", "nodal points, order > 3 not impl.");
      return;
    }
    // The nodal rules are the midpoint, trapezoidal and Simpson rules for 1, 2 and 3 points.
    redim(points, weights, n, 1);
    if (n == 1) {
      setPoint(points, weights, 1, {0.0}, 2.0);
    } else if (n == 2) {
      setPoint(points, weights, 1, {-1.0}, 1.0);
      setPoint(points, weights, 2, {1.0}, 1.0);
    } else {
      setPoint(points, weights, 1, {-1.0}, 0.33333333333333);
      // The last digit is 4 so that the three rounded weights still add up to 2.
      setPoint(points, weights, 2, {0.0}, 1.33333333333334);
      setPoint(points, weights, 3, {1.0}, 0.33333333333333);
    }
  } else {
    errorFP("ElmItgRules::rulesInterval", "point type %d (see enum.h) not implemented",
            static_cast<int>(type));
  }
}

// The reference triangle has corners (0,0), (1,0) and (0,1), so the weights of a rule add up to
// its area, 0.5. k selects a rule and is not the number of points: k = 3 has four Gauss points.
void ElmItgRules::rulesTriangle(VecSimple_Ptv_double& p, VecSimple_double& w, NumItgPoints type,
                                int k) {
  const double third = 1.0 / 3, sixth = 1.0 / 6;
  if (type == GAUSS_POINTS) {
    // Three points of one weight: (a,b), (b,a), (b,b).
    auto orbit = [&](int first, double a, double b, double weight) {
      setPoint(p, w, first, {a, b}, weight);
      setPoint(p, w, first + 1, {b, a}, weight);
      setPoint(p, w, first + 2, {b, b}, weight);
    };
    switch (k) {
    case 1:
      redim(p, w, 1, 2);
      setPoint(p, w, 1, {third, third}, 0.5);
      break;
    case 2:
      redim(p, w, 3, 2);
      // Gives (2/3,1/6), (1/6,2/3) and (1/6,1/6). As a+2b = 1, these are the permutations of one
      // set of barycentric coordinates, which keeps the rule symmetric.
      orbit(1, 2.0 / 3, sixth, sixth);
      break;
    case 3:
      redim(p, w, 4, 2);
      // The centre has a negative weight; the sum is still -0.28125 + 3*0.2604166666666667 = 0.5.
      setPoint(p, w, 1, {third, third}, -0.28125);
      orbit(2, 0.6, 0.2, 0.2604166666666667);
      break;
    case 4:
      redim(p, w, 6, 2);
      orbit(1, 0.816847572980459, 0.091576213509771, 0.054975871827661);
      orbit(4, 0.10810301816807, 0.445948490915965, 0.111690794839006);
      break;
    case 5:
      redim(p, w, 7, 2);
      setPoint(p, w, 1, {third, third}, 0.1125);
      orbit(2, 0.7974269853530873, 0.1012865073234563, 0.0629695902724136);
      orbit(5, 0.0597158717897698, 0.470142064105115, 0.0661970763942531);
      break;
    default:
      errorFP("ElmItgRules::rulesTriangle", "gauss points order %d not impl.", k);
    }
  } else if (type == NODAL_POINTS) {
    if (k == 1) {
      redim(p, w, 1, 2);
      setPoint(p, w, 1, {third, third}, 0.5);
    } else if (k == 2 || k == 3) {
      const int n = k == 2 ? 3 : 6;
      // The area is shared equally: 3 times 1/6 or 6 times 1/12, both 0.5.
      const double weight = k == 2 ? sixth : 1.0 / 12;
      redim(p, w, n, 2);
      setPoint(p, w, 1, {0.0, 0.0}, weight);
      setPoint(p, w, 2, {1.0, 0.0}, weight);
      setPoint(p, w, 3, {0.0, 1.0}, weight);
      if (k == 3) {
        setPoint(p, w, 4, {0.5, 0.0}, weight);
        setPoint(p, w, 5, {0.5, 0.5}, weight);
        setPoint(p, w, 6, {0.0, 0.5}, weight);
        warningFP("ElmItgRules::NodalRulesTriangle",
                  "nodal points for order=3 is preliminary and may be incorrect!");
      }
    } else {
      errorFP("ElmItgRules::NodalRulesTriangle", "nodal points for order>3 not implemented");
    }
  }
}

void ElmItgRules::rulesTetrahedra(VecSimple_Ptv_double& p, VecSimple_double& w, NumItgPoints type,
                                  int k) {
  // a and b satisfy a+3b = 1, so the four points of rule 2 are the permutations of one set of
  // barycentric coordinates.
  const double a = 0.5854101966249685, b = 0.1381966011250105, sixth = 1.0 / 6;
  // A nodal rule of order 1 has no corner to prefer, so it uses the centroid rule of the Gauss
  // branch.
  if (type == GAUSS_POINTS || (type == NODAL_POINTS && k == 1)) {
    switch (k) {
    case 1:
      redim(p, w, 1, 3);
      setPoint(p, w, 1, {0.25, 0.25, 0.25}, sixth);
      break;
    case 2:
      redim(p, w, 4, 3);
      setPoint(p, w, 1, {a, b, b}, 1.0 / 24);
      setPoint(p, w, 2, {b, a, b}, 1.0 / 24);
      setPoint(p, w, 3, {b, b, a}, 1.0 / 24);
      setPoint(p, w, 4, {b, b, b}, 1.0 / 24);
      break;
    case 3:
      redim(p, w, 5, 3);
      // Weights add up to the volume 1/6 in this rule too: -2/15 + 4*0.075 = 1/6.
      setPoint(p, w, 1, {0.25, 0.25, 0.25}, -2.0 / 15);
      setPoint(p, w, 2, {0.5, sixth, sixth}, 0.075);
      setPoint(p, w, 3, {sixth, 0.5, sixth}, 0.075);
      setPoint(p, w, 4, {sixth, sixth, 0.5}, 0.075);
      setPoint(p, w, 5, {sixth, sixth, sixth}, 0.075);
      break;
    default:
      errorFP("ElmItgRules::rulesTetrahedra", "gauss rules of order %d not impl.", k);
    }
  } else if (type == NODAL_POINTS) {
    if (k == 2) {
      redim(p, w, 4, 3);
      setPoint(p, w, 1, {0.0, 0.0, 0.0}, 1.0 / 24);
      setPoint(p, w, 2, {1.0, 0.0, 0.0}, 1.0 / 24);
      setPoint(p, w, 3, {0.0, 1.0, 0.0}, 1.0 / 24);
      setPoint(p, w, 4, {0.0, 0.0, 1.0}, 1.0 / 24);
    } else {
      errorFP("ElmItgRules::rulesTetrahedra", "nodal rules of order %d not impl.", k);
    }
  } else {
    errorFP("ElmItgRules::rulesTetrahedra", "point type %d not implemented",
            static_cast<int>(type));
  }
}

// Forms the tensor product of the given rules: every combination of one point per factor, with
// coordinates joined in factor order and weights multiplied. Mismatched lengths are reported
// before the output is touched.
void ElmItgRules::combine(const VecSimplest_VecSimple_Ptv_double& dirPoints,
                          const VecSimplest_VecSimple_double& dirWeights,
                          VecSimple_Ptv_double& points, VecSimple_double& weights) {
  const int F = dirPoints.size();
  if (F != dirWeights.size()) {
    errorFP("ElmItgRules", "inconsistent length of pt (=%d) and w (=%d)", F, dirWeights.size());
    return;
  }
  int total = 1, dims = 0;
  for (int f = 1; f <= F; ++f) {
    if (dirPoints(f).size() != dirWeights(f).size()) {
      errorFP("ElmItgRules", "inconsistent length of pt(%d) (=%d) and w(%d) (=%d)", f,
              dirPoints(f).size(), f, dirWeights(f).size());
      return;
    }
    total *= dirPoints(f).size();
    // The dimension of a factor is read from its first point; a triangle and an interval give 2+1
    // = 3. An empty factor makes total 0, so the loop below does not run and rest % m cannot
    // divide by zero.
    dims += dirPoints(f).size() > 0 ? dirPoints(f)(1).n : 0;
  }
  redim(points, weights, total, dims);
  for (int l = 1; l <= total; ++l) {
    // l-1 is read as a number with one digit per factor, the first factor varying fastest. With
    // sizes 2 and 3, l = 4 gives rest = 3, so point 2 of the first factor, then rest = 1 and point
    // 2 of the second.
    int rest = l - 1, c = 1;
    double weight = 1;
    for (int f = 1; f <= F; ++f) {
      const int m = dirPoints(f).size();
      const int i = rest % m + 1;
      rest /= m;
      const Ptv0ddouble& q = dirPoints(f)(i);
      for (int d = 1; d <= q.n && c <= dims; ++d)
        points(l)(c++) = q(d);
      weight *= dirWeights(f)(i);
    }
    weights(l) = weight;
    // Fails when a point has fewer components than the first one of its factor.
    if (c - 1 != dims)
      errorFP("ElmItgRules::combine", "inconsistent dimensions of quadrature points");
  }
}

// Moves an interval rule from [-1,1] to [0,1]; halving the weights makes them add up to the new
// length 1.
void ElmItgRules::reduceInterval(VecSimple_Ptv_double& points, VecSimple_double& weights) {
  for (int i = 1; i <= points.size(); ++i) {
    points(i)(1) = 0.5 * points(i)(1) + 0.5;
    weights(i) *= 0.5;
  }
}

// --- the rule of an element ---

void ElmItgRules::makeRules(int side) {
  const char* where = "ElmItgRules :: makeRules";
  // Relies on domainDim_, dirOrder_ and shape_ having been set by the caller. Both refill() forms
  // pass side 0, which stands for the element's interior.
  const int m = domainDim_;
  if (dirOrder_.n < m)
    errorFP("ElmItgRules::makeRules", "dir_order has length %d, expected at least %d.", dirOrder_.n,
            m);
  // A direction beyond the end of dirOrder_ gets order 0, which the generators refuse, instead of
  // a read out of range.
  auto order = [&](int k) { return k <= dirOrder_.n ? dirOrder_(k) : 0; };
  // Lets fill make the rule of each factor in separate storage and then combines them into points_
  // and weights_.
  auto product = [&](int factors, auto fill) {
    VecSimplest_VecSimple_Ptv_double dp(factors);
    VecSimplest_VecSimple_double dw(factors);
    for (int f = 1; f <= factors; ++f)
      fill(f, dp(f), dw(f));
    combine(dp, dw, points_, weights_);
  };
  switch (shape_) {
  case BOX:
    // A side of a one-dimensional element is a single point of weight 1, at 1 for side 1 and at -1
    // otherwise. It is stored with one component, although the domain has dimension 0.
    if (m == 0) {
      if (side < 1)
        errorFP("ElmItgRules::makeRules", "nsd_itg_domain=0 and side=%d", side);
      redim(points_, weights_, 1, 1);
      setPoint(points_, weights_, 1, {side == 1 ? 1.0 : -1.0}, 1.0);
    } else if (m == 1) {
      rulesInterval(points_, weights_, pointType_, order(1));
    } else {
      product(m, [&](int f, VecSimple_Ptv_double& p, VecSimple_double& w) {
        rulesInterval(p, w, pointType_, order(f));
      });
    }
    break;
  case TRIANGLE:
    if (m == 1) {
      rulesInterval(points_, weights_, pointType_, order(1));
    } else if (m == 2) {
      // One triangle rule covers both directions, so their orders must agree; order(1) is the one
      // used.
      if (order(2) != order(1))
        errorFP("ElmItgRules::rulesGenTriangle",
                "dir_order(i) must be the same for all i, you cannot use\ndifferent quadrature "
                "rules in different space dir.\nin a triangle!");
      rulesTriangle(points_, weights_, pointType_, order(1));
    } else if (m == 3) {
      rulesTetrahedra(points_, weights_, pointType_, order(1));
      if (side >= 1)
        errorFP("ElmItgRules::makeRules",
                "nsd_itg_domain=3 and side>0\nThis seems like integrating over a side in a "
                "4D\ntriangular element?");
    } else {
      errorFP(where, "nsd_itg_domain = %d is an illegal value", m);
    }
    break;
  case PRISM:
    if (m == 3) {
      // Triangle times interval: order(1) serves the triangle and order(3) the third direction, so
      // points come out as two triangle coordinates followed by the interval coordinate.
      product(2, [&](int f, VecSimple_Ptv_double& p, VecSimple_double& w) {
        if (f == 1)
          rulesTriangle(p, w, pointType_, order(1));
        else
          rulesInterval(p, w, pointType_, order(3));
      });
    } else if (m == 2) {
      // Sides 3 and 5 are the triangular ends; 1, 2 and 4 are quadrilaterals.
      if (side == 3 || side == 5) {
        rulesTriangle(points_, weights_, pointType_, order(1));
      } else if (side == 1 || side == 2 || side == 4) {
        product(2, [&](int f, VecSimple_Ptv_double& p, VecSimple_double& w) {
          rulesInterval(p, w, pointType_, order(f));
          // The first direction follows an edge of the triangle, which runs over [0,1], while the
          // second stays on [-1,1].
          if (f == 1)
            reduceInterval(p, w);
        });
      } else {
        errorFP(where, "side cannot be larger than 5 or smaller than 1");
      }
    } else {
      errorFP(where, "nsd_itg_points has to be 2 or 3 for the prism elements");
    }
    break;
  default:
    errorFP(where, "The domainshape %d (see enmu.h, NumItgDomain) is not impl.",
            static_cast<int>(shape_));
  }
}

// Total order per direction is element order + relative order + 1, so an element of order 1 with
// relative order 0 gets 2. The sum is formed in long long and clamped before it becomes an int.
void ElmItgRules::setDirOrder(const ElmDef& e) {
  const int nsd = e.getNoSpaceDim();
  // Per-direction values of another length cannot be kept; the common relative order replaces
  // them.
  if (relativeOrders_.n != nsd) {
    relativeOrders_.redim(nsd);
    relativeOrders_.fill(relativeOrder_);
  }
  dirOrder_.redim(nsd);
  const Ptv0dint order = e.getOrder();
  // The relative order is a menu answer: kept within the range the sum can hold (the rules
  // themselves refuse every order beyond their tables).
  for (int k = 1; k <= nsd; ++k)
    dirOrder_(k) = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(order(k)) + relativeOrders_(k) + 1, -1000000, 1000000));
}

// Returns true when the rule was rebuilt, false when it was kept or refilling is switched off.
bool ElmItgRules::refill(ElmDef& e) {
  if (refillIgnored_)
    return false;
  const int nsd = e.getNoSpaceDim();
  // The same type in the same dimension needs no new rule unless a setter asked for one. The
  // dimension is compared too, since tensor-product types exist in several.
  if (!remake_ && e.getElementType() == elementType_ && nsd == domainDim_)
    return false;
  elementType_ = e.getElementType();
  remake_ = false;
  setDirOrder(e);
  shape_ = e.getDomainShape();
  pointDim_ = domainDim_ = nsd;
  makeRules(0);
  if (!ok())
    errorFP("ElmItgRules::refill", "after initialization, but non-ok object");
  return true;
}

// The order is used as given, without the relative order or the added 1.
void ElmItgRules::refill(int order, int nsd, NumItgDomain shape) {
  pointDim_ = domainDim_ = nsd;
  dirOrder_.redim(nsd);
  dirOrder_.fill(order);
  shape_ = shape;
  makeRules(0);
  // Catalogue numbers start at 1, so 0 matches no element from it and a later refill() from such
  // an element builds its own rule.
  elementType_ = 0;
  remake_ = false;
}

void ElmItgRules::setPointType(NumItgPoints type) {
  if (type != pointType_) {
    pointType_ = type;
    remake_ = true;
  }
}

void ElmItgRules::setRelativeOrder(int order) {
  if (order == relativeOrder_)
    return;
  relativeOrder_ = order;
  remake_ = true;
  // While no dimension is known the vector is empty; setDirOrder() fills it later from
  // relativeOrder_.
  if (relativeOrders_.n > 0)
    relativeOrders_.fill(order);
}

// These values survive the next refill() only if their number equals the element's dimension.
void ElmItgRules::setRelativeOrder(const Ptv0dint& orders) {
  relativeOrders_ = orders;
  remake_ = true;
}

void ElmItgRules::redimWhenNsdIsKnown(int nsd) {
  if (relativeOrders_.n != nsd) {
    relativeOrders_.redim(nsd);
    relativeOrders_.fill(relativeOrder_);
  }
  dirOrder_.redim(nsd);
}

void ElmItgRules::setPointsAndWeights(const VecSimple_Ptv_double& points,
                                      const VecSimple_double& weights) {
  // Marks the points as foreign to any element, so the next refill() with an element replaces them
  // unless refilling is switched off.
  remake_ = true;
  const int np = points.size(), nw = weights.size();
  if (np != nw || np == 0)
    errorFP("ElmItgRules::setPointsAndWeights",
            "Inconsistent length of the points_ and weights_ argument\n(%d and %d)", np, nw);
  const int n = np < nw ? np : nw; // never read past either argument
  if (points_.size() != n)
    points_.redim(n);
  if (weights_.size() != n)
    weights_.redim(n);
  if (n == 0)
    return;
  // The last point sets the dimension the others are checked against. The empty case has returned
  // already, so points(n) exists.
  pointDim_ = points(n).n;
  for (int i = 1; i <= n; ++i) {
    if (points(i).n != pointDim_)
      errorFP("ElmItgRules", "non-constant Ptv-lengths in points_");
    points_(i) = points(i);
    weights_(i) = weights(i);
  }
}

bool ElmItgRules::ok() const {
  if (pointDim_ <= 0) {
    errorFP("ElmItgRules::ok", "Not ok object, refill(ElmDef&) must be called!");
    return false;
  }
  return dirOrder_.n > 0 && points_.size() > 0 && weights_.size() > 0;
}

// Compares points and weights in their stored order. Two objects with different orders or point
// types are equal if their rules agree.
bool ElmItgRules::operator==(const ElmItgRules& o) const {
  const int n = points_.size();
  if (o.points_.size() != n || o.weights_.size() != n || weights_.size() != n)
    return false;
  for (int i = 1; i <= n; ++i) {
    if (points_(i).n != o.points_(i).n || !eq(weights_(i), o.weights_(i)))
      return false;
    for (int d = 1; d <= points_(i).n; ++d)
      if (!eq(points_(i)(d), o.points_(i)(d)))
        return false;
  }
  return true;
}

// --- menu and printing ---

void ElmItgRules::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for ElmItgRules", "ElmItgRules", level, 'I');
  menu.addItem(level, "integration point type", "itg_pt_tp",
               "Quadrature points, Gauss or nodes (enum NumItgPoints)", "GAUSS_POINTS",
               "S/GAUSS_POINTS/NODAL_POINTS/");
  if (MenuField* item =
          menu.addItem(level, "relative quadrature order", "rel_quad_order",
                       "quadrature = standard from element type + relative order", "0", "I[-2:2]1"))
    item->readAsNumber();
}

void ElmItgRules::scan(MenuSystem& menu) {
  NumItgPoints type = pointType_;
  assignEnum(type, menu.get("integration point type"));
  setPointType(type);
  menu.getNumber("relative quadrature order", relativeOrder_);
  // The relative order was written straight into its field, without a setter, so the rebuild has
  // to be requested here.
  remake_ = true;
}

namespace {

// Gives for example "(2,2)", and "()" for an empty vector.
String indexForm(const Ptv0dint& v) {
  String s("(");
  for (int i = 1; i <= v.n; ++i)
    s += aform(i > 1 ? ",%d" : "%d", v(i));
  return s + ")";
}

} // namespace

void ElmItgRules::print(Os os, const VecSimple_Ptv_double& points,
                        const VecSimple_double& weights) const {
  os << "\nNo of space dimensions = " << pointDim_ << "\n";
  for (int i = 1; i <= points.size(); ++i) {
    os << aform("  Point no. %2d, coord:", i);
    for (int d = 1; d <= points(i).n; ++d)
      os << aform(" %8.4f", points(i)(d));
    // A point without a matching weight is printed with weight 0 rather than read past the end.
    os << "  weight: " << (i <= weights.size() ? weights(i) : 0.0) << "\n";
  }
  os << "\n";
  os->flush();
}

void ElmItgRules::print(Os os) const {
  // A named object, so it lives until the method returns and covers the nested print() as well.
  FormatFor<Os> ascii(os, ASCII);
  if (relativeOrders_.n > 0 && dirOrder_.n > 0)
    os << "\nElmItgRules: integration_points_type = " << getEnumValue(pointType_)
       << "\nrelative order = " << indexForm(relativeOrders_)
       << ", total order = " << indexForm(dirOrder_);
  print(os, points_, weights_);
}
