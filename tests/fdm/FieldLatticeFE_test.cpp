#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/ElmItgRules.h"
#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "gen/FieldFunc.h"

namespace {

Handle_GridLattice lattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

std::vector<int> nodesOf(const GridFE& grid, int e) {
  std::vector<int> n;
  for (int i = 1; i <= grid.getNoNodesInElm(e); ++i)
    n.push_back(grid.loc2glob(e, i));
  return n;
}

TEST(Lattice2FE, NonUniformLatticesBecomeBoxGridsNumberedLikeTheLattice) {
  Handle_GridLattice g2 = lattice("d=2 [0,1]x[0,2] [1:3]x[1:2] spacing=NONUNIFORM\n0 0.2 1;\n0 2;");
  GridFE grid;
  lattice2fe(*g2, grid);
  ASSERT_EQ(grid.getNoNodes(), 6);
  ASSERT_EQ(grid.getNoElms(), 2);
  EXPECT_EQ(grid.getElmType(1), "ElmB4n2D");
  EXPECT_EQ(nodesOf(grid, 1), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(nodesOf(grid, 2), (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(grid.getCoor(5), Ptv0ddouble(0.2, 2.0));
  EXPECT_FALSE(grid.hasUniformMesh());
  EXPECT_EQ(grid.getLattice(), nullptr);

  Handle_GridLattice g3 = lattice("d=3 [0,1]x[0,2]x[0,3] [1:2]x[1:3]x[1:4] "
                                  "spacing=NONUNIFORM\n0 1;\n0 0.5 2;\n0 1 2.5 3;");
  lattice2fe(*g3, grid);
  ASSERT_EQ(grid.getNoNodes(), 24);
  ASSERT_EQ(grid.getNoElms(), 6);
  EXPECT_EQ(grid.getElmType(6), "ElmB8n3D");
  EXPECT_EQ(nodesOf(grid, 6), (std::vector<int>{15, 16, 17, 18, 21, 22, 23, 24}));
  EXPECT_EQ(grid.getCoor(24), Ptv0ddouble(1.0, 2.0, 3.0));

  Handle_GridLattice g1 = lattice("d=1 [0,1] [1:3] spacing=NONUNIFORM 0 0.1 1;");
  lattice2fe(*g1, grid);
  ASSERT_EQ(grid.getNoElms(), 2);
  EXPECT_EQ(grid.getElmType(2), "ElmB2n1D");
  EXPECT_EQ(nodesOf(grid, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(nodesOf(grid, 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(grid.getCoor(2, 1), 0.1);
  EXPECT_EQ(grid.getCoor(3, 1), 1.0);
}

TEST(Lattice2FE, UniformLatticeGoesThroughTheGridAssignment) {
  Handle_GridLattice g = lattice("d=2 [0,1]x[0,1] [1:4]x[1:3]");
  GridFE grid;
  lattice2fe(*g, grid);
  EXPECT_EQ(grid.getNoNodes(), 12);
  EXPECT_EQ(grid.getNoElms(), 6);
  EXPECT_EQ(nodesOf(grid, 6), (std::vector<int>{7, 8, 11, 12}));
  EXPECT_TRUE(grid.hasUniformMesh());
}

// 1 + x + 2y + 3z + x * (last coordinate): multilinear in any dimension.
double multilinear(const Ptv0ddouble& x, double) {
  double v = 1 + x(1) * x(x.n);
  for (int i = 1; i <= x.n; ++i)
    v += i * x(i);
  return v;
}

// The connectivity examples, non-uniform, and uniform lattices of each dimension; fields on
// uniform lattices indexed from 1 come back from the finite-element side.
struct LatticeCase {
  const char* text;
  bool comesBack;
} const lattices[] = {
    {"d=2 [0,1]x[0,2] [1:3]x[1:2] spacing=NONUNIFORM\n0 0.2 1;\n0 2;", false},
    {"d=3 [0,1]x[0,2]x[0,3] [1:2]x[1:3]x[1:4] spacing=NONUNIFORM\n0 1;\n0 0.5 2;\n0 1 2.5 3;",
     false},
    {"d=1 [0,1] [1:3] spacing=NONUNIFORM 0 0.1 1;", false},
    {"d=1 [0,1] [1:5]", true},
    {"d=2 [0,1]x[0,1] [1:4]x[1:3]", true},
    {"d=3 [0,1]x[0,1]x[0,2] [1:3]x[1:2]x[1:3]", true},
    {"d=3 [-1,1]x[0,1]x[0,2] [0:2]x[1:3]x[-1:1]", false},
};

TEST(Lattice2FE, FieldsKeepTheirPointValuesAndComeBackFromUniformLattices) {
  for (int ghosts = 0; ghosts <= 1; ++ghosts)
    for (const LatticeCase& c : lattices) {
      SCOPED_TRACE(std::string(c.text) + (ghosts ? " with a ghost layer" : ""));
      Handle_GridLattice g = lattice(c.text);
      FieldLattice u(*g, ghosts, "u");
      u.fill(99.0); // ghost entries that must not be carried over
      u.fill(FieldFunc(multilinear), 0);
      FieldFE fe;
      lattice2fe(u, fe);
      const int n = g->getNoPoints();
      ASSERT_EQ(fe.getNoValues(), n);
      ASSERT_EQ(fe.grid().getNoElms(), g->getNoCells());
      EXPECT_EQ(fe.getFieldname(), "u");
      for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(fe.values()(i), u.valuePoint(i));
        EXPECT_NEAR(fe.values()(i), multilinear(fe.grid().getCoor(i), 0), 1e-13);
      }
      FieldLattice back;
      if (!c.comesBack) {
        back.redim(*g, "kept");
        ReportCapture rc;
        fe2fd(fe, back);
        ASSERT_EQ(rc.reports().size(), 1u);
        EXPECT_EQ(rc.last().kind, ReportCapture::ERROR);
        EXPECT_EQ(rc.last().location, "fe2fd");
        EXPECT_EQ(rc.last().text, "The FieldFE object is not defined on a lattice");
        EXPECT_EQ(back.getFieldname(), "kept");
        EXPECT_EQ(back.valuePoint(n), 0.0);
        continue;
      }
      fe2fd(fe, back);
      EXPECT_EQ(back.getFieldname(), "u");
      EXPECT_FALSE(back.ghostBoundary());
      ASSERT_EQ(back.getNoPoints(), n);
      EXPECT_FALSE(back.grid().notEqual(*g));
      for (int i = 1; i <= n; ++i)
        EXPECT_EQ(back.valuePoint(i), u.valuePoint(i));
      // The lattice field has its own copy of the values.
      fe.fill(-1.0);
      EXPECT_EQ(back.valuePoint(1), u.valuePoint(1));
    }
}

TEST(Lattice2FE, FieldWithoutGridIsRefused) {
  FieldLattice empty;
  FieldFE fe;
  ReportCapture rc;
  EXPECT_THROW(lattice2fe(empty, fe), QvException);
  EXPECT_EQ(rc.count(ReportCapture::FATAL), 1u);
  EXPECT_NE(rc.reports()[0].text.find("Handle-pointer is NULL!"), std::string::npos);
  FieldLattice target;
  EXPECT_THROW(fe2fd(fe, target), QvException);
}

// A lattice field inside the elements of another grid over the same domain: multilinear
// interpolation reproduces the multilinear function and its gradient at every integration
// point, as the nodal finite-element field converted from it does.
TEST(FieldLatticeAtElements, ValuesAndGradientsAtIntegrationPoints) {
  Handle_GridLattice g = lattice("d=2 [0,1]x[0,2] [1:4]x[1:3] spacing=NONUNIFORM\n0 0.2 0.7 "
                                 "1;\n0 0.5 2;");
  FieldLattice u(*g, "u");
  u.fill(FieldFunc(multilinear), 0);
  FieldFE converted;
  lattice2fe(u, converted);
  Handle_GridLattice other = lattice("d=2 [0,1]x[0,2] [1:6]x[1:4]");
  GridFE grid;
  lattice2fe(*other, grid);
  FiniteElement fe(grid, true);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 1));
  Ptv0ddouble d;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    fe.refill(e, *rules);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      const Ptv0ddouble x = fe.getGlobalEvalPt();
      EXPECT_NEAR(u.valueFEM(fe), multilinear(x, 0), 1e-12);
      u.derivativeFEM(d, fe);
      ASSERT_EQ(d.n, 2);
      EXPECT_NEAR(d(1), 1 + x(2), 1e-12);
      EXPECT_NEAR(d(2), 2 + x(1), 1e-12);
      // The same point in the converted field's own element.
      Ptv0ddouble y(x);
      EXPECT_NEAR(converted.valuePt(y), multilinear(x, 0), 1e-12);
    }
  }
  // Scaled: reported, then evaluated unscaled.
  fe.refill(1, *rules);
  fe.initNumItg();
  fe.update4nextItgPt();
  u.getFieldScale().setScale(3, 0);
  ReportCapture rc;
  EXPECT_NEAR(u.valueFEM(fe), multilinear(fe.getGlobalEvalPt(), 0), 1e-12);
  u.derivativeFEM(d, fe);
  ASSERT_EQ(rc.reports().size(), 2u);
  EXPECT_EQ(rc.reports()[0].location, "FieldLattice::valueFEM");
  EXPECT_EQ(rc.reports()[0].text, "This field \"u\" is scaled, and valueFEM is then incorrect.");
  EXPECT_EQ(rc.reports()[1].location, "FieldLattice::derivativeFEM");
  EXPECT_EQ(rc.reports()[1].text,
            "The field \"u\" is scaled, and derivativeFEM is then incorrect.");
}

} // namespace
