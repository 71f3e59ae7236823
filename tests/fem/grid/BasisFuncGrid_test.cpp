// The grid of basis-function nodes: isoparametric grids answered by the geometry grid, the
// numbering of nodes at side midpoints over two triangles, indicators of side nodes, the text
// form read back (with the node-to-dof table rebuilt) and the reader's refusals; nodes moved
// with a displacement field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/FieldsFE.h"
#include "fem/GridFETestUtil.h"
#include "fem/SimplexGridUtil.h"
#include "fem/grid/BasisFuncGrid.h"

using gridtest::twoTriangles;

namespace {

using qvtest::printed;

// The degrees of freedom with one unknown at every side midpoint of the two triangles.
void sideMidpoints(BasisFuncGrid& b) {
  b.setElmType(String("ElmT3gn3bn2D"));
}

} // namespace

TEST(BasisFuncGrid, BoxGridIsIsoparametric) {
  GridFE g = gridtest::boxGrid("d=2 [0,1]x[0,1] [1:4]x[1:3]");
  BasisFuncGrid b(g);
  b.setElmType(String("ElmB4n2D"));
  EXPECT_TRUE(b.isoparametric());
  EXPECT_TRUE(b.ok());
  EXPECT_EQ(b.getNoNodes(), g.getNoNodes());
  EXPECT_EQ(b.getTotalNoDof(), 12);
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(b.loc2glob(e, i), g.loc2glob(e, i));
  EXPECT_EQ(b.getBasisFuncNoInElm(3, 1, 1), 3);
  EXPECT_EQ(b.getCoor(6, 1), g.getCoor(6, 1));
  EXPECT_EQ(String(b.getInfo()), String("BasisFuncGrid"));
  EXPECT_EQ(b.cast2BasisFuncGrid(), &b);
}

TEST(BasisFuncGrid, TwoTrianglesSideMidpoints) {
  GridFE g = twoTriangles();
  BasisFuncGrid b(g);
  sideMidpoints(b);
  ASSERT_FALSE(b.isoparametric());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.getNoNodes(), 5);
  EXPECT_EQ(b.getTotalNoDof(), 5);
  EXPECT_EQ(b.getNoNodesInElm(1), 3);
  EXPECT_EQ(b.getNoBasisFuncInElm(2), 3);
  // The first element numbers its three nodes 1, 2, 3 in local order; the second shares the
  // diagonal's midpoint (0.5, 0.5) with it and numbers its two other nodes 4 and 5.
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(b.loc2glob(1, i), i);
  int shared = 0;
  std::set<int> second;
  for (int i = 1; i <= 3; ++i) {
    const int n = b.loc2glob(2, i);
    second.insert(n);
    if (n <= 3)
      shared = n;
  }
  EXPECT_EQ(second, (std::set<int>{shared, 4, 5}));
  ASSERT_GE(shared, 1);
  EXPECT_NEAR(b.getCoor(shared, 1), 0.5, 1e-14);
  EXPECT_NEAR(b.getCoor(shared, 2), 0.5, 1e-14);
  // Every node is the midpoint of a side of each element that has it.
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 3; ++i) {
      const int n = b.loc2glob(e, i);
      int nearVertices = 0;
      for (int a = 1; a <= 3; ++a)
        for (int c = a + 1; c <= 3; ++c) {
          const int p = g.loc2glob(e, a), q = g.loc2glob(e, c);
          const double mx = 0.5 * (g.getCoor(p, 1) + g.getCoor(q, 1));
          const double my = 0.5 * (g.getCoor(p, 2) + g.getCoor(q, 2));
          if (std::fabs(mx - b.getCoor(n, 1)) < 1e-14 && std::fabs(my - b.getCoor(n, 2)) < 1e-14)
            ++nearVertices;
        }
      EXPECT_EQ(nearVertices, 1) << "element " << e << " node " << i;
    }
  // The bottom side (both ends on indicator 2) puts indicator 2 on its midpoint only; the left
  // side x = 0 puts indicator 1 on its midpoint.
  for (int n = 1; n <= 5; ++n) {
    const double x = b.getCoor(n, 1), y = b.getCoor(n, 2);
    EXPECT_EQ(b.essBoNode(n, 2), y == 0.0) << n;
    EXPECT_EQ(b.essBoNode(n, 1), x == 0.0) << n;
  }
  EXPECT_EQ(b.getEssBoInds().getName(2), String("bottom"));
  EXPECT_EQ(b.getBasisFuncNode(2), 2);
}

TEST(BasisFuncGrid, TextFormReadBack) {
  GridFE g = twoTriangles();
  BasisFuncGrid b(g);
  sideMidpoints(b);
  const std::string text = printed(b);
  EXPECT_NE(text.find("BasisFuncGrid specific info:"), std::string::npos);
  EXPECT_NE(text.find("  Element type                    = ElmT3gn3bn2D\n"), std::string::npos);

  BasisFuncGrid r;
  r.scan(Is(String(text.c_str())));
  ASSERT_FALSE(r.isoparametric());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.notEqual(b));
  EXPECT_EQ(printed(r), text);
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(r.loc2glob(e, i), b.loc2glob(e, i));
  // The node-to-dof table comes back too (each call writes its trace line).
  qvtest::CaptureStdout out;
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(r.node2dof(n), b.node2dof(n));
  EXPECT_NE(out.text().find("Calling node2dof, from where?"), std::string::npos);
  r.grid().associated_bfg = nullptr;
}

TEST(BasisFuncGrid, PlainGridFileIsIsoparametric) {
  GridFE g = twoTriangles();
  BasisFuncGrid r;
  r.scan(Is(printed(g).c_str()));
  EXPECT_TRUE(r.isoparametric());
  EXPECT_EQ(r.grid().associated_bfg, &r);
  EXPECT_EQ(r.getNoNodes(), 4);
  EXPECT_EQ(r.loc2glob(2, 3), 3);
}

TEST(BasisFuncGrid, MovedNoteAndEquality) {
  GridFE g = twoTriangles();
  BasisFuncGrid b(g), c(g);
  sideMidpoints(b);
  sideMidpoints(c);
  EXPECT_FALSE(b.notEqual(c));
  BasisFuncGrid iso(g);
  EXPECT_TRUE(b.notEqual(iso));
  b.move(true);
  EXPECT_NE(printed(b).find("NOTE: THIS GRID HAS BEEN MOVED"), std::string::npos);
  b.move(false);
  EXPECT_EQ(printed(b).find("NOTE: THIS GRID HAS BEEN MOVED"), std::string::npos);
}

TEST(BasisFuncGrid, ReaderRefusesBrokenNumbering) {
  GridFE g = twoTriangles();
  BasisFuncGrid b(g);
  sideMidpoints(b);
  const std::string text = printed(b);
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      // a node of an element beyond the node count
      {"element= 1  nodes:   1", "element= 1  nodes:   9", "node 9 of element 1"},
      // two elements giving one node different degrees of freedom
      {"loc2glob:   3  4  5", "loc2glob:   4  4  5", "basis node 3 has degree of freedom 4"},
      // a count that does not fit the element type
      {"basis functions nodes in an element =  3", "basis functions nodes in an element =  4",
       "do not fit element"},
      // a node line without its number and coordinates
      {"  4  ( 5.00000e-01, 1.00000e+00)", "", "the node number is missing, found \"[0]\""},
      // a letter inside a coordinate or a node number: the number ends where its syntax ends
      {"  4  ( 5.00000e-01, 1.00000e+00)", "  4  ( 5.00000e-01, 1.0000Oe+00)",
       "number 2 of the coordinates of node 4 is \"1.0000Oe+00\", not a number"},
      {"  4  ( 5.00000e-01, 1.00000e+00)", "  4x  ( 5.00000e-01, 1.00000e+00)",
       "the node number is \"4x\", not a whole number"},
      // a node line is read whole: its brackets, the coordinates' count and separator, and the
      // indicator count end where they stand
      {"  4  ( 5.00000e-01, 1.00000e+00)", "  4  ( 5.00000e-01 1.00000e+00)",
       "expected ',' after number 1 of the coordinates of node 4, found \"1.00000e+00)"},
      {"  4  ( 5.00000e-01, 1.00000e+00)", "  4  ( 5.00000e-01, 1.00000e+00, 0)",
       "the coordinates of node 4 hold more than 2 numbers"},
      {"  4  ( 5.00000e-01, 1.00000e+00)", "  4  x( 5.00000e-01, 1.00000e+00)",
       "expected '(' to open the coordinates of node 4, found \"x("},
      {"  4  ( 5.00000e-01, 1.00000e+00)  [0]", "  4  ( 5.00000e-01, 1.00000e+00)  [0x]",
       "the number of indicators of node 4 is \"0x\", not a whole number"},
      {"  4  ( 5.00000e-01, 1.00000e+00)  [0]", "  4  ( 5.00000e-01, 1.00000e+00)  0]",
       "expected '[' before the number of indicators of node 4, found \"0]"},
      {"  4  ( 5.00000e-01, 1.00000e+00)  [0]", "  4  ( 5.00000e-01, 1.00000e+00)  [0 x]",
       "expected ']' after the number of indicators of node 4, found \"x]"},
  };
  for (const Case& c : cases) {
    std::string bad = text;
    const size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    bad.replace(at, c.from.size(), c.to);
    BasisFuncGrid r;
    ReportCapture cap;
    r.scan(Is(String(bad.c_str())));
    ASSERT_FALSE(cap.empty()) << c.message;
    EXPECT_NE(cap.reports().front().text.find(c.message), std::string::npos)
        << cap.reports().front().text;
    EXPECT_EQ(r.getTotalNoDof(), 0);
    r.grid().associated_bfg = nullptr;
  }
}

TEST(BasisFuncGrid, BasisTypeOnAnotherGeometryIsRefused) {
  // On a grid of quadrilaterals: triangle unknowns (another geometry), and tetrahedron unknowns,
  // whose four geometry nodes match the quadrilateral's count but live in three dimensions. The
  // grid stays isoparametric.
  struct Case {
    const char* type;
    const char* text;
  };
  for (const Case& c :
       {Case{"ElmT3gn3bn2D", "element ElmT3gn3bn2D has 3 geometry nodes, the grid's elements 4; "
                             "the type is not set"},
        Case{"ElmT4gn1bn3D", "element ElmT4gn1bn3D is an element of 3 space dimensions, the grid "
                             "has 2; the type is not set"},
        Case{"ElmT4gn4bn3D", "element ElmT4gn4bn3D is an element of 3 space dimensions, the grid "
                             "has 2; the type is not set"}}) {
    SCOPED_TRACE(c.type);
    GridFE g = gridtest::boxGrid("d=2 [0,1]x[0,1] [1:3]x[1:3]");
    BasisFuncGrid b(g);
    ReportCapture cap;
    b.setElmType(String(c.type));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "BasisFuncGrid::setElmType");
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_TRUE(b.isoparametric());
    EXPECT_EQ(b.getTotalNoDof(), 9);
  }
}

namespace {

// Displacements of the nodes: an affine one and one that is not.
Ptv0ddouble affine(const Ptv0ddouble& x) {
  return Ptv0ddouble(0.1 + 0.2 * x(1) - 0.1 * x(2), -0.05 + 0.1 * x(1) + 0.3 * x(2));
}
Ptv0ddouble curved(const Ptv0ddouble& x) {
  return Ptv0ddouble(0.1 * std::sin(3 * x(2)), 0.2 * x(1) * x(1));
}

} // namespace

// The grid and its basis-function grid moved by one nodal displacement field: the basis nodes
// land where a basis-function grid made anew over the moved grid has them, and an affine
// displacement moves each of them by its own value there; so does any displacement given at the
// basis nodes.
TEST(BasisFuncGrid, MovedWithTheGridByADisplacementField) {
  for (const char* type : {"ElmT3gn3bn2D", "ElmT3gn4bn2D"})
    for (auto displacement : {affine, curved}) {
      SCOPED_TRACE(type);
      GridFE g;
      simplextest::triangles(g, 3, 2, 0.25, 7);
      BasisFuncGrid b(g);
      b.setElmType(String(type));
      ASSERT_FALSE(b.isoparametric());
      FieldsFE u(g, "u");
      for (int n = 1; n <= g.getNoNodes(); ++n)
        for (int j = 1; j <= 2; ++j)
          u(j).values()(n) = displacement(g.getCoor(n))(j);
      const int nno = b.getNoNodes();
      std::vector<Ptv0ddouble> before;
      for (int n = 1; n <= nno; ++n)
        before.push_back(b.getCoor(n));
      g.move(u, 0.5);
      b.move(u, 0.5);
      BasisFuncGrid fresh(g);
      fresh.setElmType(String(type));
      ASSERT_EQ(fresh.getNoNodes(), nno);
      for (int n = 1; n <= nno; ++n)
        for (int j = 1; j <= 2; ++j) {
          EXPECT_NEAR(b.getCoor(n, j), fresh.getCoor(n, j), 1e-14) << "node " << n;
          if (displacement == affine) {
            EXPECT_NEAR(b.getCoor(n, j), before[n - 1](j) + 0.5 * affine(before[n - 1])(j), 1e-14);
          }
        }
      EXPECT_FALSE(b.moved());
    }
  // A displacement given at the basis nodes themselves moves each node by its own value.
  GridFE g;
  simplextest::triangles(g, 2, 2, 0.2, 3);
  BasisFuncGrid b(g);
  b.setElmType(String("ElmT3gn3bn2D"));
  FieldsFE u(b, 2, "u");
  std::vector<Ptv0ddouble> before;
  for (int n = 1; n <= b.getNoNodes(); ++n) {
    before.push_back(b.getCoor(n));
    for (int j = 1; j <= 2; ++j)
      u(j).values()(n) = curved(before.back())(j);
  }
  b.move(u, -2.0);
  for (int n = 1; n <= b.getNoNodes(); ++n)
    for (int j = 1; j <= 2; ++j)
      EXPECT_NEAR(b.getCoor(n, j), before[n - 1](j) - 2 * curved(before[n - 1])(j), 1e-14);
}

// Isoparametric grids have no coordinates of their own to move; stale coordinates, an empty
// displacement, one of another dimension and one on another grid are refused.
TEST(BasisFuncGrid, MovesThatAreRefused) {
  GridFE g = twoTriangles();
  FieldsFE u(g, "u");
  u.fill(1.0);
  BasisFuncGrid iso(g);
  iso.move(u, 2.0);
  EXPECT_EQ(iso.getCoor(3, 1), g.getCoor(3, 1));

  BasisFuncGrid b(g);
  sideMidpoints(b);
  const Ptv0ddouble first = b.getCoor(1);
  b.move(true);
  {
    ReportCapture cap;
    b.move(u, 1.0);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "BasisFuncGrid::move");
    EXPECT_EQ(cap.last().text.substr(0, 49), "move(bool) has been called, but the coordinates o");
  }
  b.move(false);
  FieldsFE empty;
  {
    ReportCapture cap;
    EXPECT_THROW(b.move(empty, 1.0), QvException);
    EXPECT_EQ(cap.reports()[0].text.substr(0, 34), "The vector field is completely emp");
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, "displacement is not ok");
  }
  FieldsFE three(g, 3, "w");
  {
    ReportCapture cap;
    EXPECT_THROW(b.move(three, 1.0), QvException);
    EXPECT_EQ(cap.last().text, "nsd=2, no fields=3 - inconsistency!");
  }
  GridFE other = twoTriangles();
  FieldsFE elsewhere(other, "v");
  {
    ReportCapture cap;
    b.move(elsewhere, 1.0);
    EXPECT_EQ(cap.last().text, "displacement component 1 is not a field on the geometry grid of "
                               "this BasisFuncGrid; nothing is moved");
  }
  EXPECT_EQ(b.getCoor(1), first);
}
