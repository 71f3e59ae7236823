#include <gtest/gtest.h>

#include <vector>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"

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

} // namespace
