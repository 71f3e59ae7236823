/*
 * Converts fields and grids from finite-difference lattices to finite elements with lattice2fe and
 * back with fe2fd, and checks the results node by node. A lattice is scanned from a short text, a
 * field on it is filled from one known function, and the converted values are compared with the
 * lattice values and with the function at the new grid's own coordinates. The table of lattices
 * drives both the scalar and the vector round trip, each with and without a ghost layer. Refused
 * conversions are caught with ReportCapture, and the target is then checked to be as it was. One
 * further test evaluates a lattice field at the integration points of an unrelated grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/FieldsLattice.h"
#include "fdm/GridLattice.h"
#include "fem/ElmItgRules.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "gen/FieldFunc.h"

namespace {

// The text fixes dimension, domain, index ranges and spacing, so index bases other than 1 come in
// here: [0:2] has three points, the first with index 0.
Handle_GridLattice lattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

// The nodes come in the element's local order, so comparing with a literal vector checks the local
// numbering as well as which nodes belong to the element.
std::vector<int> nodesOf(const GridFE& grid, int e) {
  std::vector<int> n;
  for (int i = 1; i <= grid.getNoNodesInElm(e); ++i)
    n.push_back(grid.loc2glob(e, i));
  return n;
}

// Nodes are numbered with the first direction running fastest. On 3 x 2 points node 4 lies above
// node 1, so element 1 has the nodes 1, 2 and, one row of three further on, 4, 5. Node 5 is column
// 2 of row 2, at (0.2, 2).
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
  // A grid from non-uniform spacing keeps no lattice, and this is why fe2fd has nothing to go back
  // to for such grids in the field tests below.
  EXPECT_EQ(grid.getLattice(), nullptr);

  Handle_GridLattice g3 = lattice("d=3 [0,1]x[0,2]x[0,3] [1:2]x[1:3]x[1:4] "
                                  "spacing=NONUNIFORM\n0 1;\n0 0.5 2;\n0 1 2.5 3;");
  // The same GridFE is used for all three conversions, so each must fully replace the grid of the
  // one before, also when the dimension changes.
  lattice2fe(*g3, grid);
  ASSERT_EQ(grid.getNoNodes(), 24);
  ASSERT_EQ(grid.getNoElms(), 6);
  EXPECT_EQ(grid.getElmType(6), "ElmB8n3D");
  // With 2 x 3 x 4 points, node (i,j,k) has the number i + 2(j-1) + 6(k-1). The last element
  // starts at (1,2,3), which is 1 + 2 + 12 = 15, and its upper face lies 6 further on, from 21.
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
  // Element 6 is the third cell of the second row. With four points a row its first corner is 3 +
  // 4 = 7, and the row above adds 4, giving 11 and 12.
  EXPECT_EQ(nodesOf(grid, 6), (std::vector<int>{7, 8, 11, 12}));
  EXPECT_TRUE(grid.hasUniformMesh());
}

// 1 + x + 2y + 3z + x * (last coordinate): multilinear in any dimension.
double multilinear(const Ptv0ddouble& x, double) {
  // x.n is the dimension of the point, so x(x.n) is its last coordinate. At (0.2, 2) the sum is 1
  // + 0.4 + 0.2 + 4 = 5.6.
  double v = 1 + x(1) * x(x.n);
  for (int i = 1; i <= x.n; ++i)
    v += i * x(i);
  return v;
}

// The connectivity examples, non-uniform, and uniform lattices of each dimension; fields on
// uniform lattices indexed from 1 come back from the finite-element side.
struct LatticeCase {
  // Also used as the trace text, so a failure names the lattice it happened on.
  const char* text;
  // True needs both uniform spacing and index ranges that all start at 1. The last lattice is
  // uniform but starts at 0 and -1 in two directions, so it does not come back.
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
      // This fill must follow the constant one: it sets the lattice points and leaves 99 in the
      // ghost layer, where a wrongly copied entry would show at once.
      u.fill(FieldFunc(multilinear), 0);
      FieldFE fe;
      lattice2fe(u, fe);
      const int n = g->getNoPoints();
      ASSERT_EQ(fe.getNoValues(), n);
      ASSERT_EQ(fe.grid().getNoElms(), g->getNoCells());
      EXPECT_EQ(fe.getFieldname(), "u");
      for (int i = 1; i <= n; ++i) {
        // The values are expected to be exactly equal, since conversion copies them. The
        // comparison with the function needs a tolerance because the grid's coordinates carry
        // rounding.
        EXPECT_EQ(fe.values()(i), u.valuePoint(i));
        EXPECT_NEAR(fe.values()(i), multilinear(fe.grid().getCoor(i), 0), 1e-13);
      }
      FieldLattice back;
      if (!c.comesBack) {
        // The target gets a name and zero values first, so that the checks after the refusal can
        // tell an untouched field from a partly converted one.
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
      // The finite-element field holds only the lattice points, so the field that comes back has
      // no ghost layer even when the source had one.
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

// A field without a grid is a fatal report, which throws, unlike the missing lattice above, which
// is reported as an error and returns. The count is checked before the second call adds its own
// report.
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
  // This grid has 5 x 3 elements over the same domain, and its lines differ from the lattice's, so
  // its integration points fall at varied places in the lattice cells.
  Handle_GridLattice other = lattice("d=2 [0,1]x[0,2] [1:6]x[1:4]");
  GridFE grid;
  lattice2fe(*other, grid);
  FiniteElement fe(grid, true);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 1));
  Ptv0ddouble d;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    // The order matters: refill selects the element and rule, initNumItg starts the points over,
    // and update4nextItgPt must move to a point before anything is evaluated there.
    fe.refill(e, *rules);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      const Ptv0ddouble x = fe.getGlobalEvalPt();
      EXPECT_NEAR(u.valueFEM(fe), multilinear(x, 0), 1e-12);
      u.derivativeFEM(d, fe);
      ASSERT_EQ(d.n, 2);
      // In two dimensions the function is 1 + xy + x + 2y, so its derivatives are 1 + y and 2 + x.
      EXPECT_NEAR(d(1), 1 + x(2), 1e-12);
      EXPECT_NEAR(d(2), 2 + x(1), 1e-12);
      // The same point in the converted field's own element.
      Ptv0ddouble y(x);
      EXPECT_NEAR(converted.valuePt(y), multilinear(x, 0), 1e-12);
    }
  }
  // Scaled: reported, then evaluated unscaled.
  fe.refill(1, *rules);
  // The loop above has used up its points, so the element is set up again to stand at a first
  // point.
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

// Component i of the vector fields: i times the multilinear function, plus i.
double componentValue(int i, const Ptv0ddouble& x) {
  // Must match the mult and add steps in vectorField: where the function is 5.6, component 2 is 2
  // * 5.6 + 2 = 13.2.
  return i * multilinear(x, 0) + i;
}

// A lattice vector field of n components named "<name>_<i>" with ghostLayers ghost layers, the
// ghost entries 99.
Handle_FieldsLattice vectorField(GridLattice& g, int n, int ghostLayers, const char* name) {
  Handle_FieldsLattice v(new FieldsLattice());
  // This makes n empty places; each component has to be attached before the field can be
  // converted.
  v->redim(n, name);
  for (int i = 1; i <= n; ++i) {
    Handle_FieldLattice c(new FieldLattice(g, ghostLayers, aform("%s_%d", name, i).c_str()));
    c->fill(99.0);
    c->fill(FieldFunc(multilinear), 0);
    // Scaling comes before the shift. The other way round, component 2 would be 2 * (f + 2)
    // instead of 2f + 2.
    c->mult(i);
    c->add(double(i));
    v->attach(c.getRef(), i);
  }
  return v;
}

// Vector fields on the lattices of every dimension become vector fields whose components share
// one grid and keep their values and names; from uniform lattices indexed from 1 they come
// back, components again on one lattice.
TEST(Lattice2FE, VectorFieldsKeepValuesAndNamesAndComeBack) {
  for (int ghosts = 0; ghosts <= 1; ++ghosts)
    for (const LatticeCase& c : lattices) {
      SCOPED_TRACE(std::string(c.text) + (ghosts ? " with a ghost layer" : ""));
      Handle_GridLattice g = lattice(c.text);
      const int nsd = g->getNoSpaceDim(), n = g->getNoPoints();
      Handle_FieldsLattice v = vectorField(*g, nsd, ghosts, "v");
      FieldsFE fe;
      lattice2fe(*v, fe);
      ASSERT_EQ(fe.getNoFields(), nsd);
      EXPECT_EQ(fe.getFieldname(), "v");
      for (int i = 1; i <= nsd; ++i) {
        EXPECT_EQ(fe(i).getFieldname(), aform("v_%d", i));
        // Addresses are compared, so the components must share one grid object and not merely have
        // equal grids.
        EXPECT_EQ(&fe(i).grid(), &fe(1).grid());
        ASSERT_EQ(fe(i).getNoValues(), n);
        for (int k = 1; k <= n; ++k) {
          EXPECT_EQ(fe(i).values()(k), (*v)(i).valuePoint(k));
          EXPECT_NEAR(fe(i).values()(k), componentValue(i, fe(i).grid().getCoor(k)), 1e-12);
        }
      }
      EXPECT_EQ(fe(1).grid().getNoElms(), g->getNoCells());
      if (!c.comesBack) {
        FieldsLattice kept(*g, "kept");
        ReportCapture rc;
        fe2fd(fe, kept);
        // One report is expected for the whole vector field, not one for each component.
        ASSERT_EQ(rc.reports().size(), 1u);
        EXPECT_EQ(rc.last().location, "fe2fd");
        EXPECT_EQ(rc.last().text, "The FieldFE object is not defined on a lattice");
        EXPECT_EQ(kept.getFieldname(), "kept");
        EXPECT_EQ(kept(1).getFieldname(), "kept_1");
        continue;
      }
      FieldsLattice back;
      fe2fd(fe, back);
      ASSERT_EQ(back.getNoFields(), nsd);
      EXPECT_EQ(back.getFieldname(), "v");
      for (int i = 1; i <= nsd; ++i) {
        EXPECT_EQ(back(i).getFieldname(), aform("v_%d", i));
        EXPECT_EQ(&back(i).grid(), &back(1).grid());
        EXPECT_FALSE(back(i).grid().notEqual(*g));
        EXPECT_FALSE(back(i).ghostBoundary());
        for (int k = 1; k <= n; ++k)
          EXPECT_EQ(back(i).valuePoint(k), (*v)(i).valuePoint(k));
      }
    }
}

// The assignment names the vector field after the lattice field and converts every component
// (also when their number is not the lattice's dimension); vector fields that cannot be
// converted are reported and the target is kept.
TEST(Lattice2FE, VectorAssignmentAndRefusals) {
  Handle_GridLattice g = lattice("d=3 [0,1]x[0,1]x[0,2] [1:3]x[1:2]x[1:3]");
  FieldsLattice flow(*g, "flow");
  for (int i = 1; i <= 3; ++i)
    flow(i).fill(double(i));
  FieldsFE fe;
  // The assignment adds "_fem" to the vector field's name, while lattice2fe keeps the name as it
  // is. The component names are the same either way.
  fe = flow;
  ASSERT_EQ(fe.getNoFields(), 3);
  EXPECT_EQ(fe.getFieldname(), "flow_fem");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(fe(i).getFieldname(), aform("flow_%d", i));
    EXPECT_EQ(&fe(i).grid(), &fe(1).grid());
    EXPECT_EQ(fe(i).values()(g->getNoPoints()), double(i));
  }
  Handle_FieldsLattice two = vectorField(*g, 2, 0, "w");
  // Reassigning shrinks the field from three components to two. This state, "w_fem" with two
  // components, is also what the refusals below must leave behind.
  fe = *two;
  ASSERT_EQ(fe.getNoFields(), 2);
  EXPECT_EQ(fe.getFieldname(), "w_fem");
  // Point 5 is (0.5, 1, 0), where the function is 1 + 0 + 0.5 + 2 = 3.5, so component 2 is 9.
  EXPECT_NEAR(fe(2).values()(5), componentValue(2, fe(2).grid().getCoor(5)), 1e-12);

  FieldsLattice holes;
  holes.redim(2, "holes");
  holes.attach(flow(1), 1);
  // Same domain as g, but two points in the first direction instead of three, so a component on it
  // cannot share the grid of component 1.
  Handle_GridLattice other = lattice("d=3 [0,1]x[0,1]x[0,2] [1:2]x[1:2]x[1:3]");
  FieldsLattice mixed(*g, 2, "mixed");
  Handle_FieldLattice elsewhere(new FieldLattice(*other, "elsewhere"));
  mixed.attach(elsewhere.getRef(), 2);
  struct Case {
    const FieldsLattice* src;
    const char* text;
  } const cases[] = {{&holes, "Component 2 of the vector field is missing"},
                     {&mixed, "Component 2 is not on the lattice of component 1"},
                     {new FieldsLattice(), "The vector field has no components"}};
  for (const Case& c : cases) {
    ReportCapture rc;
    // Both ways in are tried, the assignment and the function. Each must give one report, hence
    // the two expected below.
    fe = *c.src;
    lattice2fe(*c.src, fe);
    ASSERT_EQ(rc.reports().size(), 2u);
    EXPECT_EQ(rc.last().location, "lattice2fe");
    EXPECT_EQ(rc.last().text, c.text);
    EXPECT_EQ(fe.getFieldname(), "w_fem");
    EXPECT_EQ(fe.getNoFields(), 2);
  }
  // The table holds plain pointers, and only the third object was made with new; the other two are
  // locals.
  delete cases[2].src;
}

} // namespace
