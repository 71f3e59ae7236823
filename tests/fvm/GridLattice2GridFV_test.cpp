// Lattices turned into cell-centred finite-volume grids: counts, dof positions, face normals and
// face dofs in one and two dimensions, indicators carried to the boundary dofs, and the
// grid-file round trip of a converted grid.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fdm/GridLattice.h"
#include "fvm/GridFV.h"
#include "fvm/GridLattice2GridFV.h"

namespace {
void latticeFV(GridFV& fv, const char* text, bool indicators) {
  GridLattice L(1);
  L.scan(Is(new Is_String(text)));
  if (indicators)
    L.initBoInds();
  GridLattice2GridFV().convert(L, fv);
}
} // namespace

TEST(GridLattice2GridFV, FourCellsOnALine) {
  GridFV fv;
  latticeFV(fv, "d=1 [0,1] [1:5]", false);
  EXPECT_EQ(fv.getNoVolumes(), 4);
  EXPECT_EQ(fv.getNoFaces(), 5);
  ASSERT_EQ(fv.getNoDofs(), 6);
  const double at[6] = {0, 0.125, 0.375, 0.625, 0.875, 1};
  for (int k = 1; k <= 6; ++k)
    EXPECT_NEAR(fv.getDofCoor(k, 1), at[k - 1], 1e-15) << k;
  for (int v = 1; v <= 4; ++v) {
    EXPECT_NEAR(fv.getVolume(v), 0.25, 1e-15);
    EXPECT_EQ(fv.getVolDof(v), v + 1);
    EXPECT_EQ(fv.getVolType(v), "Point");
  }
  for (int f = 1; f <= 5; ++f)
    EXPECT_DOUBLE_EQ(fv.getFaceNormal(f)(1), f == 2 ? -1.0 : 1.0) << f;
  EXPECT_EQ(fv.getFaceDof(2), 1); // the point 0
  for (int f = 1; f <= 5; ++f)
    if (fv.getFaceMidpoint(f, 1) == 1.0) {
      EXPECT_EQ(fv.getFaceDof(f), 6);
    }
  EXPECT_EQ(fv.getGridType(), FV_LATTICE);
  EXPECT_EQ(fv.getGridState(), FV_SECONDARY);
  ASSERT_NE(fv.getGridFE(), nullptr);
  EXPECT_EQ(fv.getGridFE()->getNoElms(), 4);
}

TEST(GridLattice2GridFV, TwoByTwoCells) {
  GridFV fv;
  latticeFV(fv, "d=2 [0,1]x[0,1] [1:3]x[1:3]", true);
  EXPECT_EQ(fv.getNoVolumes(), 4);
  EXPECT_EQ(fv.getNoFaces(), 12);
  EXPECT_EQ(fv.getNoVertices(), 9);
  EXPECT_EQ(fv.getNoDofs(), 12);
  EXPECT_EQ(fv.getNoFaceDofs(), 8);
  double total = 0;
  for (int v = 1; v <= 4; ++v) {
    total += fv.getVolume(v);
    ASSERT_EQ(fv.getNoNeighborVols(v), 4);
    int zeros = 0;
    for (int i = 1; i <= 4; ++i)
      zeros += fv.getNeighborVol(v, i) == 0 ? 1 : 0;
    EXPECT_EQ(zeros, 2);
  }
  EXPECT_NEAR(total, 1.0, 1e-15);
  int boundaryFacesWithDofs = 0;
  for (int f = 1; f <= 12; ++f) {
    if (fv.faceIsOnBoundary(f)) {
      boundaryFacesWithDofs += fv.getFaceDof(f) != 0 ? 1 : 0;
      continue;
    }
    // From the first volume's centre into the second's.
    const int a = fv.getFaceVol(f, 1), b = fv.getFaceVol(f, 2);
    const Ptv0ddouble n = fv.getFaceNormal(f);
    double dot = 0;
    for (int d = 1; d <= 2; ++d)
      dot += n(d) * (fv.getCentroid(b, d) - fv.getCentroid(a, d));
    EXPECT_GT(dot, 0) << f;
  }
  EXPECT_EQ(boundaryFacesWithDofs, 8);
  // Dof 3 is the left dof of the first cell row (x = 0): indicator 3 (the base face of x)
  // at both points of its face; the bottom dofs 1 and 2 carry indicator 4 (y = 0) only.
  EXPECT_NEAR(fv.getDofCoor(3, 1), 0.0, 1e-15);
  EXPECT_TRUE(fv.dofIndicators().on(3, 3));
  EXPECT_FALSE(fv.dofIndicators().on(3, 4));
  EXPECT_TRUE(fv.dofIndicators().on(1, 4));
  EXPECT_FALSE(fv.dofIndicators().on(1, 3));
  for (int f = 1; f <= 12; ++f)
    if (const int k = fv.getFaceDof(f)) {
      for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(fv.faceIndicators().on(f, i), fv.dofIndicators().on(k, i));
    }
}

TEST(GridLattice2GridFV, ConvertedGridReadsBackFromItsFile) {
  GridFV fv;
  latticeFV(fv, "d=2 [0,2]x[0,1] [1:4]x[1:3]", true);
  const std::string first = qvtest::printed(fv);
  GridFV back;
  back.scan(Is(new Is_String(first.c_str())));
  EXPECT_EQ(qvtest::printed(back), first);
  back.updateAttributes();
  double total = 0;
  for (int v = 1; v <= back.getNoVolumes(); ++v)
    total += back.getVolume(v);
  EXPECT_NEAR(total, 2.0, 1e-12);
}

TEST(GridLattice2GridFV, ScanLatticeMakesTheGrid) {
  GridFV fv;
  fv.scanLattice(Is(new Is_String("d=1 [0,1] [1:5]")));
  EXPECT_EQ(fv.getNoVolumes(), 4);
  EXPECT_EQ(fv.getNoBoInds(), 2);
  EXPECT_TRUE(fv.dofIndicators().on(1, 2)); // the lower end: the base face indicator
  EXPECT_TRUE(fv.dofIndicators().on(6, 1));
}

TEST(GridLattice2GridFV, ConvertingIntoAnAssignedGridLeavesItsSourceAlone) {
  GridFV b;
  latticeFV(b, "d=2 [0,2]x[0,1] [1:3]x[1:2]", true);
  b.faceIndicators().set(1, 3);
  const std::string kept = qvtest::printed(b);
  GridFV a;
  a = b;
  latticeFV(a, "d=2 [0,1]x[0,1] [1:5]x[1:5]", true);
  EXPECT_EQ(a.getNoVolumes(), 16);
  EXPECT_EQ(b.getNoVolumes(), 2);
  EXPECT_EQ(qvtest::printed(b), kept);
  // The other way round: the source converted again leaves the assigned grid as it was.
  GridFV c;
  c = b;
  latticeFV(b, "d=1 [0,1] [1:5]", false);
  EXPECT_EQ(b.getNoVolumes(), 4);
  EXPECT_EQ(qvtest::printed(c), kept);
}

TEST(GridLattice2GridFV, LatticesTooLargeToConvertAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"d=2 domain=[0,1]x[0,1] indices=[1:40000]x[1:40000]", "GridFV::scanLattice"},
      {"d=3 domain=[0,1]x[0,1]x[0,1] indices=[1:300]x[1:300]x[1:300]", "GridFV::scanLattice"},
      {"d=2 domain=[0,1]x[0,1] indices=[1:5000]x[1:5001]", "GridLattice2GridFV::convert"},
  };
  for (const Case& c : cases) {
    GridFV fv;
    fv.scanLattice(Is(new Is_String("d=1 [0,1] [1:5]")));
    const std::string kept = qvtest::printed(fv);
    ReportCapture cap;
    if (std::string(c.where) == "GridFV::scanLattice") {
      fv.scanLattice(Is(new Is_String(c.text)));
    } else {
      GridLattice L(1);
      L.scan(Is(new Is_String(c.text)));
      GridLattice2GridFV().convert(L, fv);
    }
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, c.where);
    EXPECT_EQ(cap.last().text, "the lattice has more than 20000000 cells, the most a finite-volume "
                               "grid is made of; it is not converted");
    EXPECT_EQ(qvtest::printed(fv), kept) << c.text;
  }
  // The largest lattice that is converted is not refused for its size.
  GridLattice L(1);
  L.scan(Is(new Is_String("d=2 domain=[0,1]x[0,1] indices=[1:5001]x[1:4001]")));
  EXPECT_TRUE(GridLattice2GridFV::sizeFits(L, "here"));
}

TEST(GridLattice2GridFV, LatticesWithoutCellsAreRefusedAndTheGridKeepsWhatItHeld) {
  struct Case {
    const char* text;
    int direction;
  } cases[] = {
      {"d=1 [0,1] [3:3]", 1},
      {"d=2 domain=[0,2]x[0,1] indices=[0:4]x[4:4]", 2},
      {"d=2 domain=[0,2]x[0,1] indices=[2:2]x[0:4]", 1},
      {"d=3 domain=[0,1]x[0,1]x[0,1] indices=[1:3]x[1:3]x[7:7]", 3},
  };
  for (const Case& c : cases) {
    GridFV fv;
    fv.scanLattice(Is(new Is_String("d=1 [0,1] [1:5]")));
    const std::string kept = qvtest::printed(fv);
    const std::string refused = "the lattice has no cells (one point in direction " +
                                std::to_string(c.direction) + "); it is not converted";
    {
      ReportCapture cap;
      fv.scanLattice(Is(new Is_String(c.text)));
      ASSERT_EQ(cap.reports().size(), 1u) << c.text;
      EXPECT_EQ(cap.last().location, "GridFV::scanLattice");
      EXPECT_EQ(cap.last().text, refused) << c.text;
    }
    EXPECT_EQ(qvtest::printed(fv), kept) << c.text;
    GridLattice L(1);
    L.scan(Is(new Is_String(c.text)));
    ReportCapture cap;
    GridLattice2GridFV().convert(L, fv);
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, "GridLattice2GridFV::convert");
    EXPECT_EQ(cap.last().text, refused) << c.text;
    EXPECT_EQ(qvtest::printed(fv), kept) << c.text;
  }
}

// Under an address-space limit of 4 GB, a lattice whose grid would take some 13 GB (its cell
// count below maxCells) is refused in one report before anything is made, and the grid keeps
// what it held; a lattice of a million cells (about 0.6 GB) is converted without a report. Run
// in a child process, which reports back through a pipe. (The sanitizers' shadow memory does not
// run under an address-space limit.)
TEST(GridLattice2GridFV, ALatticeTooLargeForTheMemoryLeftIsRefusedInOneReport) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    qvtest::limitAddressSpace(std::size_t(4) << 30);
    std::string out;
    {
      GridFV fv;
      fv.scanLattice(Is(new Is_String("d=1 [0,1] [1:5]")));
      const std::string kept = qvtest::printed(fv);
      ReportCapture cap;
      fv.scanLattice(Is(new Is_String("d=2 [0,1]x[0,1] [1:4472]x[1:4472]")));
      for (const ReportCapture::Report& r : cap.reports())
        out += r.location + ": " + r.text + "\n";
      out += qvtest::printed(fv) == kept ? "kept\n" : "changed\n";
      cap.clear();
      fv.scanLattice(Is(new Is_String("d=2 [0,1]x[0,1] [1:1001]x[1:1001]")));
      for (const ReportCapture::Report& r : cap.reports())
        out += r.location + ": " + r.text + "\n";
      out += std::to_string(fv.getNoVolumes()) + " volumes\n";
    }
    return out;
  });
  const std::string& out = child.out;
  ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status << "\n" << out;
  EXPECT_EQ(child.status, 0);
  const std::vector<std::string> lines = qvtest::lines(out);
  ASSERT_EQ(lines.size(), 3u) << out;
  EXPECT_EQ(lines[0].rfind("GridFV::scanLattice: the lattice of 19989841 cells needs about 12.8 "
                           "GB as a finite-volume grid, more than the ",
                           0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find(" GB this process can still have; it is not converted"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1], "kept");
  EXPECT_EQ(lines[2], "1000000 volumes");
#endif
}

TEST(GridLattice2GridFV, SmallLatticesReadBackWithTheirHeaderWidths) {
  // A single cell leaves its vertex tables far from full (one volume, 2 d faces at a vertex
  // where the header allows 2^d and d 2^(d-1)): the file still reads back as it was.
  for (const char* text : {"d=1 [0,1] [1:2]", "d=2 [0,1]x[0,1] [1:2]x[1:2]",
                           "d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:2]x[1:2]"}) {
    GridFV fv;
    latticeFV(fv, text, true);
    const std::string first = qvtest::printed(fv);
    GridFV back;
    ReportCapture cap;
    back.scan(Is(new Is_String(first.c_str())));
    EXPECT_TRUE(cap.empty()) << text << ": " << cap.last().text;
    EXPECT_EQ(qvtest::printed(back), first) << text;
  }
}
