// The writers' less common paths against hand values: lattice fields in three dimensions and
// with ghost layers, uniform box grids written as lattices (CONTOUR, GRID4D), non-uniform
// lattices as element polygons, sections through a three-dimensional lattice field, the
// element path of non-nodal fields, and the boundary picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "converter/MtvText.h"
#include "converter/Plotsmith.h"
#include "fdm/FieldLattice.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"

using convtest::lastSetNumbers;
using qvtest::readFile;

namespace {

Handle<GridLattice> latticeOf(const char* text) {
  Handle<GridLattice> g(new GridLattice());
  g->scan(Is(new Is_String(text)));
  return g;
}

// The lines of the text that begin with '%' or '$', in order.
std::vector<std::string> headLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : qvtest::lines(text))
    if (!l.empty() && (l[0] == '%' || l[0] == '$'))
      out.push_back(l);
  return out;
}

double linear(const Ptv0ddouble& x) {
  double v = 0;
  for (int d = 1; d <= x.n; ++d)
    v += std::pow(10.0, d - 1) * x(d);
  return v;
}

} // namespace

// Lattice values come out in lattice order, first index fastest, without ghost values: from
// lattice fields of one to three dimensions and from finite-element fields on uniform box grids
// (written through the lattice writer: CONTOUR in 2-D, GRID4D in 3-D); the lattice lines give
// the point counts and the domain.
TEST(PlotsmithPaths, LatticeValuesInLatticeOrder) {
  struct Case {
    const char* lattice;
    int ghosts;
    bool viaFE; // a finite-element field on the lattice's box grid
    const char* data;
    std::vector<std::string> sizes;
    std::vector<double> values; // 10^(d-1) x_d summed at each point
  } cases[] = {
      {"d=2 [0,2]x[0,1] [1:3]x[1:2]",
       0,
       false,
       "$ DATA=CONTOUR",
       {"% nx=3  xmin=0 xmax=2", "% ny=2  ymin=0 ymax=1"},
       {0, 1, 2, 10, 11, 12}},
      {"d=2 [0,2]x[0,1] [1:3]x[1:2]",
       1,
       false,
       "$ DATA=CONTOUR",
       {"% nx=3  xmin=0 xmax=2", "% ny=2  ymin=0 ymax=1"},
       {0, 1, 2, 10, 11, 12}},
      {"d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:2]x[1:2]",
       0,
       false,
       "$ DATA=GRID4D",
       {"% nx=2  xmin=0 xmax=1", "% ny=2  ymin=0 ymax=1", "% nz=2  zmin=0 zmax=1"},
       {0, 1, 10, 11, 100, 101, 110, 111}},
      {"d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:2]x[1:2]",
       2,
       false,
       "$ DATA=GRID4D",
       {"% nx=2  xmin=0 xmax=1", "% ny=2  ymin=0 ymax=1", "% nz=2  zmin=0 zmax=1"},
       {0, 1, 10, 11, 100, 101, 110, 111}},
      {"d=2 [0,2]x[0,1] [1:3]x[1:2]",
       0,
       true,
       "$ DATA=CONTOUR",
       {"% nx=3  xmin=0 xmax=2", "% ny=2  ymin=0 ymax=1"},
       {0, 1, 2, 10, 11, 12}},
      {"d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:2]x[1:2]",
       0,
       true,
       "$ DATA=GRID4D",
       {"% nx=2  xmin=0 xmax=1", "% ny=2  ymin=0 ymax=1", "% nz=2  zmin=0 zmax=1"},
       {0, 1, 10, 11, 100, 101, 110, 111}},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    Handle<GridLattice> L = latticeOf(c.lattice);
    const std::string where =
        std::string(c.lattice) + " ghosts " + std::to_string(c.ghosts) + (c.viaFE ? " FE" : "");
    if (c.viaFE) {
      Handle<GridFE> g(new GridFE());
      *g = *L;
      FieldFE f(*g, "u");
      for (int i = 1; i <= f.getNoValues(); ++i)
        f.values()(i) = linear(g->getCoor(i));
      Plotsmith::plotScalar(f, "u.mtv", ASCII, "% ");
    } else {
      FieldLattice f(*L, c.ghosts, "u");
      const int nsd = L->getNoSpaceDim();
      Ptv0dint index(nsd);
      // Every stored value, ghosts included, 99 outside the lattice.
      const int lo = 1 - c.ghosts;
      const int hi = 3 + c.ghosts;
      for (int k = nsd > 2 ? lo : 1; k <= (nsd > 2 ? hi : 1); ++k)
        for (int j = lo; j <= hi; ++j)
          for (int i = lo; i <= hi; ++i) {
            const bool inside = i >= 1 && j >= 1 && k >= 1 && i <= L->getMaxI(1) &&
                                j <= L->getMaxI(2) && (nsd < 3 || k <= L->getMaxI(3));
            const bool stored = i <= L->getMaxI(1) + c.ghosts && j <= L->getMaxI(2) + c.ghosts &&
                                (nsd < 3 || k <= L->getMaxI(3) + c.ghosts);
            if (!stored)
              continue;
            double v = 99;
            if (inside) {
              index(1) = i;
              index(2) = j;
              if (nsd > 2)
                index(3) = k;
              v = linear(L->getPt(index));
            }
            if (nsd == 2)
              f.valueIndex(i, j) = v;
            else
              f.valueIndex(i, j, k) = v;
          }
      Plotsmith::plotScalar(f, "u.mtv", ASCII, "% ");
    }
    const std::string text = readFile("u.mtv");
    const std::vector<std::string> head = headLines(text);
    ASSERT_FALSE(head.empty()) << where;
    EXPECT_EQ(head[0], c.data) << where;
    for (const std::string& s : c.sizes)
      EXPECT_NE(std::find(head.begin(), head.end(), s), head.end()) << where << ": " << s;
    EXPECT_EQ(lastSetNumbers(text), c.values) << where << "\n" << text;
    EXPECT_EQ(text.substr(text.size() - 8), "\n#$ END\n") << where;
    std::string out;
    EXPECT_EQ(convtest::plotmtvCheck("u.mtv", out), 0) << where << ": " << out;
  }
}

// Every step-th section across a three-dimensional lattice field is its own plot file named
// "<basename>-<direction>-<index>.mtv", holding the field's values in that plane, labelled with
// the plane's position and coloured over the whole field's range.
TEST(PlotsmithPaths, CrossSectionsOfAThreeDimensionalLatticeField) {
  struct Case {
    int dir, step;
    std::vector<std::string> files;
    std::string last; // the label of the last section
    std::vector<double> lastValues;
  } cases[] = {
      {1,
       1,
       {"s-1-1.mtv", "s-1-2.mtv"},
       "x1=1",
       {1, 11, 21, 101, 111, 121, 201, 211, 221, 301, 311, 321}},
      {2, 3, {"s-2-3.mtv"}, "x2=2", {20, 21, 120, 121, 220, 221, 320, 321}},
      {3, 2, {"s-3-2.mtv", "s-3-4.mtv"}, "x3=3", {300, 301, 310, 311, 320, 321}},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    Handle<GridLattice> L = latticeOf("d=3 [0,1]x[0,2]x[0,3] [1:2]x[1:3]x[1:4]");
    Handle<GridFE> g(new GridFE());
    *g = *L;
    FieldFE f(*g, "u");
    for (int i = 1; i <= f.getNoValues(); ++i)
      f.values()(i) = linear(g->getCoor(i)); // u = x + 10 y + 100 z: 0 .. 321
    qvtest::CaptureStdout out;
    Plotsmith::plotScalar3DCrossSections(f, c.dir, c.step, "s");
    EXPECT_EQ(convtest::filesEnding(".mtv"), c.files) << c.dir;
    const std::string text = readFile(c.files.back());
    EXPECT_NE(text.find("%toplabel=\"u, 2D section, " + c.last + "\" cmin=0 cmax=321\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(lastSetNumbers(text), c.lastValues) << c.dir << "\n" << text;
    EXPECT_NE(out.text().find("Computing cross-section " + c.last + "\n"), std::string::npos)
        << out.text();
  }
}

// The boundary picture ("-G" with indicator numbers): the sides whose nodes carry one of the
// indicators are drawn and appended to the plot file under the grid's top label.
TEST(PlotsmithPaths, BoundaryPictureOfChosenIndicators) {
  // The unit square as two triangles; indicator 1 on the left side, 2 on the bottom, 3 on the
  // right, 4 on no node.
  const char* grid =
      "Finite element mesh (GridFE):\n\n"
      "  Number of space dim. =  2  embedded in physical space with dimension 2\n"
      "  Number of elements   =  2\n  Number of nodes      =  4\n\n"
      "  All elements are of the same type : true\n"
      "  Max number of nodes in an element: 3\n  Only one material                : true\n"
      "  Lattice data                     ? 0\n\n"
      "  4 boundary indicators: \n    left\n    bottom\n    right\n    top\n\n"
      "  Nodal coordinates and nodal boundary indicators,\n#\n"
      "  1  ( 0.00000e+00, 0.00000e+00)  [2]  1  2\n"
      "  2  ( 1.00000e+00, 0.00000e+00)  [2]  2  3\n"
      "  3  ( 0.00000e+00, 1.00000e+00)  [1]  1\n"
      "  4  ( 1.00000e+00, 1.00000e+00)  [1]  3\n\n"
      "  Element types and connectivity\n#\n"
      " 1  ElmT3n2D  1        1  2  4\n 2  ElmT3n2D  1        1  4  3\n";
  struct Case {
    const char* indicators;
    std::vector<double> line; // x, y of both ends, as drawn
  } cases[] = {{"1 4 5", {0, 1, 0, 0}}, {"2", {0, 0, 1, 0}}, {"3 4", {1, 0, 1, 1}}};
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    GridFE g;
    g.scan(Is(new Is_String(grid)));
    ASSERT_EQ(g.getNoBoInds(), 4);
    PlotSpecifications ps;
    ps.gridPlotPrm = c.indicators;
    ps.fieldname = "u";
    FieldInformation fi;
    fi.time = 2;
    fi.outputFilename = "u.mtv";
    qvtest::writeFile("u.mtv", "$ DATA=CURVE2D\n0 0\n1 1\n");
    Plotsmith::plotGrid(g, ps, fi);
    const std::string text = readFile("u.mtv");
    const std::size_t label = text.find("% toplabel=\"grid (for u) at time=2\"");
    ASSERT_NE(label, std::string::npos) << c.indicators << "\n" << text;
    EXPECT_EQ(text.rfind("$ DATA=CURVE2D\n0 0\n1 1\n", 0), 0u);
    // The side as drawn, either way round.
    std::vector<double> got = lastSetNumbers(text.substr(label));
    if (got.size() == 4 && std::make_pair(got[2], got[3]) < std::make_pair(got[0], got[1]))
      got = {got[2], got[3], got[0], got[1]};
    std::vector<double> want = c.line;
    if (std::make_pair(want[2], want[3]) < std::make_pair(want[0], want[1]))
      want = {want[2], want[3], want[0], want[1]};
    EXPECT_EQ(got, want) << c.indicators << "\n" << text;
  }
}

// Fields whose values are not point values at simply connected nodes are drawn element by
// element: the one-value types as flat polygons over the geometry element (in both forms), the
// bubble triangle through its three vertices with their values. u = x + 10 y at the basis nodes:
// 4 and 7 at the two centroids, 0, 1, 11 and 10 at the corners.
TEST(PlotsmithPaths, ElementPathOfNonNodalFields) {
  struct Case {
    const char* type;
    std::vector<double> ascii;  // x, y, value per polygon corner
    std::vector<double> binary; // per block: the x, then the y, then the values
    int nodeWarnings;           // reports of the nodal-value query
  } cases[] = {
      {"ElmT3gn1bn2D",
       {0, 0, 4, 1, 0, 4, 1, 1, 4, 0, 0, 7, 1, 1, 7, 0, 1, 7},
       {0, 1, 1, 0, 0, 1, 4, 4, 4, 0, 1, 0, 0, 1, 1, 7, 7, 7},
       0},
      {"ElmT3gn3bn2D",
       {0, 0, 4, 1, 0, 4, 1, 1, 4, 0, 0, 7, 1, 1, 7, 0, 1, 7},
       {0, 1, 1, 0, 0, 1, 4, 4, 4, 0, 1, 0, 0, 1, 1, 7, 7, 7},
       0},
      {"ElmT3gn4bn2D",
       {0, 0, 0, 1, 0, 1, 1, 1, 11, 0, 0, 0, 1, 1, 11, 0, 1, 10},
       {0, 1, 1, 0, 0, 1, 0, 1, 11, 0, 1, 0, 0, 1, 1, 0, 11, 10},
       6},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    Handle<GridFE> g = simrestest::squareGrid();
    Handle<BasisFuncGrid> b(new BasisFuncGrid(*g));
    b->setElmType(String(c.type));
    FieldFE u(*b, "u");
    for (int k = 1; k <= u.getNoValues(); ++k)
      u.values()(k) = linear(b->getCoor(k));
    for (Format_type form : {ASCII, BINARY}) {
      ReportCapture cap;
      Plotsmith::plotScalar(u, "u.mtv", form, "% ");
      const std::string text = readFile("u.mtv");
      EXPECT_EQ(text.rfind("$ DATA=CONTCURVE\n", 0), 0u) << c.type;
      ASSERT_EQ(cap.count(ReportCapture::WARNING),
                1u + (form == ASCII ? static_cast<std::size_t>(c.nodeWarnings) : 0u))
          << c.type;
      EXPECT_EQ(cap.reports()[0].text, "This finite element field is not well represented\nby "
                                       "the nodal values. This rutine is inefficient!");
      if (form == ASCII) {
        EXPECT_EQ(lastSetNumbers(text), c.ascii) << c.type << "\n" << text;
      } else {
        std::vector<double> blocks;
        for (std::size_t at = text.find("% binary=True npts=3\n"); at != std::string::npos;
             at = text.find("% binary=True npts=3\n", at + 1)) {
          std::vector<double> x(9);
          std::memcpy(x.data(), text.data() + at + 21, sizeof(double) * 9);
          blocks.insert(blocks.end(), x.begin(), x.end());
        }
        // The one value is computed at the local point (0.3333333333, 0.3333333333).
        ASSERT_EQ(blocks.size(), c.binary.size()) << c.type;
        for (std::size_t i = 0; i < blocks.size(); ++i)
          EXPECT_NEAR(blocks[i], c.binary[i], 1e-8) << c.type << " " << i;
      }
      std::string out;
      EXPECT_EQ(convtest::plotmtvCheck("u.mtv", out), 0) << c.type << ": " << out;
    }
  }
}

// A lattice field on a non-uniform lattice is drawn as the element polygons of its box grid, each
// box through its corners around it (not through its local, tensor-ordered numbering), in text
// and binary form alike. u = x + 10 y on x = 0, 0.2, 1 and y = 0, 2.
TEST(PlotsmithPaths, NonUniformLatticeAsBoxPolygonsAroundEachBox) {
  qvtest::ScratchDir dir;
  Handle<GridLattice> L =
      latticeOf("d=2 [0,1]x[0,2] [1:3]x[1:2] spacing=NONUNIFORM\n0 0.2 1;\n0 2;");
  FieldLattice f(*L, "u");
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i)
      f.valueIndex(i, j) = L->getPt(1, i) + 10 * L->getPt(2, j);
  const std::vector<double> corners = {0,   0, 0,   0.2, 0, 0.2, 0.2, 2, 20.2, 0,   2, 20,
                                       0.2, 0, 0.2, 1,   0, 1,   1,   2, 21,   0.2, 2, 20.2};
  Plotsmith::plotScalar(f, "u.mtv", ASCII, "% ");
  std::string text = readFile("u.mtv");
  EXPECT_EQ(text.rfind("$ DATA=CONTCURVE\n", 0), 0u) << text;
  const std::vector<double> ascii = lastSetNumbers(text);
  ASSERT_EQ(ascii.size(), corners.size()) << text;
  for (std::size_t i = 0; i < corners.size(); ++i)
    EXPECT_NEAR(ascii[i], corners[i], 1e-12) << i;
  std::string out;
  EXPECT_EQ(convtest::plotmtvCheck("u.mtv", out), 0) << out;

  Plotsmith::plotScalar(f, "b.mtv", BINARY, "% ");
  text = readFile("b.mtv");
  std::vector<double> binary;
  for (std::size_t at = text.find("% binary=True npts=4\n"); at != std::string::npos;
       at = text.find("% binary=True npts=4\n", at + 1)) {
    std::vector<double> x(12);
    std::memcpy(x.data(), text.data() + at + 21, sizeof(double) * 12);
    // x of the four corners, then y, then the values: back to corner triples.
    for (int k = 0; k < 4; ++k)
      binary.insert(binary.end(), {x[k], x[4 + k], x[8 + k]});
  }
  ASSERT_EQ(binary.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i)
    EXPECT_NEAR(binary[i], corners[i], 1e-12) << i;
  EXPECT_EQ(convtest::plotmtvCheck("b.mtv", out), 0) << out;
}
