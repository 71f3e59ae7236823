// The finite-volume grid: keywords of its enumerations, faces shared by neighbouring volumes,
// volume sizes and normals against exact geometry, dof couplings, the three dimensioning stages,
// copying, and the grid file (round trip and broken files).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "FVGridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fvm/FVEnums.h"
#include "fvm/GridFV.h"

using fvtest::quadGridFV;

namespace {

using qvtest::printed;

void scanFV(GridFV& g, const std::string& text) {
  Is is(new Is_String(text.c_str()));
  g.scan(is);
}

// One volume with the four given corners listed in this order, its faces along the list.
void oneVolume(GridFV& g, const double (*xy)[2], int n) {
  // The stages run in a fixed order: vertices first, then faces, then dofs. Each redim call
  // dimensions the tables that the puts after it fill, and the face and dof stages throw when the
  // stage before them has not run. Coordinates, faces and the dof position are all in place before
  // updateAttributes, after which getVolume can be read.
  GridFVSizeInfo s;
  s.nsd = 2;
  s.nvols = 1;
  s.nvertices = n;
  s.nfaces = n;
  s.ndofs = 1;
  // With a single volume each of these widths is simply n. Every vertex belongs to that one
  // volume, and to two faces: the one that starts there and the one that ends there.
  s.max_vol_vol = s.max_vol_face = s.max_vol_vert = n;
  s.max_face_vert = 2;
  s.max_vert_vol = 1;
  s.max_vert_face = 2;
  g.redimVertexData(s);
  for (int k = 1; k <= n; ++k) {
    g.putVertexCoor(xy[k - 1][0], k, 1);
    g.putVertexCoor(xy[k - 1][1], k, 2);
    g.putLoc2Glob4Vertex(k, 1, k);
  }
  g.setNoVerticesInVol(1, n);
  g.redimFaceAndNeighborData(s);
  // The modulo closes the ring: for n = 4 the faces are 1-2, 2-3, 3-4 and 4-1. Faces follow the
  // list and not the geometry, so a list in box order gives two faces that run along the diagonals
  // of the square.
  for (int k = 1; k <= n; ++k)
    g.putFaceData(1, k, k, k % n + 1);
  g.putVol2VolNeighbors();
  g.redimDofData(s);
  Ptv0ddouble x;
  g.moveDof2Centroid(x, 1, 1);
  g.putVolDof(1, 1);
  g.updateAttributes();
}

} // namespace

// Keywords are matched with their case but without regard to blanks around them. A rejected text
// or number produces one report and leaves the variable as it was, so callers cannot tell from the
// variable alone that the assignment failed.
TEST(FVEnums, KeywordsDescriptionsAndRejectedTexts) {
  GridFVType t = FV_LATTICE;
  assignEnum(t, String("  CVFE "));
  EXPECT_EQ(t, FV_CVFE);
  VolInterpolationType vi = LINEAR_VOL_INTERPOLATION;
  assignEnum(vi, String("CVFE"));
  EXPECT_EQ(vi, CVFE_VOL_INTERPOLATION);
  // The accepted numbers are 0 to 4 and map straight onto the enumeration; 5 is the first one
  // refused in the table below.
  for (int i = 0; i <= 4; ++i) {
    assignEnum(t, i);
    EXPECT_EQ(int(t), i);
  }
  EXPECT_EQ(getEnumValue(FV_TETRAHEDRA), "Tetrahedra");
  EXPECT_EQ(getEnumDescription(FV_POINT), "using line interval volume (1D)");
  EXPECT_EQ(getEnumDescription(QUICK_UPWIND_FV), "using the qubic upwind method");
  EXPECT_EQ(getEnumValue(FV_SECONDARY), "Secondary");
  // Each entry holds a call to run later and the one report it must produce. The lambdas that use
  // t capture it by reference, so they see the value it has when they run and not the one it had
  // when the table was built.
  struct Rejected {
    std::function<void()> run;
    const char* location;
    const char* text;
  } cases[] = {
      {[&] { assignEnum(t, String("cvfe")); }, "assignEnum for GridFVType",
       "Illegal enum string = [cvfe]"},
      {[&] { assignEnum(t, 5); }, "assignEnum for GridFVType", "Illegal int = 5"},
      {[] {
         VolItgRulesType r = MIDPOINT_VOL_RULE;
         assignEnum(r, 1);
       },
       "assignEnum for VolItgRulesType", "Illegal int = 1"},
      {[] {
         FVShape s = FV_BOX;
         assignEnum(s, String("Tetrahedron"));
         EXPECT_EQ(s, FV_BOX);
       },
       "assignEnum for FVShape", "Illegal enum string = [Tetrahedron]"},
      {[] { EXPECT_EQ(getEnumValue(static_cast<FVShape>(9)), ""); }, "getEnumValue for FVShape",
       "Illegal enum value = 9"},
  };
  // Set after the table is built and before any entry runs. The two entries that assign to t must
  // both leave this value alone, which the last check of the test confirms.
  t = FV_VORONOI;
  for (auto& c : cases) {
    // A new capture for each entry, so that the count of one report cannot include reports of
    // earlier entries.
    ReportCapture cap;
    c.run();
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
  }
  EXPECT_EQ(t, FV_VORONOI); // kept through the rejected text and number
}

// Two squares have 2 * 4 = 8 sides, and the common one is stored once, which leaves 7 faces. The
// face keeps the direction in which the first volume announced it, and the second volume sees it
// with orientation -1.
TEST(GridFV, TwoSquaresShareOneFaceWithOppositeNormals) {
  GridFV g;
  quadGridFV(g, 2, 1);
  EXPECT_EQ(g.getNoFaces(), 7);
  // Face 1 is the right edge of the left square, found again by the right square as its
  // third (left) face, announced in the opposite direction.
  EXPECT_EQ(g.getFaceVol(1, 1), 1);
  EXPECT_EQ(g.getFaceVol(1, 2), 2);
  EXPECT_EQ(g.loc2globFace(1, 1), 1);
  EXPECT_EQ(g.loc2globFace(2, 3), 1);
  // The second argument is the volume from which the normal is seen. Along a face with direction
  // (dx, dy) the stored normal is (dy, -dx) made unit length: the common edge runs upwards for
  // volume 1, (0, 1), which gives (1, 0), and volume 2 gets the negative.
  const Ptv0ddouble from1 = g.getFaceNormal(1, 1), from2 = g.getFaceNormal(1, 2);
  EXPECT_DOUBLE_EQ(from1(1), 1.0);
  EXPECT_DOUBLE_EQ(from1(2), 0.0);
  EXPECT_DOUBLE_EQ(from2(1), -1.0);
  EXPECT_EQ(g.getFaceOrientation(1, 2), -1);
  // The bottom edge of the left square runs from (0,0) to (0.5,0): its normal is (0,-1).
  const int bottom = g.loc2globFace(1, 4);
  EXPECT_DOUBLE_EQ(g.getFaceNormal(bottom)(1), 0.0);
  EXPECT_DOUBLE_EQ(g.getFaceNormal(bottom)(2), -1.0);
  EXPECT_TRUE(g.faceIsOnBoundary(bottom));
  EXPECT_FALSE(g.faceIsOnBoundary(1));
  // The neighbour table has one entry per face of the volume, in the order of its faces, and 0
  // where there is no volume behind the face. The count is therefore 4 although volume 1 has a
  // single real neighbour.
  EXPECT_EQ(g.getNoNeighborVols(1), 4);
  EXPECT_EQ(g.getNeighborVol(1, 1), 2);
  EXPECT_EQ(g.getNeighborVol(1, 2), 0);
  EXPECT_TRUE(g.volumeIsOnBoundary(1));
  EXPECT_EQ(g.getVolType(1), "Quad");
}

// A face is recognised as shared only when the second volume lists its vertices in the reverse
// order, as two neighbours with the same sense of rotation do. Here both volumes announce 1-2, so
// the second call makes face 2, face 1 keeps 0 as its second volume, and both vertices count two
// faces.
TEST(GridFV, FaceAnnouncedTwiceInOneDirectionIsTwoFaces) {
  GridFV g;
  GridFVSizeInfo s;
  s.nsd = 2;
  s.nvols = 2;
  s.nvertices = 2;
  // Room for both faces is needed because nothing is merged here. No coordinates and no dofs are
  // set, since only the connectivity is looked at.
  s.nfaces = 2;
  s.max_vol_vol = s.max_vol_face = 1;
  s.max_face_vert = 2;
  s.max_vert_vol = s.max_vert_face = 2;
  g.redimVertexData(s);
  g.redimFaceAndNeighborData(s);
  g.putFaceData(1, 1, 1, 2);
  g.putFaceData(2, 1, 1, 2);
  EXPECT_EQ(g.loc2globFace(2, 1), 2);
  EXPECT_EQ(g.getFaceVol(1, 2), 0);
  EXPECT_EQ(g.getNoVertexFaces(1), 2);
  EXPECT_EQ(g.getNoVertexVols(1), 2);
}

// A plain shoelace sum over the list would give 1 for the first two orders, -1 for the clockwise
// one and 0 for the box order, whose terms are 0, 1, -1 and 0. getVolume must return 1 for all
// four, so the size of a quadrilateral cannot rest on that sum.
TEST(GridFV, QuadrilateralSizeDoesNotDependOnTheVertexOrder) {
  const double around[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const double fromCorner[][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  const double clockwise[][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const double boxOrder[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const double(*orders[])[2] = {around, fromCorner, clockwise, boxOrder};
  for (auto order : orders) {
    GridFV g;
    oneVolume(g, order, 4);
    EXPECT_EQ(g.getVolType(1), "Quad");
    EXPECT_NEAR(g.getVolume(1), 1.0, 1e-13);
  }
}

// The shape name follows the number of vertices: 3 and 6 have names of their own, while 5 and 7
// are both "Polygon". The array has room for seven corners and the shorter cases leave the rest at
// zero, so only the first n rows may be read.
TEST(GridFV, TrianglesAndPolygonsHaveTheirExactAreas) {
  struct Case {
    int n;
    double xy[7][2];
    const char* shape;
  } cases[] = {
      {3, {{0, 0}, {2, 0}, {0, 1}}, "Triangle"},
      {5, {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, "Polygon"},
      {6, {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}}, "Hexagon"},
      {7, {{0, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {0, 3}, {-1, 1}}, "Polygon"},
  };
  for (const Case& c : cases) {
    // For the triangle the only non-zero term is 0.5 * (2 * 1 - 0 * 0) = 1; the pentagon gives 0.5
    // * (2 + 3 + 1) = 3. The corners are listed counterclockwise, which keeps the sum positive.
    double exact = 0; // the shoelace formula
    for (int k = 0; k < c.n; ++k) {
      const double* a = c.xy[k];
      const double* b = c.xy[(k + 1) % c.n];
      exact += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    GridFV g;
    oneVolume(g, c.xy, c.n);
    EXPECT_EQ(g.getVolType(1), c.shape);
    EXPECT_NEAR(g.getVolume(1), exact, 1e-12) << c.shape << " of " << c.n;
  }
}

// The outward normals of a closed polygon, each weighted with the length of its side, add up to
// zero. A missing face, a wrong length or one flipped normal breaks this sum for its volume, while
// gaps or overlaps between volumes show in the total area.
TEST(GridFV, RandomLatticeGridVolumesFillTheSquareAndEveryVolumeIsClosed) {
  for (unsigned seed : {1u, 2u, 3u}) {
    GridFV g;
    quadGridFV(g, 7, 5, 0.35, seed);
    double total = 0;
    for (int v = 1; v <= g.getNoVolumes(); ++v) {
      total += g.getVolume(v);
      const Ptv0ddouble c = g.computeCentroid(v);
      double sx = 0, sy = 0;
      for (int i = 1; i <= g.getNoVolFaces(v); ++i) {
        const int f = g.loc2globFace(v, i);
        const Ptv0ddouble n = g.getFaceNormal(f, v);
        sx += n(1) * g.getFaceArea(f);
        sy += n(2) * g.getFaceArea(f);
        // The closure sum alone would also vanish if all normals of a volume pointed inwards or
        // had the same wrong length, so unit length and direction are checked face by face.
        EXPECT_NEAR(n(1) * n(1) + n(2) * n(2), 1.0, 1e-12);
        // Out of the volume: towards the face from the volume's centre.
        const double out =
            n(1) * (g.getFaceMidpoint(f, 1) - c(1)) + n(2) * (g.getFaceMidpoint(f, 2) - c(2));
        EXPECT_GT(out, 0) << "face " << f << " of volume " << v;
      }
      EXPECT_NEAR(sx, 0, 1e-13) << "volume " << v;
      EXPECT_NEAR(sy, 0, 1e-13) << "volume " << v;
    }
    EXPECT_NEAR(total, 1.0, 1e-13);
  }
}

TEST(GridFV, DofCouplingsOfBoundaryFacesUseTheFaceDof) {
  GridFV g;
  quadGridFV(g, 2, 2);
  // Give the boundary faces dofs of their own, numbered after the volumes.
  int next = 100;
  // The increment comes before the use, so the first boundary face gets 101. These numbers stay
  // clear of the volume dofs 1 to 4, and interior faces get 0, meaning no dof of their own.
  for (int f = 1; f <= g.getNoFaces(); ++f)
    g.putFaceDof(f, g.faceIsOnBoundary(f) ? ++next : 0);
  VecSimple_int dofs;
  // With the last argument true the list holds the volume's own dof first and then one entry per
  // face, 1 + 4 = 5 here: the neighbour's dof where there is a neighbour, otherwise the dof of the
  // face. With false, as for volume 4 below, only the own dof remains.
  EXPECT_EQ(g.makeLoc2Glob4Vol(1, dofs, true), 1);
  ASSERT_EQ(dofs.size(), 5);
  for (int i = 1; i <= 4; ++i) {
    const int f = g.loc2globFace(1, i);
    const int w = g.getNeighborVol(1, i);
    EXPECT_EQ(dofs(i + 1), w != 0 ? g.getVolDof(w) : g.getFaceDof(f));
    EXPECT_GT(dofs(i + 1), 0);
  }
  const int bottom = g.loc2globFace(1, 4);
  // The returned pair holds the volumes on the two sides, with 0 for the outside. The dof list has
  // the same order, but the outside entry is the face's dof, so it can be used as a coupling
  // although no volume stands behind it.
  const Ptv0dint pair = g.makeLoc2Glob4BoFace(bottom, dofs, false);
  EXPECT_EQ(pair(1), 1);
  EXPECT_EQ(pair(2), 0);
  EXPECT_EQ(dofs(1), 1);
  EXPECT_EQ(dofs(2), g.getFaceDof(bottom));
  EXPECT_EQ(g.makeLoc2Glob4Vol(4, dofs, false), 4);
  EXPECT_EQ(dofs.size(), 1);
}

TEST(GridFV, OneDimensionalFacesKeepTheirVertexAndPairs) {
  GridFV g;
  GridFVSizeInfo s;
  s.nsd = 1;
  s.nvols = 2;
  s.nvertices = 3;
  s.nfaces = 3;
  s.ndofs = 2;
  s.max_vol_vol = s.max_vol_face = s.max_vol_vert = 2;
  s.max_face_vert = 1;
  s.max_vert_vol = 2;
  s.max_vert_face = 1;
  g.redimVertexData(s);
  for (int n = 1; n <= 3; ++n)
    g.putVertexCoor(0.5 * (n - 1), n, 1);
  g.redimFaceAndNeighborData(s);
  // A face in one dimension is a single vertex and has no direction to compare. Volume 1 announces
  // vertex 2 as face 1 and vertex 1 as face 2; volume 2 announces vertex 3 as face 3 and then
  // finds vertex 2 again as face 1. That gives three faces, with face 1 at x = 0.5.
  for (int c = 1; c <= 2; ++c) {
    g.putFaceData(c, 1, c + 1);
    g.putFaceData(c, 2, c);
  }
  g.putVol2VolNeighbors();
  g.redimDofData(s);
  g.putVolDof(1, 1);
  g.putVolDof(2, 2);
  EXPECT_EQ(g.getNoFaces(), 3);
  EXPECT_EQ(g.getFaceVol(1, 2), 2);
  EXPECT_EQ(g.getNoFaceVertices(1), 1);
  g.computeFaceAreas();
  EXPECT_DOUBLE_EQ(g.getFaceMidpoint(1, 1), 0.5);
  VecSimple_int dofs;
  // The third argument names the volume that comes first. Face 1 is stored with volumes 1 and 2,
  // so asking from volume 2 turns both the pair and the dofs round to 2, 1.
  const Ptv0dint pair = g.makeLoc2Glob4Face(1, dofs, 2, false);
  ASSERT_GE(pair.n, 2);
  EXPECT_EQ(pair(1), 2);
  EXPECT_EQ(pair(2), 1);
  EXPECT_EQ(dofs(1), 2);
  EXPECT_EQ(dofs(2), 1);
}

// Each stage checks that the one before it has been run and throws otherwise. Running the vertex
// stage again withdraws the face stage, even with unchanged sizes.
TEST(GridFV, DimensioningStagesRunInOrder) {
  GridFV g;
  GridFVSizeInfo s;
  s.nsd = 2;
  {
    ReportCapture cap;
    EXPECT_THROW(g.redimFaceAndNeighborData(s), QvException);
    EXPECT_EQ(cap.last().location, "GridFV::redimFaceAndNeighborData");
  }
  g.redimVertexData(s);
  g.redimFaceAndNeighborData(s);
  g.redimVertexData(s); // a new dimensioning: the face stage must run again
  {
    ReportCapture cap;
    EXPECT_THROW(g.redimDofData(s), QvException);
    EXPECT_EQ(cap.last().text, "redimFaceAndNeighborsData must be called before this function");
  }
}

TEST(GridFV, SizeDescriptionOfAGridAndSharedCopies) {
  GridFV g;
  quadGridFV(g, 3, 2);
  const std::string text = printed(GridFVSizeInfo(g));
  EXPECT_NE(text.find("nvols         = 6\n"), std::string::npos);
  EXPECT_NE(text.find("max_face_vol  = 2\n"), std::string::npos);
  EXPECT_NE(text.find("max_vert_face = 4\n"), std::string::npos);
  EXPECT_NE(text.find("center_dofs   = true\n"), std::string::npos);
  // A centred dof is its volume's centre: one matrix.
  g.putDofCoor(0.25, 2, 1);
  EXPECT_DOUBLE_EQ(g.getCentroid(2, 1), 0.25);
  GridFV copy;
  // Assignment shares the tables instead of duplicating them: the 7.0 written through copy is read
  // back through g. A later assignment must give copy other tables, and not resize or overwrite
  // the ones g still uses.
  copy = g;
  copy.putVertexCoor(7.0, 1, 1);
  EXPECT_DOUBLE_EQ(g.getVertexCoor(1, 1), 7.0);
  EXPECT_EQ(copy.getNoFaces(), g.getNoFaces());
  // Assigning another grid to the copy lets go of what it shared with g.
  g.dofIndicators().set(1, 1);
  GridFV other;
  quadGridFV(other, 1, 1);
  copy = other;
  EXPECT_DOUBLE_EQ(g.getVertexCoor(1, 1), 7.0);
  EXPECT_EQ(g.dofIndicators().getNoItems(), 6);
  EXPECT_TRUE(g.dofIndicators().on(1, 1));
  EXPECT_EQ(copy.getNoVolumes(), 1);
}

namespace {
// A 3 x 2 grid with two named indicators on some dofs and faces, boundary face dofs and a
// finite-element grid of its own.
void fileGrid(GridFV& g) {
  // The last argument provides the two indicators that are named and set below. Dof 4 carries both
  // of them and dof 1 only the first, so a reader that mixes up rows or columns changes the marks.
  quadGridFV(g, 3, 2, 0.3, 11, 2);
  g.dofIndicators().putName(String("inflow"), 1);
  g.dofIndicators().putName(String("wall"), 2);
  g.dofIndicators().set(1, 1);
  g.dofIndicators().set(4, 1);
  g.dofIndicators().set(4, 2);
  g.faceIndicators().set(3, 2);
  for (int f = 1; f <= g.getNoFaces(); ++f)
    g.putFaceDof(f, g.faceIsOnBoundary(f) ? 1 : 0);
  // One triangle, unrelated to the volumes around it, is enough to make the print contain a
  // finite-element section.
  Handle_GridFE fe(new GridFE());
  fe->redim(2, 3, 1, 3, 0, 3, true);
  const double xy[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int n = 1; n <= 3; ++n) {
    fe->putCoor(xy[n - 1][0], n, 1);
    fe->putCoor(xy[n - 1][1], n, 2);
    fe->putLoc2Glob(n, 1, n);
  }
  fe->setElmType(String("ElmT3n2D"));
  g.setGridFE(*fe);
}
} // namespace

// Equal prints show that nothing written is lost or changed by reading. The getters are compared
// as well, since an error made alike by printing and scanning would not show in the text. A 3 x 2
// grid has 4 * 2 + 3 * 3 = 17 faces and 4 * 3 = 12 vertices.
TEST(GridFV, PrintScanRoundTrip) {
  GridFV g;
  fileGrid(g);
  const std::string first = printed(g);
  EXPECT_NE(first.find("  2 boundary indicators: \n    inflow\n    wall\n"), std::string::npos);
  EXPECT_NE(first.find("  Grid type                                                  : Lattice\n"),
            std::string::npos);
  GridFV back;
  scanFV(back, first);
  EXPECT_EQ(printed(back), first);
  EXPECT_EQ(back.getNoVolumes(), 6);
  EXPECT_EQ(back.getNoFaces(), 17);
  EXPECT_EQ(back.getNoVertices(), 12);
  EXPECT_EQ(back.getGridType(), FV_LATTICE);
  EXPECT_EQ(back.getBoIndName(2), "wall");
  EXPECT_TRUE(back.dofIndicators().on(4, 2));
  EXPECT_FALSE(back.dofIndicators().on(2, 1));
  EXPECT_TRUE(back.faceIndicators().on(3, 2));
  for (int n = 1; n <= 12; ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(back.getVertexCoor(n, d), g.getVertexCoor(n, d), 1e-5);
  for (int f = 1; f <= 17; ++f)
    for (int i = 1; i <= 2; ++i)
      EXPECT_EQ(back.getFaceVol(f, i), g.getFaceVol(f, i)); // a boundary face reads back 0
  for (int v = 1; v <= 6; ++v)
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(back.getNeighborVol(v, i), g.getNeighborVol(v, i));
  ASSERT_NE(back.getGridFE(), nullptr);
  EXPECT_EQ(back.getGridFE()->getNoElms(), 1);
  // The geometry is not in the file; it is computed again from what was read.
  back.updateAttributes();
  // The tolerance is wider than the one for the coordinates because the areas are computed from
  // coordinates that were rounded in the print.
  for (int v = 1; v <= 6; ++v)
    EXPECT_NEAR(back.getVolume(v), g.getVolume(v), 1e-4);
}

// The width is one more than the number of digits of the count: 99 has two digits and gives 3, 100
// has three and gives 4.
TEST(GridFV, NumberWidthFollowsTheDofCount) {
  EXPECT_EQ(GridFV::numberWidth(9), 2);
  EXPECT_EQ(GridFV::numberWidth(99), 3);
  EXPECT_EQ(GridFV::numberWidth(100), 4);
}

TEST(GridFV, BrokenFilesAreReportedAndLeaveTheGridAsItWas) {
  GridFV source;
  fileGrid(source);
  const std::string good = printed(source);
  // Replaces the first match at or behind the position after, which is needed for short patterns
  // that may also occur in earlier sections. A pattern that is not found fails the test and
  // returns the text unchanged, because replace would throw on npos.
  auto replaced = [&good](const std::string& from, const std::string& to, size_t after = 0) {
    std::string t = good;
    const size_t at = t.find(from, after);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  const size_t dofSection = good.find("The computational node in a volume");
  // The 9 is the length of the searched text, so the position is right behind the # that opens the
  // body.
  const size_t bodyStart = good.find("if any.\n#") + 9;
  const std::string faceHead = "the volumes next to the face.\n#\n";
  const size_t firstFaceEnd = good.find('\n', good.find(faceHead) + faceHead.size());
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {replaced("space dimensions                             =   2",
                "space dimensions                             =   7"),
       "impossible sizes"},
      {replaced("Number of volumes                                      =   6",
                "Number of volumes                                      =  -6"),
       "impossible sizes"},
      {replaced("Maximum number of faces in a volume                    =   4",
                "Maximum number of faces in a volume                    = 99999"),
       "impossible sizes"},
      {std::string(good).insert(bodyStart, "@"), "binary body"},
      {replaced(" 1  1\n", " 1 99\n", dofSection), "the dof of volume 1 refers to 99"},
      {good.substr(0, good.size() / 2), ""},
      // a number ends where its syntax ends: a letter in it is refused, not cut off
      {replaced("Number of volumes                                      =   6",
                "Number of volumes                                      =   6x"),
       "an integer is \"6x\", not a whole number"},
      // the volumes of a face are whole numbers of int, each read whole (a number outside int
      // was passed over)
      {std::string(good).insert(firstFaceEnd, "x"), "face-to-volumes section holds more than"},
      {std::string(good).insert(firstFaceEnd, " 99999999999"),
       "face-to-volumes section holds more than"},
  };
  for (const Case& c : cases) {
    GridFV g;
    quadGridFV(g, 1, 1);
    const std::string before = printed(g);
    ReportCapture cap;
    scanFV(g, c.text);
    ASSERT_FALSE(cap.empty()) << c.says;
    bool found = false;
    // Reading may report more than once for one error, so the expected words may stand in any of
    // the reports.
    for (const auto& r : cap.reports())
      found = found || r.text.find(c.says) != std::string::npos;
    EXPECT_TRUE(found) << c.says << "; last report: " << cap.last().text;
    cap.clear();
    // The target held a different grid, 1 x 1, before the scan. An equal print afterwards means
    // that no part of the broken file reached it, however far the reading had come.
    EXPECT_EQ(printed(g), before) << c.says;
  }
}

// The number at the start of a dof row is only checked, and the position of the row decides where
// it is stored. In contrast to the broken files above, reading goes on after the report and the
// new grid is taken over.
TEST(GridFV, MisnumberedDofRowIsReportedAndStoredAtItsPosition) {
  GridFV source;
  fileGrid(source);
  std::string text = printed(source);
  const size_t body = text.find("if any.\n#") + 9;
  const size_t row2 = text.find("\n  2  (", body);
  ASSERT_NE(row2, std::string::npos);
  // Both texts are 7 characters long, so only the digit changes and the columns stay where they
  // were.
  text.replace(row2, 7, "\n  9  (");
  GridFV g;
  ReportCapture cap;
  scanFV(g, text);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "incorrect computational node number (read 9, required 2)");
  EXPECT_EQ(g.getNoVolumes(), 6);
  EXPECT_NEAR(g.getDofCoor(2, 1), source.getDofCoor(2, 1), 1e-5);
}

// A row of the face-to-volumes section ending in a blank, a tab or a carriage return (a row
// edited by hand, a file written with CRLF line ends) reads as the row without it.
TEST(GridFV, FaceRowsEndingInBlanksRead) {
  GridFV source;
  fileGrid(source);
  const std::string good = printed(source);
  const std::string faceHead = "the volumes next to the face.\n#\n";
  const size_t faces = good.find(faceHead) + faceHead.size();
  const size_t faceEnd = good.find("\n#", faces);
  ASSERT_NE(faceEnd, std::string::npos);
  // Every row of the section ending in end.
  const auto ending = [&](const std::string& end) {
    std::string t = good.substr(0, faces);
    // faceEnd is the newline of the last row, just before the closing #. The condition with <=
    // takes that row in as well, and at then moves to faceEnd + 1 and ends the loop; the remainder
    // is appended from the # on.
    for (size_t at = faces; at <= faceEnd;) {
      const size_t nl = good.find('\n', at);
      t += good.substr(at, nl - at) + end + "\n";
      at = nl + 1;
    }
    return t + good.substr(faceEnd + 1);
  };
  std::string crlf;
  for (const char c : good)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"a blank", ending(" ")},
      {"a tab", ending("\t")},
      {"a carriage return", ending("\r")},
      {"blanks, tabs and a carriage return", ending("  \t \r")},
      {"the file written with CRLF", crlf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A variant equal to the original would pass without trying anything.
    ASSERT_NE(c.text, good);
    GridFV back;
    ReportCapture cap;
    scanFV(back, c.text);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    if (cap.empty()) {
      EXPECT_EQ(printed(back), good);
    }
  }
}

TEST(GridFV, GridWithoutFiniteElementGridReadsBack) {
  GridFV g;
  quadGridFV(g, 2, 2);
  const std::string first = printed(g);
  GridFV back;
  scanFV(back, first);
  EXPECT_EQ(printed(back), first);
  EXPECT_EQ(back.getGridFE(), nullptr);
  EXPECT_EQ(back.getNoVolumes(), 4);
}

TEST(GridFV, FaceIndicatorsOfTheirOwnReadBack) {
  // The faces' set redefined to more, then to fewer indicators than the dofs have: the print
  // lists the faces' own names and reads back to the same print and marks.
  struct Case {
    const char* redefinition;
    int faces;
    const char* block;
  } cases[] = {
      {"n=5 names= a b c d e 1=(1) 2=(2) 3=(1 2) 4=() 5=(2)", 5,
       "    wall\n  5 boundary face indicators: \n    a\n    b\n    c\n    d\n    e\n\n"},
      {"n=1 names= rim 1=(1 2)", 1, "    wall\n  1 boundary face indicators: \n    rim\n\n"},
      {"n=2 names= inflow outlet 1=(1) 2=(2)", 2,
       "    wall\n  2 boundary face indicators: \n    inflow\n    outlet\n\n"},
  };
  for (const Case& c : cases) {
    GridFV g;
    fileGrid(g);
    // fileGrid marks a face with indicator 2 only. With face 5 carrying indicator 1, both old
    // indicators are on somewhere when the new ones are built from them.
    g.faceIndicators().set(5, 1);
    // In the text, n is the new number of indicators, and the brackets list the old ones from
    // which each is built, possibly none. The false selects the faces' set; the dofs keep their
    // two indicators, as checked after reading back.
    g.redefineBoInds(Is(new Is_String(c.redefinition)), false);
    ASSERT_EQ(g.faceIndicators().getNoIndicators(), c.faces);
    const std::string first = printed(g);
    EXPECT_NE(first.find(c.block), std::string::npos) << first.substr(0, 1500);
    GridFV back;
    ReportCapture cap;
    scanFV(back, first);
    EXPECT_TRUE(cap.empty()) << c.redefinition << ": " << cap.last().text;
    EXPECT_EQ(printed(back), first) << c.redefinition;
    EXPECT_EQ(back.getNoBoInds(), 2);
    EXPECT_EQ(back.getBoIndName(2), "wall");
    ASSERT_EQ(back.faceIndicators().getNoIndicators(), c.faces);
    for (int f = 1; f <= back.getNoFaces(); ++f)
      for (int i = 1; i <= c.faces; ++i) {
        EXPECT_EQ(back.faceIndicators().on(f, i), g.faceIndicators().on(f, i)) << f << " " << i;
        EXPECT_EQ(back.faceIndicators().getName(i), g.faceIndicators().getName(i));
      }
    EXPECT_TRUE(back.dofIndicators().on(4, 2));
  }
  // Faces with the dofs' indicators (count and names) write no list of their own.
  GridFV plain;
  fileGrid(plain);
  // fileGrid names only the dofs' indicators. Copying the names makes both sets agree in count and
  // names, the condition for leaving the second list out.
  plain.faceIndicators().copyNames(plain.dofIndicators());
  EXPECT_EQ(printed(plain).find("boundary face indicators: \n"), std::string::npos);
}

TEST(GridFV, HeaderTableWidthsBeyondTheRowsAreCutDown) {
  // Widths of 1000 over a grid whose rows hold at most 4 entries: the tables are made no wider
  // than the rows need or the lattice widths allow, and the grid reads as it was.
  GridFV source;
  fileGrid(source);
  std::string text = printed(source);
  for (const char* label : {"Maximum number of volume neighbors                     = ",
                            "Maximum number of vertices in a volume                 = ",
                            "Maximum number of volumes sharing a vertex             = "}) {
    const size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << label;
    // The three characters behind the label are the padded number, for example two blanks and a 4.
    // Unlike the 99999 faces per volume above, these widths are accepted without a report and
    // reduced. The width for faces is left alone and stays 4.
    text.replace(at + std::string(label).size(), 3, "1000");
  }
  GridFV back;
  ReportCapture cap;
  scanFV(back, text);
  EXPECT_TRUE(cap.empty()) << cap.last().text;
  const std::string sizes = printed(GridFVSizeInfo(back));
  EXPECT_NE(sizes.find("max_vol_vol   = 12\n"), std::string::npos) << sizes;
  EXPECT_NE(sizes.find("max_vol_vert  = 12\n"), std::string::npos) << sizes;
  EXPECT_NE(sizes.find("max_vert_vol  = 12\n"), std::string::npos) << sizes;
  EXPECT_NE(sizes.find("max_vol_face  = 4\n"), std::string::npos) << sizes;
  for (int v = 1; v <= 6; ++v) {
    EXPECT_EQ(back.getNoVolVertices(v), 4);
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(back.loc2globVertex(v, i), source.loc2globVertex(v, i));
  }
}
