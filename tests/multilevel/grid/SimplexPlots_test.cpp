// Text output of simplex hierarchies: the summary of the levels, plotmtv curve files of the
// edges, of one material and of the material boundaries, compared byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/copy/GridFEAdT.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

// The unit square as two triangles, the first of material 1 and the second of material 2.
void twoMaterials(GridFE& g) {
  simplexcheck::triangles(g, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{{1, 2, 3}}, {{2, 4, 3}}});
  g.setMaterialType(2, 2);
}

TEST(SimplexPlots, SummaryOfTheMiddleLevel) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
  Handle_MLGridFEAdT l3(l2->refineUniformly(3, false));
  EXPECT_EQ(qvtest::written([&](Os& os) { l2->presentGridHier(os); }),
            "\n Hierarchical finite element mesh (MLGridFEAdT): \n\n"
            " This is mesh number 2 out of 3 meshes.\n\n"
            " Level 1 is of type ElmT3n2D, has 4 nodes and 2 elements.\n"
            " Level 2 is of type ElmT3n2D, has 9 nodes and 8 elements.\n"
            " Level 3 is of type ElmT3n2D, has 25 nodes and 32 elements.\n\n");
  qvtest::CaptureStdout out;
  GridFEAdT twin(g);
  EXPECT_EQ(qvtest::written([&](Os& os) { twin.presentGridHier(os); }),
            "\n Hierarchical finite element mesh (GridFEAdT): \n\n"
            " This is mesh number 1 out of 1 meshes.\n\n"
            " Level 1 is of type ElmT3n2D, has 4 nodes and 2 elements.\n\n");
}

TEST(SimplexPlots, EdgesOfIntervals) {
  GridFE g;
  simplexcheck::intervals(g, {0, 1, 2});
  MLGridFEAdT t(g);
  EXPECT_EQ(qvtest::written([&](Os& os) { t.printGrid(os); }),
            "0 0 0\n0 0.01 0\n\n1 0 0\n1 0.01 0\n\n2 0 0\n2 0.01 0\n\n");
}

// Five distinct edges of two triangles, each once; the twin class colours every curve.
TEST(SimplexPlots, EdgesOfTwoTriangles) {
  GridFE g;
  twoMaterials(g);
  MLGridFEAdT t(g);
  const std::string edges = "1 0 \n0 0 \n\n"
                            "0 1 \n0 0 \n\n"
                            "0 1 \n1 0 \n\n"
                            "1 1 \n1 0 \n\n"
                            "1 1 \n0 1 \n\n";
  EXPECT_EQ(qvtest::written([&](Os& os) { t.printGrid(os); }), edges + "$end\n");
  qvtest::CaptureStdout out;
  GridFEAdT twin(g);
  const std::string text = qvtest::written([&](Os& os) { twin.printGrid(os); });
  std::string want;
  size_t at = 0;
  for (int c = 0; c < 5; ++c) {
    const size_t end = edges.find("\n\n", at) + 2;
    want += "% lc=1\n" + edges.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(text, want + "$end\n");
}

TEST(SimplexPlots, EdgesOfOneMaterial) {
  GridFE g;
  twoMaterials(g);
  MLGridFEAdT t(g);
  EXPECT_EQ(qvtest::written([&](Os& os) { t.printGrid(os, 2); }),
            "1 0  0\n1 1  0\n\n1 1  0\n0 1  0\n\n0 1  0\n1 0  0\n\n$end\n");
  EXPECT_EQ(qvtest::written([&](Os& os) { t.printGrid(os, 3); }), "$end\n");
  GridFE c;
  simplextest::tetrahedra(c, 1);
  MLGridFEAdT cube(c);
  EXPECT_EQ(qvtest::written([&](Os& os) { cube.printGrid(os, 2); }), "$data=curve3d\n$end\n");
  GridFE line;
  simplexcheck::intervals(line, {0, 1});
  MLGridFEAdT l(line);
  ReportCapture cap;
  EXPECT_EQ(qvtest::written([&](Os& os) { l.printGrid(os, 1); }), "");
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: printGrid");
  EXPECT_EQ(cap.last().text, "not implemented for nsd=1");
}

// The four outer sides in their element's colour and the diagonal twice, in colour 2.
TEST(SimplexPlots, MaterialBoundaries) {
  GridFE g;
  twoMaterials(g);
  MLGridFEAdT t(g);
  // The coarsest level's triangles start at their longest side: (2, 3, 1) and (3, 2, 4).
  const std::string want = "%lc=2\n1 0  0\n0 1  0\n\n"
                           "%lc=1\n0 1  0\n0 0  0\n\n"
                           "%lc=1\n0 0  0\n1 0  0\n\n"
                           "%lc=2\n0 1  0\n1 0  0\n\n"
                           "%lc=2\n1 0  0\n1 1  0\n\n"
                           "%lc=2\n1 1  0\n0 1  0\n\n"
                           "$end\n";
  EXPECT_EQ(qvtest::written([&](Os& os) { t.printBoundary(os); }), want);
  qvtest::CaptureStdout out;
  GridFEAdT twin(g);
  EXPECT_EQ(qvtest::written([&](Os& os) { twin.printIndicators(os); }), want);
  GridFE line;
  simplexcheck::intervals(line, {0, 1});
  GridFEAdT l(line);
  ReportCapture cap;
  EXPECT_EQ(qvtest::written([&](Os& os) { l.printIndicators(os); }), "");
  EXPECT_EQ(cap.last().location, "GridFEAdT:: printIndicators");
  EXPECT_EQ(cap.last().text, "not implemented for nsd=1");
}

// Tetrahedra: every edge of the cube's surface once; none inside the cube.
TEST(SimplexPlots, MaterialBoundariesOfTetrahedra) {
  GridFE g;
  simplextest::tetrahedra(g, 1);
  MLGridFEAdT t(g);
  const auto lines = qvtest::lines(qvtest::written([&](Os& os) { t.printBoundary(os); }));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "$data=curve3d");
  EXPECT_EQ(lines.back(), "$end");
  std::set<std::pair<std::string, std::string>> drawn;
  for (size_t i = 1; i + 1 < lines.size(); i += 4) {
    EXPECT_EQ(lines[i], "%lc=1");
    auto key = std::minmax(lines[i + 1], lines[i + 2]);
    EXPECT_TRUE(drawn.insert(key).second) << "drawn twice: " << key.first << " - " << key.second;
    EXPECT_EQ(lines[i + 3], "");
  }
  // Six tetrahedra in a cube: 12 cube edges and 6 face diagonals lie in the surface.
  EXPECT_EQ(drawn.size(), 18u);
}

} // namespace
