// Helpers of the element tests: every element class with a maker, random local points inside
// its reference domain, and node coordinates of a slightly distorted physical element.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/ElmB8n2D.h"
#include "fem/ElmDef.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmT4n3D.h"
#include "fem/ElmTensorProd.h"

namespace elmtest {

struct ElementCase {
  std::string name;
  std::function<ElmDef*()> make;
  bool secondDerivatives; // d2LocBasisFunc is available
};

inline std::vector<ElementCase> allElements() {
  return {
      {"ElmB2n1D", [] { return new ElmB2n1D; }, true},
      {"ElmB3n1D", [] { return new ElmB3n1D; }, true},
      {"ElmB4n2D", [] { return new ElmB4n2D; }, true},
      {"ElmB9n2D", [] { return new ElmB9n2D; }, true},
      {"ElmB8n3D", [] { return new ElmB8n3D; }, true},
      {"ElmB27n3D", [] { return new ElmB27n3D; }, true},
      {"ElmTensorProd1/1", [] { return new ElmTensorProd(1, 1); }, true},
      {"ElmTensorProd1/4", [] { return new ElmTensorProd(1, 4); }, false},
      {"ElmTensorProd2/3", [] { return new ElmTensorProd(2, 3); }, false},
      {"ElmTensorProd2/5", [] { return new ElmTensorProd(2, 5); }, false},
      {"ElmTensorProd3/2", [] { return new ElmTensorProd(3, 2); }, true},
      {"ElmTensorProd3/3", [] { return new ElmTensorProd(3, 3); }, false},
      {"ElmB8n2D", [] { return new ElmB8n2D; }, true},
      {"ElmB20n3D", [] { return new ElmB20n3D; }, false},
      {"ElmBT6n3D", [] { return new ElmBT6n3D; }, true},
      {"ElmT3n2D", [] { return new ElmT3n2D; }, true},
      {"ElmT6n2D", [] { return new ElmT6n2D; }, true},
      {"ElmT4n3D", [] { return new ElmT4n3D; }, true},
      {"ElmT10n3D", [] { return new ElmT10n3D; }, true},
  };
}

// A random point strictly inside the element's reference domain.
inline Ptv0ddouble randomLocalPoint(const ElmDef& e, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-0.95, 0.95), v(0.02, 0.95);
  const int nsd = e.getNoSpaceDim();
  Ptv0ddouble xi(nsd);
  if (e.getDomainShape() == BOX) {
    for (int d = 1; d <= nsd; ++d)
      xi(d) = u(rng);
  } else {
    const int simplexDims = e.getDomainShape() == PRISM ? 2 : nsd;
    double sum;
    do {
      sum = 0;
      for (int d = 1; d <= simplexDims; ++d)
        sum += (xi(d) = v(rng));
    } while (sum > 0.97);
    if (e.getDomainShape() == PRISM)
      xi(3) = u(rng);
  }
  return xi;
}

// Node coordinates of a physical element: an affine image of the reference nodes (a fixed,
// well-conditioned matrix and shift) with every node moved by up to `wobble`.
inline Mat_double physicalNodes(const ElmDef& e, double wobble, std::mt19937& rng) {
  const double A[3][3] = {{1.3, 0.2, -0.1}, {-0.3, 0.9, 0.2}, {0.1, 0.25, 1.1}};
  const double b[3] = {2.0, -1.0, 0.5};
  std::uniform_real_distribution<double> w(-wobble, wobble);
  const int nsd = e.getNoSpaceDim(), n = e.getNoGeomtFunc();
  Mat_double coor(n, nsd);
  for (int i = 1; i <= n; ++i) {
    const Ptv0ddouble xi = e.getLocalGeomtCoor(i);
    for (int r = 1; r <= nsd; ++r) {
      double x = b[r - 1] + w(rng);
      for (int c = 1; c <= nsd; ++c)
        x += A[r - 1][c - 1] * xi(c);
      coor(i, r) = x;
    }
  }
  return coor;
}

// The one report the tensor-product elements of order 3 to 5 give (once per run) when their
// derivatives are first evaluated; any other report fails the test.
inline void expectOnlyDerivativeNote(const ReportCapture& cap) {
  int notes = 0;
  for (const auto& r : cap.reports()) {
    if (r.kind == ReportCapture::WARNING && r.location == "ElmDefs::Dbasis1D")
      ++notes;
    else
      ADD_FAILURE() << r.location << ": " << r.text;
  }
  EXPECT_LE(notes, 1);
}

// p moved by h along local direction d (difference quotients of the basis functions).
inline Ptv0ddouble shifted(const Ptv0ddouble& p, int d, double h) {
  Ptv0ddouble q = p;
  q(d) += h;
  return q;
}

} // namespace elmtest
