/*
 * Evaluates the multilinear and quadratic polynomial bases and their derivatives at a point in up
 * to three dimensions, and creates a basis object from its class name. Both classes share one
 * evaluator on raw arrays; the vector and matrix entry points size their result first and then let
 * it fill the values. A single registry table serves the creation by name, the list of names and
 * the validation string.
 */
#include "fem/GlobalPolynSpace.h"

#include <vector>

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "la/Mat.h"
#include "la/Vec.h"

namespace {
using PolynRegistry = Registry<GlobalPolynSpace, int>;
const PolynRegistry& polynRegistry() {
  static const PolynRegistry table{PolynRegistry::lineOfDefault<MultiLinPolyn>("MultiLinPolyn"),
                                   PolynRegistry::lineOfDefault<QuadPolyn>("QuadPolyn")};
  return table;
}

// The products of distinct coordinates number 2^nsd, one per subset, and the squares add nsd more:
// 4 and 6 functions in 2-D, 8 and 11 in 3-D.
int dimension(bool squares, int nsd) {
  return (1 << nsd) + (squares ? nsd : 0);
}
} // namespace

GlobalPolynSpace::~GlobalPolynSpace() = default;

bool GlobalPolynSpace::values(const double* x, int nsd, double* v, double* d) const {
  if (nsd < 0 || nsd > 3)
    return false;
  // Each coordinate multiplies the multilinear functions of the earlier ones; its square
  // follows when the space is quadratic.
  int ml[8];
  // ml holds the places in v of the multilinear functions, because the squares are stored between
  // them and must not be multiplied further.
  int nml = 1, n = 1;
  ml[0] = 0;
  v[0] = 1.0;
  if (d)
    for (int k = 0; k < nsd; ++k)
      d[k] = 0.0;
  // With squares in 2-D, k = 0 gives 1, x, x^2 and ml = 0, 1; k = 1 then multiplies v[0] and v[1]
  // by y, which puts y and xy at places 3 and 4, and y^2 at 5.
  for (int k = 0; k < nsd; ++k) {
    // The count is frozen here since the loop appends to ml; a test against the growing nml would
    // not end.
    const int before = nml;
    for (int j = 0; j < before; ++j) {
      const int f = ml[j];
      v[n] = v[f] * x[k];
      // Product rule: x[k] varies along direction k only, so the second term is v[f] there and
      // zero elsewhere.
      if (d)
        for (int c = 0; c < nsd; ++c)
          d[n * nsd + c] = d[f * nsd + c] * x[k] + (c == k ? v[f] : 0.0);
      ml[nml++] = n++;
    }
    if (squares) {
      v[n] = x[k] * x[k];
      if (d)
        for (int c = 0; c < nsd; ++c)
          d[n * nsd + c] = c == k ? 2 * x[k] : 0.0;
      ++n;
    }
  }
  return true;
}

namespace {
void fillValues(const GlobalPolynSpace& s, bool squares, Vec_double& v, const Ptv0ddouble& x,
                const char* where) {
  const int nsd = x.n;
  if (nsd > 3) {
    errorFP(where, "Basis functions for R%d (>R3) are not yet implemented.", nsd);
    return;
  }
  v.redim(dimension(squares, nsd));
  s.values(x.data(), nsd, v.getPtr0(), nullptr);
}

void fillDerivatives(const GlobalPolynSpace& s, bool squares, Mat_double& d, const Ptv0ddouble& x,
                     const char* where) {
  const int nsd = x.n;
  if (nsd > 3) {
    errorFP(where, "Basis functions for R%d (>R3) are not yet implemented.", nsd);
    return;
  }
  const int n = dimension(squares, nsd);
  d.redim(n, nsd);
  d.fill(0.0);
  std::vector<double> v(n), dd(static_cast<size_t>(n * nsd));
  s.values(x.data(), nsd, v.data(), dd.data());
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= nsd; ++k)
      d(j, k) = dd[static_cast<size_t>((j - 1) * nsd + k - 1)];
}
} // namespace

void MultiLinPolyn::valuePt(Vec_double& v, const Ptv0ddouble& x) {
  fillValues(*this, false, v, x, "MultiLinPolyn::valuePt");
}

void MultiLinPolyn::derivativePt(Mat_double& d, const Vec_double&, const Ptv0ddouble& x) {
  fillDerivatives(*this, false, d, x, "MultiLinPolyn::valuePt");
}

void QuadPolyn::valuePt(Vec_double& v, const Ptv0ddouble& x) {
  fillValues(*this, true, v, x, "QuadPolyn::valuePt");
}

void QuadPolyn::derivativePt(Mat_double& d, const Vec_double&, const Ptv0ddouble& x) {
  fillDerivatives(*this, true, d, x, "QuadPolyn::valuePt");
}

int QuadPolyn::getDim(int nsd) {
  if (nsd < 1 || nsd > 3) {
    errorFP("QuadPolyn::getDim", "Basis functions in %d dimensions are not yet implemented.", nsd);
    return -1;
  }
  return dimension(true, nsd);
}

GlobalPolynSpace* createGlobalPolynSpace(const String& name) {
  if (const PolynRegistry::Line* l = polynRegistry().find(name.c_str()))
    return l->createEmpty();
  fatalerrorFP("createGlobalPolynSpace", "Classname \"%s\" is not in GlobalPolynSpace hierarchy",
               name.c_str());
  return nullptr;
}

const char* const* hierGlobalPolynSpace() {
  // The static vector keeps the array alive for the callers that hold the returned pointer.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n;
    for (int i = 1; i <= polynRegistry().size(); ++i)
      n.push_back(polynRegistry().at(i).name);
    n.push_back(nullptr);
    return n;
  }();
  return names.data();
}

String validGlobalPolynSpaces() {
  return polynRegistry().validation();
}
