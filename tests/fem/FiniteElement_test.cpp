// The element evaluation context: the integration loop integrates 1 and the sum of the basis
// functions exactly over every element type of the catalogue on curved, sheared elements; loading
// rules, the table of point data, the linear-simplex shortcut, "-bfeopt" and the reports of a
// wrong calling order.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"
#include "fem/FiniteElement.h"
#include "fem/GridFETestUtil.h"
#include "fem/HandleElmDefs.h"

namespace {

// The measure of the reference element of a shape.
double referenceMeasure(const ElmDef& def) {
  const int nsd = def.getNoSpaceDim();
  if (def.getDomainShape() == BOX)
    return std::pow(2.0, nsd);
  if (def.getDomainShape() == TRIANGLE)
    return nsd == 2 ? 0.5 : 1.0 / 6.0;
  return 1.0; // the prism: a triangle of area 1/2 times [-1, 1]
}

// The grid of nel separate elements of one type: element e is the reference element under
// x = A_e F_e(xi) + c_e, F_e a curved map with det DF_e of mean 1 over the reference element
// (in the element's own space, so the element represents it exactly), A_e a general matrix.
// measure(e) gets the element's exact measure |det A_e| times the reference measure.
struct DistortedGrid {
  GridFE g;
  std::vector<double> measure;
};

void makeDistorted(DistortedGrid& out, const String& type, int nsd, int nel) {
  HandleElmDefs h;
  h.refill(type, nsd);
  const ElmDef& def = h.getRef();
  const int k = def.getNoGeomtFunc();
  const bool box = def.getDomainShape() == BOX;
  const bool prism = def.getDomainShape() != BOX && def.getDomainShape() != TRIANGLE;
  const int order = def.getOrder()(1);
  GridFE& g = out.g;
  g.redim(nsd, nel * k, nel, k, 0, k, true);
  out.measure.assign(static_cast<size_t>(nel) + 1, 0.0);
  for (int e = 1; e <= nel; ++e) {
    const double a = 0.1 + 0.05 * e, s = 0.3 - 0.1 * e;
    double A[3][3] = {{1.2 + 0.1 * e, 0.3, -0.2}, {0.1 * e, 0.9, 0.25}, {0.2, -0.15, 1.1}};
    double det = 0;
    if (nsd == 1)
      det = A[0][0];
    else if (nsd == 2)
      det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    else
      det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
            A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
            A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    out.measure[static_cast<size_t>(e)] = std::fabs(det) * referenceMeasure(def);
    for (int i = 1; i <= k; ++i) {
      const Ptv0ddouble xi = def.getLocalGeomtCoor(i);
      double F[3] = {xi(1), nsd > 1 ? xi(2) : 0, nsd > 2 ? xi(3) : 0};
      if (nsd == 1) {
        if (order >= 2)
          F[0] = xi(1) + a * (xi(1) * xi(1) - 1); // the ends stay, the middle moves
      } else if (box) {
        // det DF = 1 + a xi_2 (odd in xi_2) and a shear s xi_2^order of the first component.
        F[0] = xi(1) * (1 + a * xi(2)) + s * std::pow(xi(2), order);
        if (nsd == 3)
          F[1] = xi(2) + s * xi(3) * (order >= 2 ? xi(3) : 1);
      } else if (!prism) {
        // Simplices: a shear by a function of the later coordinates (det DF = 1), curved
        // for the quadratic ones.
        F[0] = xi(1) + s * (order >= 2 ? xi(2) * xi(2) : xi(2));
        if (nsd == 3)
          F[1] = xi(2) + s * (order >= 2 ? xi(3) * xi(3) : xi(3));
      } else {
        F[2] = xi(3) + s * xi(1); // det DF = 1
      }
      const int n = (e - 1) * k + i;
      for (int d = 0; d < nsd; ++d) {
        double x = 0.5 * e * (d + 1);
        for (int c = 0; c < nsd; ++c)
          x += A[d][c] * F[c];
        g.putCoor(x, n, d + 1);
      }
      g.putLoc2Glob(n, e, i);
    }
  }
  g.setElmType(type);
}

// Integrates 1 and the sum of the basis functions over every element of the grid.
void integrate(FiniteElement& fe, ElmItgRules& rules, int e, double& one, double& sumN) {
  fe.refill(e, rules);
  fe.initNumItg();
  one = sumN = 0;
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    const double w = fe.detJxW();
    one += w;
    for (int i = 1; i <= fe.getNoBasisFunc(); ++i)
      sumN += fe.N(i) * w;
  }
}

struct TypeCase {
  const char* name;
  int nsd;
  bool partitionOfUnity; // the basis functions sum to 1
};

} // namespace

TEST(FiniteElement, MeasureOfEveryElementType) {
  // Every type of the catalogue with an element of its own (the abstract ElmTensorProd has
  // none). The bubble and the side-vector bases do not sum to one.
  const std::set<std::string> notPartition = {"ElmT3gn4bn2D",  "ElmT4gn5bn3D",  "ElmT3gn3bn2Du",
                                              "ElmT3gn3bn2Dv", "ElmT3gn9bn2Du", "ElmT3gn9bn2Dv"};
  ElmDef_prm prm;
  std::vector<TypeCase> cases;
  for (int t = 1; t <= ElmDef_prm::noElementTypes(); ++t) {
    const std::string name = prm.elmTypeName(t);
    if (name == "ElmTensorProd")
      continue;
    const bool pu = !notPartition.count(name);
    if (name.rfind("ElmTensorProd", 0) == 0) {
      for (int nsd = 1; nsd <= 3; ++nsd)
        cases.push_back({prm.elmTypeName(t), nsd, pu});
    } else {
      HandleElmDefs h;
      h.refill(String(name.c_str()), 0);
      cases.push_back({prm.elmTypeName(t), h->getNoSpaceDim(), pu});
    }
  }
  ASSERT_GE(cases.size(), 40u);
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " nsd=" + std::to_string(c.nsd));
    // The higher tensor-product orders note once that they are not tested beyond three
    // points per direction; nothing else may be reported.
    ReportCapture cap;
    DistortedGrid dg;
    makeDistorted(dg, String(c.name), c.nsd, 3);
    // The tetrahedron rules stop at degree 3.
    const ElmDef& def = dg.g.elmDef(1);
    const int degree = def.getOrder()(1) + 1;
    const bool tet = def.getDomainShape() == TRIANGLE && c.nsd == 3;
    Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, tet && degree > 3 ? 3 - degree : 0));
    FiniteElement fe(dg.g, true);
    for (int e = 1; e <= 3; ++e) {
      double one = 0, sumN = 0;
      integrate(fe, *rules, e, one, sumN);
      const double m = dg.measure[static_cast<size_t>(e)];
      EXPECT_NEAR(one, m, 1e-12 * m) << "element " << e;
      if (c.partitionOfUnity) {
        EXPECT_NEAR(sumN, m, 1e-12 * m) << "element " << e;
      }
    }
    for (const ReportCapture::Report& r : cap.reports())
      EXPECT_TRUE(r.kind == ReportCapture::WARNING && r.location == "ElmDefs::Dbasis1D")
          << r.location << ": " << r.text;
  }
}
