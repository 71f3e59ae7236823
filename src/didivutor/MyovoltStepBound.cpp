// The stability bound of the theta rule's explicit part: with theta below 1/2 the diffusion step
// of M dv/dt = -k K v is stable only for dt * k * lambda_max(M^-1 K) * (1 - 2 theta) <= 2. The
// largest eigenvalue is bounded by the largest of the finest grid's element pairs (Ke, Me),
// integrated as the assembly integrates them: a dt under the bound is stable, and on a uniform
// grid of boxes the bound is the grid's own eigenvalue. A step beyond it is checked again against
// the pairs of patches of elements (on triangles all split one way the elements' bound lies 28 %
// above the grid's eigenvalue, patches of 4 x 4 squares 2 %). A 1-D grid (the radius of a disc,
// where the segments next to the axis carry little mass at r = 0 and their pairs lie well above
// the grid's) is a banded pair whose largest eigenvalue is found within 1e-6 by counting.
#include "didivutor/MyovoltStepBound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "didivutor/Myovolt.h"
#include "didivutor/RunParameters.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "gen/TimePrm.h"

double largestEigenvalueOfPair(const double* K, const double* M, int n) {
  // M = L L^T; C = L^-1 K L^-T, whose eigenvalues are those of the pair; C's by cyclic Jacobi.
  std::vector<double> L(std::size_t(n) * n, 0.0), C(std::size_t(n) * n, 0.0);
  const auto at = [n](std::vector<double>& a, int i, int j) -> double& {
    return a[std::size_t(i) * n + j];
  };
  for (int j = 0; j < n; ++j) {
    double d = M[j * n + j];
    for (int k = 0; k < j; ++k)
      d -= at(L, j, k) * at(L, j, k);
    if (!(d > 0))
      return std::numeric_limits<double>::infinity();
    at(L, j, j) = std::sqrt(d);
    for (int i = j + 1; i < n; ++i) {
      double s = M[i * n + j];
      for (int k = 0; k < j; ++k)
        s -= at(L, i, k) * at(L, j, k);
      at(L, i, j) = s / at(L, j, j);
    }
  }
  // Y = L^-1 K (column by column), then C = L^-1 Y^T (Y^T = K L^-T).
  std::vector<double> Y(std::size_t(n) * n);
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) {
      double s = K[i * n + c];
      for (int k = 0; k < i; ++k)
        s -= at(L, i, k) * at(Y, k, c);
      at(Y, i, c) = s / at(L, i, i);
    }
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) {
      double s = at(Y, c, i);
      for (int k = 0; k < i; ++k)
        s -= at(L, i, k) * at(C, k, c);
      at(C, i, c) = s / at(L, i, i);
    }
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = 0, diag = 0;
    for (int i = 0; i < n; ++i) {
      diag += at(C, i, i) * at(C, i, i);
      for (int j = i + 1; j < n; ++j)
        off += at(C, i, j) * at(C, i, j);
    }
    if (!(off > 1e-30 * diag))
      break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = at(C, p, q);
        if (apq == 0)
          continue;
        const double tau = (at(C, q, q) - at(C, p, p)) / (2 * apq);
        const double t = (tau >= 0 ? 1 : -1) / (std::fabs(tau) + std::sqrt(1 + tau * tau));
        const double c = 1 / std::sqrt(1 + t * t), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = at(C, k, p), akq = at(C, k, q);
          at(C, k, p) = c * akp - s * akq;
          at(C, k, q) = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = at(C, p, k), aqk = at(C, q, k);
          at(C, p, k) = c * apk - s * aqk;
          at(C, q, k) = s * apk + c * aqk;
        }
      }
  }
  double largest = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i)
    largest = std::max(largest, at(C, i, i));
  return largest;
}

int eigenvaluesBelow(const BandMatrix& K, const BandMatrix& M, double sigma) {
  // L D L^T of A = K - sigma M, L unit lower of half bandwidth b: row j of U = D L^T is kept
  // for the b rows below it.
  const int n = K.n, b = K.b, w = b + 1;
  std::vector<double> U(std::size_t(n) * w, 0.0); // U(j, j + k) at j * w + k
  int below = 0;
  for (int j = 0; j < n; ++j) {
    // row j of A from its band, less the rows above (A(j, i) = sum_k L(j, k) U(k, i))
    double* u = &U[std::size_t(j) * w];
    for (int k = 0; k < w && j + k < n; ++k)
      u[k] = K.at[std::size_t(j) * w + k] - sigma * M.at[std::size_t(j) * w + k];
    for (int p = std::max(0, j - b); p < j; ++p) {
      const double* up = &U[std::size_t(p) * w];
      const double l = up[j - p] / up[0]; // L(j, p)
      for (int k = 0; k < w && j + k < n && j + k - p <= b; ++k)
        u[k] -= l * up[j + k - p];
    }
    // a zero pivot (sigma an eigenvalue of a leading block) counted as just below it
    if (u[0] == 0)
      u[0] = -std::numeric_limits<double>::min();
    below += u[0] < 0;
  }
  return below;
}

double largestEigenvalueOfBandPair(const BandMatrix& K, const BandMatrix& M, double above) {
  // Every eigenvalue is below hi, and not every one below lo (K is positive semidefinite).
  double lo = 0, hi = above * (1 + 1e-9);
  if (eigenvaluesBelow(K, M, hi) < K.n)
    return above; // (rounding: the given bound stands)
  while (hi - lo > 1e-7 * hi) {
    const double mid = (lo + hi) / 2;
    (eigenvaluesBelow(K, M, mid) < K.n ? lo : hi) = mid;
  }
  // (a margin for the rounding of the factorization)
  return std::min(above, hi * (1 + 1e-7));
}

double Myovolt::largestGridEigenvalueBound(int* singular) {
  if (grid->getNoSpaceDim() != 1)
    return largestElementEigenvalue(singular);
  // The nodes in the order of their coordinate, and the half bandwidth of the pair in it.
  const int nodes = grid->getNoNodes();
  std::vector<int> order(nodes), at(nodes + 1);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return grid->getCoor(a, 1) < grid->getCoor(b, 1); });
  for (int i = 0; i < nodes; ++i)
    at[order[i]] = i;
  int b = 0;
  for (int e = 1; e <= grid->getNoElms(); ++e)
    for (int i = 1; i <= grid->getNoNodesInElm(e); ++i)
      for (int j = 1; j <= grid->getNoNodesInElm(e); ++j)
        b = std::max(b, at[grid->loc2glob(e, j)] - at[grid->loc2glob(e, i)]);
  BandMatrix K(nodes, b), M(nodes, b);
  const double elements =
      largestElementEigenvalue(singular, [&](int e, const double* Ke, const double* Me, int n) {
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            const int r = at[grid->loc2glob(e, i + 1)], c = at[grid->loc2glob(e, j + 1)];
            if (r <= c) {
              K(r, c) += Ke[i * n + j];
              M(r, c) += Me[i * n + j];
            }
          }
      });
  if (!std::isfinite(elements))
    return elements;
  return largestEigenvalueOfBandPair(K, M, elements);
}

namespace {
// The pairs (K, M) of the latest few shapes seen, with their largest eigenvalue: a uniform grid
// repeats a few element (or patch) shapes, so that it costs about one pass of its assembly.
class RecentPairs {
public:
  double largest(const std::vector<double>& K, const std::vector<double>& M, int n) {
    for (const Shape& s : seen)
      if (same(s.K, K) && same(s.M, M))
        return s.lambda;
    const double lambda = largestEigenvalueOfPair(K.data(), M.data(), n);
    seen[next] = {K, M, lambda};
    next = (next + 1) % seen.size();
    return lambda;
  }

private:
  struct Shape {
    std::vector<double> K, M;
    double lambda = 0;
  };
  static bool same(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size())
      return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-12 * (std::fabs(a[i]) + std::fabs(b[i])))
        return false;
    return true;
  }
  std::array<Shape, 4> seen;
  std::size_t next = 0;
};
} // namespace

int Myovolt::integratePair(FiniteElement& fe, int e, std::vector<double>& K, std::vector<double>& M,
                           ElmItgRules* rules) {
  fe.refill(e, this, true, true);
  fe.setLocalEvalPts(rules ? *rules : itg_rules, true);
  const int n = fe.getNoBasisFunc(), nsd = fe.getNoSpaceDim();
  K.assign(std::size_t(n) * n, 0.0);
  M.assign(std::size_t(n) * n, 0.0);
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    const double w = integrationWeight(fe);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = 0;
        for (int d = 1; d <= nsd; ++d)
          s += fe.dN(i, d) * fe.dN(j, d);
        K[std::size_t(i - 1) * n + j - 1] += s * w;
        M[std::size_t(i - 1) * n + j - 1] += fe.N(i) * fe.N(j) * w;
      }
  }
  return n;
}

double Myovolt::largestElementEigenvalue(int* singular, const ElementPairs& visit) {
  RecentPairs recent;
  FiniteElement fe(*grid, true);
  fe.errorMsg4detJlt0(false);
  double largest = 0;
  if (singular)
    *singular = 0;
  std::vector<double> K, M;
  for (int e = 1; e <= grid->getNoElms(); ++e) {
    const int n = integratePair(fe, e, K, M);
    const double lambda = recent.largest(K, M, n);
    if (singular && *singular == 0 && std::isinf(lambda))
      *singular = e;
    if (visit)
      visit(e, K.data(), M.data(), n);
    largest = std::max(largest, lambda);
  }
  return largest;
}

double Myovolt::largestPatchEigenvalue() {
  // The patches: the elements whose centroid lies in one cell of a lattice from the grid's
  // lowest corner, its cells 4 (in 3-D 2) times the smallest extent of an element per direction
  // (on a grid of boxes split into triangles or tetrahedra, 4 x 4 or 2 x 2 x 2 boxes).
  const int nsd = grid->getNoSpaceDim(), elements = grid->getNoElms();
  const double inf = std::numeric_limits<double>::infinity();
  if (nsd < 1 || nsd > 3 || elements < 1)
    return inf;
  Ptv0ddouble lowest(nsd), highest(nsd);
  grid->getMinMaxCoord(lowest, highest);
  std::array<double, 3> cell = {inf, inf, inf};
  for (int e = 1; e <= elements; ++e)
    for (int d = 0; d < nsd; ++d) {
      double lo = inf, hi = -inf;
      for (int i = 1; i <= grid->getNoNodesInElm(e); ++i) {
        const double x = grid->getCoor(grid->loc2glob(e, i), d + 1);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
      cell[d] = std::min(cell[d], (nsd == 3 ? 2 : 4) * (hi - lo));
    }
  std::vector<std::array<long long, 3>> key(elements + 1, {0, 0, 0});
  for (int d = 0; d < nsd; ++d) {
    // (cells of no extent, or too many of them to number: no patches)
    if (!(cell[d] > 0) || !((highest(d + 1) - lowest(d + 1)) / cell[d] < 1e15))
      return inf;
    for (int e = 1; e <= elements; ++e) {
      const int nne = grid->getNoNodesInElm(e);
      double c = 0;
      for (int i = 1; i <= nne; ++i)
        c += grid->getCoor(grid->loc2glob(e, i), d + 1);
      key[e][d] = (long long)std::floor((c / nne - lowest(d + 1)) / cell[d]);
    }
  }
  std::vector<int> order(elements);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key[a] < key[b]; });

  RecentPairs recent;
  FiniteElement fe(*grid, true);
  fe.errorMsg4detJlt0(false);
  double largest = 0;
  std::vector<double> Ke, Me, K, M;
  std::vector<int> nodes;
  std::vector<std::array<long long, 3>> place;
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last < order.size() && key[order[last]] == key[order[first]])
      ++last;
    // The patch's nodes in the order of their place in its cell (so that equal patches give
    // equal matrices), each place rounded to 1e-9 of the cell.
    nodes.clear();
    for (std::size_t k = first; k < last; ++k)
      for (int i = 1; i <= grid->getNoNodesInElm(order[k]); ++i)
        nodes.push_back(grid->loc2glob(order[k], i));
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    const int m = int(nodes.size());
    place.assign(m, {0, 0, 0});
    for (int i = 0; i < m; ++i)
      for (int d = 0; d < nsd; ++d)
        place[i][d] = std::llround(
            ((grid->getCoor(nodes[i], d + 1) - lowest(d + 1)) / cell[d] - key[order[first]][d]) *
            1e9);
    std::vector<int> local(m);
    std::iota(local.begin(), local.end(), 0);
    std::sort(local.begin(), local.end(), [&place](int a, int b) { return place[a] < place[b]; });
    std::vector<int> at(m);
    for (int i = 0; i < m; ++i)
      at[local[i]] = i;
    const auto localOf = [&](int node) {
      return at[std::lower_bound(nodes.begin(), nodes.end(), node) - nodes.begin()];
    };
    // A patch of more than 64 nodes (elements of higher order, or a grid far from boxes) stands
    // as its elements: its dense problem would cost more than the bound is worth.
    const bool whole = m <= 64;
    if (whole) {
      K.assign(std::size_t(m) * m, 0.0);
      M.assign(std::size_t(m) * m, 0.0);
    }
    for (std::size_t k = first; k < last; ++k) {
      const int e = order[k];
      const int n = integratePair(fe, e, Ke, Me);
      if (!whole) {
        largest = std::max(largest, recent.largest(Ke, Me, n));
        continue;
      }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const std::size_t to = std::size_t(localOf(grid->loc2glob(e, i + 1))) * m +
                                 localOf(grid->loc2glob(e, j + 1));
          K[to] += Ke[std::size_t(i) * n + j];
          M[to] += Me[std::size_t(i) * n + j];
        }
    }
    if (whole)
      largest = std::max(largest, recent.largest(K, M, m));
    first = last;
  }
  return largest;
}

namespace {
// The longest step of the time parameters: the first of an interval, or with steps growing by a
// grading factor its last whole step.
double longestStep(const TimePrm& tp) {
  double longest = 0;
  for (int i = 1; i <= tp.getNoIntervals(); ++i) {
    const Interval_double span = tp.getInterval(i);
    const double dt = tp.getIntervalStep(i);
    const double g = i <= tp.getNoGradingFactors() ? tp.getGradingFactor(i) : 1.0;
    double smallest = 0;
    const double steps = runparameters::stepsToCover(span.upper - span.lower, dt, g, smallest);
    longest = std::max(longest, g > 1 ? dt * std::pow(g, std::max(std::ceil(steps) - 1, 0.0)) : dt);
  }
  return longest;
}
} // namespace

int Myovolt::elementWithoutMass(ElmItgRules* rules) {
  FiniteElement fe(*grid, true);
  fe.errorMsg4detJlt0(false);
  std::set<std::string> types;
  std::vector<double> K, M;
  for (int e = 1; e <= grid->getNoElms(); ++e) {
    if (!types.insert(grid->getElmType(e).c_str()).second)
      continue;
    const int n = integratePair(fe, e, K, M, rules);
    if (std::isinf(largestEigenvalueOfPair(K.data(), M.data(), n)))
      return e;
  }
  return 0;
}

int Myovolt::orderGivingMass() {
  const Ptv0dint orders = itg_rules.getRelativeOrder();
  for (int k = orders.n > 0 ? orders(1) + 1 : 1; k <= maxRelativeOrder; ++k) {
    ElmItgRules rules(itg_rules.getPointType(), k);
    if (elementWithoutMass(&rules) == 0)
      return k;
  }
  return 0;
}

void Myovolt::checkStepBound(const std::string& end) {
  stepBoundNote.clear();
  stepBoundCause.clear();
  if (!(diffusion > 0))
    return;
  // A 1-D grid is the radius of a disc: the weight of its integrals (integrationWeight) is the
  // coordinate, which must be positive, else the mass of an element is not positive definite.
  for (int e = 1; grid->getNoSpaceDim() == 1 && e <= grid->getNoElms(); ++e)
    for (int i = 1; i <= grid->getNoNodesInElm(e); ++i)
      if (const int node = grid->loc2glob(e, i); grid->getCoor(node, 1) < 0)
        fatalerrorFP("Myovolt::scan",
                     "the 1-D grid is refused: node %d of element %d lies at x=%g; a 1-D grid is "
                     "the radius of a disc, and the weight of the diffusion's integrals is the "
                     "coordinate x, which must be positive (the mass of an element reaching "
                     "below x=0 is not positive definite): place the grid in x >= 0; %s",
                     node, e, grid->getCoor(node, 1), end.c_str());
  int singular = 0;
  const double lambda = theta < 0.5 ? largestGridEigenvalueBound(&singular) : 0;
  if (!(theta < 0.5))
    singular = elementWithoutMass();
  if (singular > 0) {
    // A node without mass: the diffusion step does not carry the potential the cell model gave
    // it (its explicit part multiplies it without bound; its implicit part replaces it by its
    // neighbours'), and the cell model then meets potentials it cannot step. A rule of a higher
    // order that gives every element a positive definite mass is named (ElmT6n2D: one more).
    const int order = orderGivingMass();
    const String type = grid->getElmType(singular);
    const String remedy =
        order > 0 ? aform(", and these %s under a rule of a higher order: \"set relative "
                          "quadrature order = %d\" in \"sub ElmItgRules\" gives their mass "
                          "positive definite",
                          type.c_str(), order)
                  : String("");
    fatalerrorFP("Myovolt::scan",
                 "the elements %s of the finest grid are refused (theta=%g): the mass matrix of "
                 "element %d, integrated by the rule of the assembly, is not positive definite, "
                 "so the diffusion step does not carry the potential the cell model gives a node "
                 "(at any theta a run stops in the cell model, or runs at some time steps only); "
                 "Myovolt takes elements whose mass is positive definite: those of linear basis "
                 "functions and ElmB3n1D, ElmB9n2D, ElmB27n3D (ElmT3n2D on a grid refined once "
                 "more in place of ElmT6n2D)%s; %s",
                 type.c_str(), theta, singular, remedy.c_str(), end.c_str());
  }
  if (!(theta < 0.5))
    return;
  double bound = 2 / ((1 - 2 * theta) * diffusion * lambda);
  const double dt = longestStep(*timePrm);
  if (!(dt > bound))
    return;
  // A step beyond the elements' bound: the bound of the grid's patches, nearer the grid's own
  // where the elements' lies well above it (triangles all split one way), decides the warning.
  if (grid->getNoSpaceDim() > 1)
    bound = std::max(bound, 2 / ((1 - 2 * theta) * diffusion * largestPatchEigenvalue()));
  if (!(dt > bound))
    return;
  stepBoundNote = aform("after the warning that the time step dt=%g exceeds %.3g, the stability "
                        "bound of theta=%g on the finest grid",
                        dt, bound, theta)
                      .c_str();
  stepBoundCause =
      aform("the time step dt=%g exceeds %.3g, the bound under which the diffusion step of "
            "theta=%g is stable on the finest grid, and the potential grows from node to node "
            "beyond what the cell model can step: a step under the bound keeps it stable, or "
            "theta=0.5 or more, which has no bound; the cell model's integration stops",
            dt, bound, theta)
          .c_str();
  const std::string text =
      aform("the time step dt=%g exceeds %.3g, the bound under which the diffusion step of "
            "theta=%g is stable on the finest grid (level %d of %d, diffusion coefficient %g): "
            "beyond it the potential may oscillate from node to node and grow without bound; "
            "a step under the bound keeps it stable, or theta=0.5 or more, which has no bound",
            dt, bound, theta, noLevels, noLevels, diffusion)
          .c_str();
  if (!stepBoundsWarned.insert(text).second)
    return; // (the set-up of a realization made again)
  warningFP("Myovolt::scan", "%s", text.c_str());
  noteOnStandardError(text);
}
