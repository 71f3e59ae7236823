/*
 * Turns values at integration points into nodal values by fitting, at each node, a polynomial to
 * the points of the surrounding elements with weighted least squares. smoothFields makes or reuses
 * the table of supporting elements, gathers the points of a node once, and then gathers values and
 * calls fit for each component. The steps pass data through the members pts and vals, so both must
 * be filled for the same node before fit runs. fit sets radius, which weight reads, and solves the
 * normal equations with factorize and solve. These shared work arrays allow one fit at a time per
 * object.
 */
#include "fem/MovingLS.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/GridFE.h"
#include "fem/NeighborFE.h"
#include "la/Mat.h"
#include "la/Vec.h"

MovingLS::MovingLS()
    : basis(createGlobalPolynSpace(String("QuadPolyn"))), basis_name("QuadPolyn") {}

MovingLS::~MovingLS() = default;

void MovingLS::setBasisType(const String& name) {
  if (name == basis_name)
    return;
  GlobalPolynSpace* b = createGlobalPolynSpace(name);
  // When no space is created for the name, the current basis and its name both stay in force.
  if (!b)
    return;
  basis.rebind(b);
  basis_name = name;
}

// ------------------------------------------------------------------ support

void MovingLS::initSupport(GridFE& grid, const FieldsFEatItgPt& data) {
  GridFEInfo& info = grid.additionalInfo();
  info.initNeighbor(grid);
  const NeighborFE& nb = info.neighbors();
  const SparseDS& n2e = *nb.n2e();
  const SparseDS& e2e = *nb.e2e();
  const int nno = grid.getNoNodes(), nel = grid.getNoElms();
  // This is 2, 4 or 8 for one, two or three space dimensions.
  const int need = 1 << std::min(grid.getNoSpaceDim(), 3);
  const bool multilinear = basis_name == "MultiLinPolyn", quadratic = basis_name == "QuadPolyn";
  support_start.assign(static_cast<size_t>(nno) + 1, 0);
  support_elms.clear();
  // Storing the node number instead of a flag avoids clearing the array for each node; 0 matches
  // no node, as nodes start at 1.
  std::vector<int> seen(static_cast<size_t>(nel) + 1, 0); // the node that took the element last
  auto take = [&](int e, int n) {
    if (seen[static_cast<size_t>(e)] != n) {
      seen[static_cast<size_t>(e)] = n;
      support_elms.push_back(e);
    }
  };
  for (int n = 1; n <= nno; ++n) {
    const int lo = n2e.irow(n), hi = n2e.irow(n + 1);
    int points = 0;
    for (int k = lo; k < hi; ++k)
      points += data.hasValues() ? data.getNoItgPts(n2e.jcol(k)) : 0;
    // The multilinear basis counts integration points, the quadratic one counts elements. In two
    // dimensions under QuadPolyn, a node with 2 elements is enlarged since 2 < 4, while a node
    // with 4 elements is not.
    const bool enlarge = (multilinear && points < need) || (quadratic && hi - lo < need);
    for (int k = lo; k < hi; ++k) {
      const int e = n2e.jcol(k);
      take(e, n);
      // The neighbours of every direct element are added as well; take drops those the node
      // already has.
      if (enlarge)
        for (int j = e2e.irow(e); j < e2e.irow(e + 1); ++j)
          take(e2e.jcol(j), n);
    }
    support_start[static_cast<size_t>(n)] = static_cast<int>(support_elms.size());
  }
  support_grid = &grid;
  support_nel = nel;
}

bool MovingLS::supportFits(const GridFE& grid) const {
  // A table made for another grid is never reused, even when the node counts agree.
  return !support_start.empty() && support_grid == &grid &&
         static_cast<int>(support_start.size()) == grid.getNoNodes() + 1 &&
         support_nel == grid.getNoElms();
}

void MovingLS::ensureSupport(GridFE& grid, const FieldsFEatItgPt& data) {
  if (!supportFits(grid))
    initSupport(grid, data);
}

// Fills pts row by row with nsd coordinates per point and returns the number of points.
// Coordinates that a point does not have become 0.
int MovingLS::gatherPoints(const FieldsFEatItgPt& data, int n, int nsd) {
  int m = 0;
  for (int k = 1; k <= getNoSupportElms(n); ++k)
    m += data.getNoItgPts(getSupportElm(n, k));
  pts.resize(static_cast<size_t>(m * nsd));
  int row = 0;
  for (int k = 1; k <= getNoSupportElms(n); ++k) {
    const int e = getSupportElm(n, k);
    for (int i = 1; i <= data.getNoItgPts(e); ++i, ++row) {
      const Ptv0ddouble x = data.getItgPt(e, i);
      for (int d = 0; d < nsd; ++d)
        pts[static_cast<size_t>(row * nsd + d)] = d < x.n ? x(d + 1) : 0.0;
    }
  }
  return m;
}

// Walks elements and points in the same order as gatherPoints, so vals[i] belongs to row i of pts.
int MovingLS::gatherValues(const FieldsFEatItgPt& data, int n, int component) {
  vals.clear();
  for (int k = 1; k <= getNoSupportElms(n); ++k) {
    const int e = getSupportElm(n, k);
    for (int i = 1; i <= data.getNoItgPts(e); ++i)
      vals.push_back(data.value(e, i, component));
  }
  return static_cast<int>(vals.size());
}

// ------------------------------------------------------------------ smoothing

void MovingLS::smoothFields(FieldsFE& out, const FieldsFEatItgPt& data,
                            const VecSimple_int* components) {
  const char* where = "MovingLS::smoothFields";
  if (!data.hasValues() || !data.hasGrid()) {
    errorFP(where, "the values at the integration points are not computed");
    return;
  }
  const int nc = data.getNoFields();
  // Without a component list all stored components are smoothed, each into the output component of
  // the same number. With a list, output component h receives component (*components)(h).
  const int nh = components ? components->size() : nc;
  std::vector<int> comp(static_cast<size_t>(nh));
  for (int h = 1; h <= nh; ++h) {
    const int k = components ? (*components)(h) : h;
    comp[static_cast<size_t>(h - 1)] = k;
    // A bad component number is reported but does not stop the others; its output component is
    // left as it was.
    if (k > nc)
      errorFP(where,
              "components_to_be_smoothed(%d) is larger than the total number of \ncomponents in "
              "field (%d vs %d).\nCheck initialization in your solver!",
              h, k, nc);
    else if (k < 1)
      errorFP(where, "components_to_be_smoothed(%d)=%d is not a component number", h, k);
  }
  if (out.getNoFields() < nh) {
    errorFP(where, "the smoothed field has %d components, %d are to be smoothed", out.getNoFields(),
            nh);
    return;
  }
  GridFE& grid = const_cast<FieldsFEatItgPt&>(data).grid();
  // Every node of the values' grid gets a value: a component of another size is refused before
  // anything is written.
  for (int h = 1; h <= nh; ++h)
    if (out(h).getNoValues() != grid.getNoNodes()) {
      errorFP(where,
              "component %d of the smoothed field has %d nodal values, but the grid of the values "
              "at the integration points has %d nodes; nothing is smoothed",
              h, out(h).getNoValues(), grid.getNoNodes());
      return;
    }
  ensureSupport(grid, data);
  // The cap at 3 matches the fixed arrays x, d and radius used during the fit.
  const int nsd = std::min(grid.getNoPhysicalSpaceDim(), 3);
  double x[3] = {0, 0, 0};
  for (int n = 1; n <= grid.getNoNodes(); ++n) {
    for (int d = 0; d < nsd; ++d)
      x[d] = grid.getCoor(n, d + 1);
    // The points depend on the node alone, so they are gathered once and serve every component.
    const int m = gatherPoints(data, n, nsd);
    for (int h = 1; h <= nh; ++h) {
      const int k = comp[static_cast<size_t>(h - 1)];
      if (k < 1 || k > nc)
        continue; // reported above: nothing outside the stored components is read
      gatherValues(data, n, k);
      double u = 0;
      fit(m, nsd, x, u, nullptr);
      out(h).valueNode(n) = u;
    }
  }
}

// Fits one component at one node and also returns the gradient; an out-of-range component leaves u
// and grad unchanged.
void MovingLS::value(double& u, Ptv0ddouble& grad, const FieldsFEatItgPt& data, int component,
                     int node) {
  warningFP("MovingLS::value(NUMT&, ...)", "not yet tested");
  if (component < 1 || component > data.getNoFields()) {
    errorFP("MovingLS::value(NUMT&, ...)", "component %d is out of range (the values have %d)",
            component, data.getNoFields());
    return;
  }
  GridFE& grid = const_cast<FieldsFEatItgPt&>(data).grid();
  ensureSupport(grid, data);
  const int nsd = std::min(grid.getNoPhysicalSpaceDim(), 3);
  double x[3] = {0, 0, 0};
  for (int d = 0; d < nsd; ++d)
    x[d] = grid.getCoor(node, d + 1);
  const int m = gatherPoints(data, node, nsd);
  gatherValues(data, node, component);
  // The size is set before the address of the first entry is taken, so that fit writes nsd values
  // into the resized storage.
  grad.redim(nsd);
  fit(m, nsd, x, u, grad.n > 0 ? &grad(1) : nullptr);
}

void MovingLS::value(double& u, Ptv0ddouble& grad, const Vec_double& f, const Mat_double& P,
                     const Ptv0ddouble& x) {
  // Surplus values or surplus rows of points are ignored when the two counts differ.
  const int m = std::min(f.size(), P.getNoRows());
  const int nsd = std::min(x.n, 3);
  pts.resize(static_cast<size_t>(m * nsd));
  vals.resize(static_cast<size_t>(m));
  for (int i = 1; i <= m; ++i) {
    vals[static_cast<size_t>(i - 1)] = f(i);
    for (int d = 1; d <= nsd; ++d)
      pts[static_cast<size_t>((i - 1) * nsd + d - 1)] = d <= P.getNoColumns() ? P(i, d) : 0.0;
  }
  grad.redim(nsd);
  fit(m, nsd, x.data(), u, grad.n > 0 ? &grad(1) : nullptr);
}

// Distances are scaled by radius in each direction, so the weight is 1 at the node itself. With c
// = 1, d = (1, 2) and radius (2, 2), s is 0.25 + 1 = 1.25 and the weight about 0.287. A direction
// in which all points share the node's coordinate has radius 0 and is skipped, which avoids
// dividing by zero.
double MovingLS::weight(const double* d, int nsd) const {
  double s = 0;
  for (int k = 0; k < nsd; ++k)
    if (radius[k] > 0) {
      const double q = d[k] / radius[k];
      s += q * q;
    }
  return std::exp(-c * c * s);
}

// ------------------------------------------------------------------ the fit

void MovingLS::fit(int m, int nsd, const double* x, double& u, double* grad) {
  const int n = basis->getDim(nsd);
  // Too few points are reported, yet the fit is still tried; if the matrix proves singular, the
  // weighted mean below is the result.
  if (m < n)
    errorFP("MovingLS::value",
            "The number of supporting points (here %d) should be at least %d when using\n\"%s\" "
            "polynomial basis",
            m, n, basis_name.c_str());
  // Results are zeroed first, so the early return without points or basis functions leaves defined
  // values.
  u = 0;
  if (grad)
    for (int k = 0; k < nsd; ++k)
      grad[k] = 0;
  if (n <= 0 || m == 0)
    return;
  // radius becomes the largest distance from x in each direction; the negative start is replaced
  // by the first point, as m is at least 1 here.
  for (int k = 0; k < nsd; ++k) {
    radius[k] = -1e30;
    for (int i = 0; i < m; ++i)
      radius[k] = std::max(radius[k], std::fabs(pts[static_cast<size_t>(i * nsd + k)] - x[k]));
  }
  const size_t nn = static_cast<size_t>(n);
  A.assign(nn * nn, 0.0);
  rhs.assign(nn, 0.0);
  p.resize(nn);
  double w = 0, wsum = 0, wf = 0;
  double d[3] = {0, 0, 0};
  for (int i = 0; i < m; ++i) {
    // Coordinates are taken relative to x, which puts the node at the origin of the polynomial.
    // That is why its value and gradient can be read straight from coefficients at the end.
    for (int k = 0; k < nsd; ++k)
      d[k] = pts[static_cast<size_t>(i * nsd + k)] - x[k];
    basis->values(d, nsd, p.data(), nullptr);
    w = weight(d, nsd);
    const double fi = vals[static_cast<size_t>(i)];
    wsum += w;
    wf += w * fi;
    // Adds this point's share of the normal equations: w * p[j] * p[l] to the matrix and w * p[j]
    // * fi to the right-hand side.
    for (size_t j = 0; j < nn; ++j) {
      const double wp = w * p[j];
      for (size_t l = 0; l < nn; ++l)
        A[j * nn + l] += wp * p[l];
      rhs[j] += wp * fi;
    }
  }
  lu.assign(A.begin(), A.end()); // the factorization without pivoting works on a copy
  // The right-hand side is changed only by solve, after a successful factorization, so the
  // pivoting attempt still finds it intact.
  if (factorize(lu.data(), n, nullptr, nullptr)) {
    solve(lu.data(), n, nullptr, rhs.data());
  } else {
    if (verbose > 0)
      s_o << aform("  MovingLS: A(%dx%d) was not successfully factorized (weight=%g). Trying "
                   "pivoting.\n",
                   n, n, w);
    perm.resize(nn);
    scale.resize(nn);
    // This last attempt may overwrite A, because the next fit fills it again from zero.
    if (factorize(A.data(), n, perm.data(), scale.data())) {
      solve(A.data(), n, perm.data(), rhs.data());
    } else {
      if (verbose > 0)
        s_o << aform("  MovingLS: A(%dx%d) was not successfully factorized (weight=%g) even with "
                     "pivoting.\nMaybe the weight is to large?",
                     n, n, w);
      // No polynomial fits: the node gets the weighted mean of the values.
      u = wsum > 0 ? wf / wsum : 0.0;
      return;
    }
  }
  // After solve, rhs holds the coefficients, and the first one is the value at the node.
  u = rhs[0];
  if (grad) {
    // The coefficients of x, y and z, in both bases.
    grad[0] = n > 1 ? rhs[1] : 0.0;
    // The functions added by a further dimension follow those of the lower ones. If the basis has
    // 3 functions in one dimension and 6 in two, the y coefficient is rhs[3] and the z coefficient
    // rhs[6].
    if (nsd > 1)
      grad[1] = rhs[static_cast<size_t>(basis->getDim(1))];
    if (nsd > 2)
      grad[2] = rhs[static_cast<size_t>(basis->getDim(2))];
  }
}

// Factorizes the n x n row-wise matrix in place and returns false when it is numerically singular.
// A null perm means no pivoting, and scale is then not used.
bool MovingLS::factorize(double* lu, int n, int* perm, double* scale) {
  double size = 0;
  for (int i = 0; i < n * n; ++i)
    size = std::max(size, std::fabs(lu[i]));
  // The pivot limit follows the size of the matrix: a largest entry of 100 with n = 6 gives 6e-12.
  const double tiny = size * n * 1e-14;
  if (perm)
    for (int i = 0; i < n; ++i) {
      perm[i] = i;
      scale[i] = 0;
      for (int j = 0; j < n; ++j)
        scale[i] = std::max(scale[i], std::fabs(lu[i * n + j]));
      // A row of zeros makes the matrix singular, and its scale would be a divisor below.
      if (scale[i] == 0)
        return false;
    }
  for (int k = 0; k < n; ++k) {
    if (perm) {
      // Picks the row whose entry in column k is largest relative to the row's own largest entry.
      // Only the entries of perm are swapped; the rows themselves stay in place.
      int best = k;
      double big = -1;
      for (int i = k; i < n; ++i) {
        const double r = std::fabs(lu[perm[i] * n + k]) / scale[perm[i]];
        if (r > big)
          big = r, best = i;
      }
      std::swap(perm[k], perm[best]);
    }
    const int pk = perm ? perm[k] : k;
    const double pivot = lu[pk * n + k];
    if (!(std::fabs(pivot) > tiny)) // also a pivot that is not a number
      return false;
    for (int i = k + 1; i < n; ++i) {
      const int pi = perm ? perm[i] : i;
      const double f = lu[pi * n + k] / pivot;
      // The multiplier takes the place of the eliminated entry, where solve reads it as the lower
      // factor.
      lu[pi * n + k] = f;
      for (int j = k + 1; j < n; ++j)
        lu[pi * n + j] -= f * lu[pk * n + j];
    }
  }
  return true;
}

// Overwrites b with the solution; perm must be the one factorize filled, or null if it ran without
// pivoting. The fixed array y limits n to 16.
void MovingLS::solve(const double* lu, int n, const int* perm, double* b) {
  // Forward with the unit lower factor, back with the upper one, in the row order of perm.
  double y[16];
  for (int i = 0; i < n; ++i) {
    const int pi = perm ? perm[i] : i;
    double s = b[pi];
    for (int j = 0; j < i; ++j)
      s -= lu[pi * n + j] * y[j];
    y[i] = s;
  }
  // b is read in full by the forward pass, so it can now take the solution, stored in the order of
  // the unknowns and not of perm.
  for (int i = n - 1; i >= 0; --i) {
    const int pi = perm ? perm[i] : i;
    double s = y[i];
    for (int j = i + 1; j < n; ++j)
      s -= lu[pi * n + j] * b[j];
    b[i] = s / lu[pi * n + i];
  }
}
