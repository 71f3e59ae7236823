// The interpolation projection of a refined simplex hierarchy on quadratic elements: a quadratic
// function given at the nodes of a coarse level of six-node triangles (three-node intervals) is
// reproduced at every node of the level refined from it, uniformly and adaptively.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "fem/DegFreeFE.h"
#include "fem/SimplexGridUtil.h"
#include "la/MatSparse.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"
#include "multilevel/proj/ProjInterpSparseHier.h"

namespace {

double quadratic2(const GridFE& g, int n) {
  const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
  return x * x + x * y + y * y;
}

double quadratic1(const GridFE& g, int n) {
  const double x = g.getCoor(n, 1);
  return 1 + x - 2 * x * x;
}

// Every element of g marked (refineAll), or those with their first node left of x = 0.5.
MLGridFEAdT* everyElement(MLGridFEAdT& g) {
  return g.refineUniformly(3, false);
}
MLGridFEAdT* leftHalf(MLGridFEAdT& g) {
  VecSimple_int flags(g.getNoElms());
  for (int e = 1; e <= g.getNoElms(); ++e)
    flags(e) = g.getCoor(g.loc2glob(e, 1), 1) < 0.5 ? 1 : 0;
  return g.refine(flags, 3);
}
// Intervals: every one cut in two, or only the first cut in three.
MLGridFEAdT* halves(MLGridFEAdT& g) {
  VecSimple_int k(g.getNoElms());
  k = 1;
  return g.refine(k);
}
MLGridFEAdT* firstInThree(MLGridFEAdT& g) {
  VecSimple_int k(g.getNoElms());
  k = 0;
  k(1) = 2;
  return g.refine(k);
}

} // namespace

TEST(ProjHierQuadratic, QuadraticFunctionsReproducedAtEveryFineNode) {
  struct Case {
    const char* what;
    Handle_MLGridFEAdT (*coarse)();
    MLGridFEAdT* (*refine)(MLGridFEAdT&);
    double (*f)(const GridFE&, int);
    const char* type;
  };
  // Jittered linear triangles made quadratic; intervals of three nodes.
  auto triangles = []() {
    GridFE lin;
    simplextest::triangles(lin, 3, 3, 0.2);
    Handle_MLGridFEAdT l(new MLGridFEAdT(lin));
    return Handle_MLGridFEAdT(l->changeGridL2Q());
  };
  auto intervals = []() {
    GridFE g;
    simplexcheck::intervals(g, {0, 0.4, 1.5, 2}, true);
    return Handle_MLGridFEAdT(new MLGridFEAdT(g));
  };
  const Case cases[] = {
      {"triangles, uniformly", triangles, everyElement, quadratic2, "ElmT6n2D"},
      {"triangles, left half", triangles, leftHalf, quadratic2, "ElmT6n2D"},
      {"intervals, halves", intervals, halves, quadratic1, "ElmB3n1D"},
      {"intervals, the first in three", intervals, firstInThree, quadratic1, "ElmB3n1D"},
  };
  for (const Case& c : cases) {
    Handle_MLGridFEAdT coarse = c.coarse();
    ASSERT_EQ(coarse->getElmType(1), c.type) << c.what;
    Handle_MLGridFEAdT fine(c.refine(*coarse));
    ASSERT_TRUE(fine.ok()) << c.what;
    ASSERT_EQ(fine->getElmType(1), c.type) << c.what;
    ASSERT_GT(fine->getNoElms(), coarse->getNoElms()) << c.what;
    DegFreeFE dc(*coarse, 1), df(*fine, 1);
    ProjInterpSparseHier H("projection operator");
    ASSERT_TRUE(H.rebindDOF(dc, df)) << c.what;
    const int nc = coarse->getNoNodes(), nf = fine->getNoNodes();
    Vec_double u(nc), v(nf);
    for (int n = 1; n <= nc; ++n)
      u(n) = c.f(*coarse, n);
    H.sparse()->prod(u, v, NOT_TRANSPOSED, false);
    for (int n = 1; n <= nf; ++n)
      EXPECT_NEAR(v(n), c.f(*fine, n), 1e-12) << c.what << ", node " << n;
  }
}
