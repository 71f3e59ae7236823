// The finite-element grid: sizing and filling, element types, materials, indicators, checks,
// copies and comparison.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/initQuvera.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "fem/GridFETestUtil.h"
#include "gen/GridScatPt.h"

using gridtest::twoTriangles;

TEST(GridFE, RedimCreatesIndicatorsAndZeroes) {
  GridFE g;
  EXPECT_EQ(g.getNoBoInds(), 0);
  g.redim(2, 4, 1, 4, 3, 4, true);
  EXPECT_EQ(g.getNoBoInds(), 3);
  // Until a type is set, elements carry this default name; with the later revision it is empty
  // instead, as the LaterRevision test shows.
  EXPECT_EQ(g.getElmType(1), String("ElmTensorProd"));
  EXPECT_TRUE(g.allElmsOfSameType());
  EXPECT_EQ(g.getMaterialType(1), 1);
  EXPECT_EQ(g.getBoIndName(2), String("boind2"));
  g.putCoor(3.0, 2, 1);
  g.putLoc2Glob(4, 1, 2);
  {
    ReportCapture cap;
    // Equal sizes do not make the call a no-op: the coordinate and the connectivity entry stored
    // above are back at zero afterwards.
    g.redim(2, 4, 1, 4, 3, 4, true); // same sizes on an intact grid: nothing reported
    EXPECT_TRUE(cap.empty());
  }
  EXPECT_EQ(g.getCoor(2, 1), 0.0);
  EXPECT_EQ(g.loc2glob(1, 2), 0);
  // The nodes become (1,0), (0,0), (1,1) and (0,1), the order that puts x = 1 first in each row.
  // With four distinct corners, a full connectivity and a matching four-node type, ok() has
  // nothing left to report.
  for (int n = 1; n <= 4; ++n) {
    g.putCoor(n % 2, n, 1);
    g.putCoor(n > 2 ? 1 : 0, n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmB4n2D"));
  ReportCapture cap;
  EXPECT_TRUE(g.ok());
  EXPECT_TRUE(cap.empty());
}

TEST(GridFE, OkReportsWhatIsMissing) {
  ReportCapture cap;
  GridFE g;
  g.ok();
  // At least two, since only the first two messages and their order are fixed here.
  ASSERT_GE(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "Empty grid");
  EXPECT_EQ(cap.reports()[1].text, "no allocated memory, call the redim function!");
  cap.clear();
  GridFE h;
  // The grid has room for four nodes per element while the type set next takes three, and that is
  // the single inconsistency reported.
  h.redim(2, 4, 1, 4, 0, 4, true);
  h.setElmType(String("ElmT3n2D"));
  h.ok();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GridFE::ok");
  EXPECT_EQ(cap.last().text, "element type [ElmT3n2D] inconsistent with nne=4");
}

TEST(GridFE, ElementTypePerElement) {
  GridFE g;
  g.redim(2, 6, 2, 4, 0, 4, true);
  g.setElmType(String("ElmB4n2D"));
  // Setting one element apart from the rest moves the grid from a common type to a type per
  // element, and several calls below behave differently after that.
  g.setElmType(2, String("ElmT3n2D"));
  EXPECT_EQ(g.getElmType(1), String("ElmB4n2D"));
  EXPECT_EQ(g.getElmType(2), String("ElmT3n2D"));
  EXPECT_EQ(g.getNoNodesInElm(1), 4);
  EXPECT_FALSE(g.allElmsOfSameType());
  // The node count of an element can be changed only while types are held per element; on the
  // one-type grid at the end of this test the same call is refused.
  g.setNoNodesInElm(2, 3);
  EXPECT_EQ(g.getNoNodesInElm(2), 3);
  // The form with two names replaces the first type by the second wherever it occurs, so element 2
  // changes and element 1, of another type, does not.
  g.setElmType(String("ElmT3n2D"), String("ElmT6n2D"));
  EXPECT_EQ(g.getElmType(2), String("ElmT6n2D"));
  EXPECT_EQ(g.getElmType(1), String("ElmB4n2D"));
  ReportCapture cap;
  // A single common name is reported once the types are held per element.
  g.setElmType(String("ElmB4n2D"));
  EXPECT_EQ(cap.last().location, "GridFE::setElmType(const String& name)");
  GridFE one;
  one.redim(2, 4, 1, 4, 0, 4, true);
  one.setElmType(String("ElmB9n2D"), String("ElmB4n2D"));
  EXPECT_EQ(cap.last().text, "No element type ElmB9n2D in present grid");
  one.setNoNodesInElm(1, 3);
  EXPECT_EQ(cap.last().location, "GridFE::setNNE");
  EXPECT_EQ(cap.last().text, "Number of nodes is fixed at 4");
}

TEST(GridFE, MaterialsStartPerElementAtTheFirstOtherThanOne) {
  GridFE g = twoTriangles();
  // Material 1 is what each element has by default, so storing it keeps the single common
  // material.
  g.setMaterialType(1, 1);
  EXPECT_TRUE(g.oneMaterialType());
  // The first other number forces storage per element, and element 1 must come out of that change
  // still holding 1.
  g.setMaterialType(2, 2);
  EXPECT_FALSE(g.oneMaterialType());
  EXPECT_EQ(g.getMaterialType(1), 1);
  EXPECT_EQ(g.getMaterialType(2), 2);
  EXPECT_EQ(g.getNoMaterials(), 2);
}

TEST(GridFE, PhysicalSpaceKeepsCoordinatesAndDropsLattice) {
  GridLattice L(2);
  L.scan(Is("d=2 [0,1]x[0,2] [1:3]x[1:3]"));
  GridFE g;
  g = L;
  // Without a lattice at this point, the null pointer expected at the end would prove nothing.
  ASSERT_TRUE(g.getLattice() != nullptr);
  // Going from two to three space dimensions keeps the stored coordinates of node 5, (0.5,1), and
  // gives it 0 in the new direction.
  g.setNoPhysicalSpaceDim(3);
  EXPECT_EQ(g.getNoPhysicalSpaceDim(), 3);
  EXPECT_EQ(g.getCoor(5, 1), 0.5);
  EXPECT_EQ(g.getCoor(5, 2), 1.0);
  EXPECT_EQ(g.getCoor(5, 3), 0.0);
  EXPECT_TRUE(g.getLattice() == nullptr);
}

TEST(GridFE, CopyAndComparison) {
  GridFE a = twoTriangles();
  GridFE b(a);
  EXPECT_EQ(b.getNoNodes(), 4);
  EXPECT_EQ(b.getBoIndName(1), String("left"));
  EXPECT_TRUE(b.boNode(1, 1));
  EXPECT_FALSE(a.notEqual(b, 3, true));
  // A difference of 1e-9 stays within the comparison tolerance, so the grids still count as equal;
  // 0.75 in place of 1 does not.
  b.putCoor(b.getCoor(2, 1) + 1e-9, 2, 1);
  EXPECT_FALSE(a.notEqual(b, 3, true));
  b.putCoor(0.75, 2, 1);
  ReportCapture cap;
  EXPECT_TRUE(a.notEqual(b, 3, false));
  // The message names the node that differs and prints its coordinates in both grids.
  EXPECT_EQ(cap.last().text, "The two grids are different. One has node no.2 coord.(1,0), the "
                             "other has coord.(0.75,0)");
  EXPECT_TRUE(a.notEqual(b, 1, false));
  EXPECT_FALSE(a.notEqual(a, 1, false));
}

TEST(GridFE, IndicatorsAndBoxCommands) {
  GridFE g = twoTriangles();
  EXPECT_TRUE(g.boNode(1));
  // Node 4 is the corner (1,1), which lies on neither x = 0 nor y = 0 and so has no indicator.
  EXPECT_FALSE(g.boNode(4));
  EXPECT_TRUE(g.boInd(2));
  // Asking for an indicator beyond the two defined gives false, whereas marking with one throws,
  // as the end of this test shows.
  EXPECT_FALSE(g.boInd(7));
  EXPECT_TRUE(g.boNodesInElm(1, 1));
  // Indicator 2 in the box x = 0: without B every node there, with B only marked ones.
  g.clearBoInd(3, 1);
  g.clearBoInd(1, 2);
  g.clearBoInd(2, 2);
  g.addBoIndNodes(Is("n=1 b2=B[0,0]x[0,1]"), true);
  EXPECT_TRUE(g.boNode(1, 2));
  EXPECT_FALSE(g.boNode(3, 2));
  // Without B both nodes at x = 0 are marked, and node 2 at x = 1 stays outside the box.
  g.addBoIndNodes(Is("n=1 b2=[0,0]x[0,1]"), true);
  EXPECT_TRUE(g.boNode(3, 2));
  EXPECT_FALSE(g.boNode(2, 2));
  // With false the same text takes the indicator away from the nodes in the box.
  g.addBoIndNodes(Is("n=1 b2=[0,0]x[0,1]"), false);
  EXPECT_FALSE(g.boNode(3, 2));
  ReportCapture cap;
  // A text refused in its second term marks nothing, not even by its first.
  g.addBoIndNodes(Is("n=2 b2=[0,0]x[0,1] b1=[0,1]x[0,1O]"), true);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_FALSE(g.boNode(3, 2));
  cap.clear();
  EXPECT_THROW(g.addBoIndNodes(Is("n=1 b5=[0,0]x[0,1]"), true), QvException);
  EXPECT_EQ(cap.last().text, "term 1: boundary indicator 5 is wrong (not in [1,2])");
}

TEST(GridFE, MaterialsByRegion) {
  GridFE g = twoTriangles();
  // Element 1 (1,2,4) has its centroid below the diagonal, element 2 (1,4,3) above it.
  g.addMaterial(Is("m=3 [0.5,1]x[0,0.5]"));
  EXPECT_EQ(g.getMaterialType(1), 3);
  EXPECT_EQ(g.getMaterialType(2), 1);
  MatSimple_double tri(4, 2);
  // The polygon is closed by repeating its first point. Its slanted edge has x = 0.6 at y = 2/3,
  // so the centroid of element 2 at x = 1/3 is inside. Node (1,1) of that element is not, which
  // shows that the centroid decides.
  const double p[4][2] = {{0, 0}, {0, 1}, {0.9, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j)
      tri(i + 1, j + 1) = p[i][j];
  // The return value is the number of elements that received the material.
  EXPECT_EQ(g.addMaterial(4, tri), 1);
  EXPECT_EQ(g.getMaterialType(2), 4);
}

TEST(GridFE, InsidePolygon) {
  MatSimple_double sq(5, 2);
  const double p[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j)
      sq(i + 1, j + 1) = p[i][j];
  auto at = [](double x, double y) {
    Ptv0ddouble q(2);
    q(1) = x;
    q(2) = y;
    return q;
  };
  // The result has three values: 1 inside, 2 on the boundary and 0 outside. A caller testing only
  // for nonzero therefore includes the boundary.
  EXPECT_EQ(GridFE::insidePolygon(sq, at(0.5, 0.5)), 1);
  EXPECT_EQ(GridFE::insidePolygon(sq, at(0.5, 1)), 2);
  EXPECT_EQ(GridFE::insidePolygon(sq, at(2, 0.5)), 0);
  // The last point is now (0.1,0) and no longer equals the first. The answer becomes 0 even for
  // the centre, which gave 1 before, so 0 can also mean a polygon that was not accepted.
  sq(5, 1) = 0.1;
  ReportCapture cap;
  EXPECT_EQ(GridFE::insidePolygon(sq, at(0.5, 0.5)), 0);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "Polygon is not closed");
}

TEST(GridFE, MissingIndicatorTableIsReported) {
  ReportCapture cap;
  // A default grid has no indicator table. Asking for the table itself throws, while the query for
  // a single node answers false.
  const GridFE g;
  EXPECT_THROW(g.boundaryData(), QvException);
  EXPECT_EQ(cap.reports()[0].location, "Handle(Indicators)::ok");
  EXPECT_EQ(cap.reports()[0].text, "Handle-pointer is NULL! message/func/var = getRef()\n");
  EXPECT_FALSE(g.boNode(1, 1));
}

TEST(GridFE, LaterRevision) {
  qvtest::LaterRevisionForScope later(true);
  {
    GridFE g;
    g.redim(2, 3, 1, 3, 0, 3, true);
    EXPECT_EQ(g.getElmType(1), String(""));
    g.setElmType(1, String("ElmT3n2D")); // an empty common type is simply set
    EXPECT_TRUE(g.allElmsOfSameType());
    EXPECT_EQ(g.getElmType(1), String("ElmT3n2D"));
    Handle<GridLattice> L(new GridLattice(1, GridLattice::NONUNIFORM));
    VecSimple_double x(3);
    x(1) = 0;
    x(2) = 0.25;
    x(3) = 1;
    // The scan sets the domain and the three points before the divisions are given; the middle
    // point then sits at 0.25 instead of the 0.5 of equal spacing.
    L->scan(Is("d=1 [0,1] [1:3]"));
    L->setDivisions(x, 1);
    GridFE h;
    h = *L;
    EXPECT_EQ(h.getNoNodes(), 3);
    EXPECT_EQ(h.getCoor(2, 1), 0.25);
    // Being a lattice and having a uniform mesh are separate properties: unequal spacing ends the
    // second but not the first.
    EXPECT_FALSE(h.hasUniformMesh());
    EXPECT_TRUE(h.isLattice());
  }
}

// Mirroring about a coordinate plane: coordinates, orientation, the lattice description, and
// grids that cannot be mirrored.
namespace {

// Twice the signed area of triangle e (positive when its nodes run counter-clockwise).
double flipTestOrientation(const GridFE& g, int e) {
  auto x = [&](int i, int d) { return g.getCoor(g.loc2glob(e, i), d); };
  // This is the cross product of the two edges leaving local node 1. Element 1 with nodes (0,0),
  // (1,0), (1,1) gives 1 * 1 - 1 * 0 = 1; mirrored about x = 0.5 it gives -1.
  return (x(2, 1) - x(1, 1)) * (x(3, 2) - x(1, 2)) - (x(3, 1) - x(1, 1)) * (x(2, 2) - x(1, 2));
}

} // namespace

TEST(GridFEFlip, MirroringTwiceRestoresTheGridAndItsOrientation) {
  GridFE g = gridtest::twoTriangles();
  const GridFE original = g;
  ASSERT_GT(flipTestOrientation(g, 1), 0);
  // Mirroring about x = 0.5 sends x to 1 - x and leaves the connectivity as it is, so the
  // triangles run clockwise until the second flip.
  g.flipAroundSymmetryPlane(1, 0.5);
  EXPECT_EQ(g.getCoor(2, 1), 0); // (1, 0) mirrored about x = 0.5
  EXPECT_EQ(g.getCoor(2, 2), 0);
  EXPECT_LT(flipTestOrientation(g, 1), 0);
  g.flipAroundSymmetryPlane(1, 0.5);
  EXPECT_GT(flipTestOrientation(g, 1), 0);
  EXPECT_FALSE(g.notEqual(original, 3, true));
}

TEST(GridFEFlip, TwoFlipsTurnTheGridAndItsLattice) {
  GridFE g = gridtest::boxGrid("d=2 [0,1]x[0,2] [1:3]x[1:3]");
  g.flipAroundSymmetryPlane(1, 0);
  g.flipAroundSymmetryPlane(2, 0);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    EXPECT_LE(g.getCoor(n, 1), 0);
    EXPECT_LE(g.getCoor(n, 2), 0);
  }
  ASSERT_NE(g.getLattice(), nullptr);
  // The domain [0,1]x[0,2] has become [-1,0]x[-2,0], so each new minimum is the old maximum
  // negated. The lattice description has to follow the nodes, or it would describe another place
  // than the grid.
  EXPECT_EQ(g.getLattice()->xMin(1), -1);
  EXPECT_EQ(g.getLattice()->xMin(2), -2);
}

TEST(GridFEFlip, GridsWithoutMirroringEndTheLaterRevisionsRun) {
  qvtest::LaterRevisionForScope later(true);
  // This grid type has no mirroring of its own, so the call ends in the base class, which throws
  // under the later revision.
  GridScatPt points;
  ReportCapture cap;
  EXPECT_THROW(points.flipAroundSymmetryPlane(1, 0), QvException);
  EXPECT_EQ(cap.last().location, "Grid::flipAroundSymmteryPlane");
  EXPECT_EQ(cap.last().text, "not impl. in subclass of Grid.");
}
