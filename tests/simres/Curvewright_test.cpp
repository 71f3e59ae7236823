// The gnuplot filter: data files of finite-element and lattice fields (one drawn by gnuplot),
// curves of one-dimensional fields, the surface extraction, and the refused vector fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLatticeFE.h"
#include "fem/FieldsFE.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "simres/Curvewright.h"

using qvtest::readFile;
using qvtest::ScratchDir;

namespace {

// Fills the field through its single running index, which starts at 1, so value(i) sets both what
// a point holds and where it shows up in the written file. The text is a lattice description as
// GridLattice::scan reads it: the box, then the index range of each direction.
Handle<FieldLattice> gnuLattice(const char* text, double (*value)(int)) {
  Handle<GridLattice> g(new GridLattice());
  g->scan(Is(text));
  Handle<FieldLattice> f(new FieldLattice(*g, "f"));
  for (int i = 1; i <= f->getNoValues(); ++i)
    f->valuePoint(i) = value(i);
  return f;
}

} // namespace

TEST(Curvewright, OneDimensionalFieldOneLinePerNode) {
  ScratchDir dir;
  // The values are (i-1)^2, so the nodes x = 0, 1, 2 hold 0, 1, 4, and the largest gives the upper
  // end of the yrange line.
  Handle<FieldLattice> l =
      gnuLattice("d=1 [0,2] [1:3]", [](int i) { return double((i - 1) * (i - 1)); });
  Handle<FieldFE> f(new FieldFE());
  lattice2fe(*l, *f);
  Curvewright::gnuplot(*f, "f.gnu");
  EXPECT_EQ(readFile("f.gnu"), "# file=f.gnu\n# set yrange [0:4]\n0 0\n1 1\n2 4\n");
}

TEST(Curvewright, TwoDimensionalLatticeRowsWithEmptyLinesAndGnuplotDrawsThem) {
  ScratchDir dir;
  // Each value equals its point's index, so the file shows the numbering order: x runs fastest,
  // and index 4 is the first point of the second row, (0,1).
  Handle<FieldLattice> l =
      gnuLattice("d=2 [0,2]x[0,1] [1:3]x[1:2]", [](int i) { return double(i); });
  Curvewright::gnuplot(*l, "l.gnu");
  // The empty line after each row matters to gnuplot: splot takes it as the end of a scan line and
  // can then join the rows into a surface.
  const std::string lattice = "# set xrange [0:2]\n# set yrange [0:1]\n# set zrange [1:6]\n"
                              "0  0  1\n1  0  2\n2  0  3\n\n0  1  4\n1  1  5\n2  1  6\n\n";
  EXPECT_EQ(readFile("l.gnu"), "# file=l.gnu\n" + lattice);
  // The same field on the box grid of the lattice is written in the lattice form.
  Handle<FieldFE> fe(new FieldFE());
  lattice2fe(*l, *fe);
  Curvewright::gnuplot(*fe, "fe.gnu");
  EXPECT_EQ(readFile("fe.gnu"), "# file=fe.gnu\n" + lattice);
  // On triangles: one line per node.
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> t = simrestest::scalar(*g, "t", 1, 1);
  Curvewright::gnuplot(*t, "t.gnu");
  // The triangle form has a zrange line but no xrange or yrange, and no empty lines between rows,
  // so it is not interchangeable with the lattice text above.
  EXPECT_EQ(readFile("t.gnu"),
            "# file=t.gnu\n# set zrange [1:4]\n0  0  1\n1  0  2\n0  1  3\n1  1  4\n");
  // This needs a gnuplot program on the machine. The relative names work because the scratch
  // directory is the current one, and the size of the picture is checked as well as the exit
  // status.
  EXPECT_EQ(OpSysUtil::runProgram({String("gnuplot"), String("-e"),
                                   String("set terminal png; set output 'l.png'; "
                                          "splot 'l.gnu' with lines")}),
            0);
  EXPECT_GT(std::filesystem::file_size("l.png"), 0u);
}

TEST(Curvewright, CurvesOfOneDimensionalFields) {
  ScratchDir dir;
  // Both curves go into this one family, which numbers them in the order they are made: the
  // lattice curve is .c_1 and the finite-element curve .c_2.
  CurvePlotFile family("c");
  Handle<FieldLattice> l = gnuLattice("d=1 [0,0.2] [1:3]", [](int i) { return 10.0 * i; });
  Curvewright::makeCurvePlot(*l, family, "title", "u", "comment", true, nullptr);
  // The spacing is 0.2/2 = 0.1, and each point of this curve lies half of that beyond its node: 0
  // becomes 0.05. The finite-element curve below stays on the nodes.
  EXPECT_EQ(readFile(".c_1"), "0.05 10\n0.15 20\n0.25 30\n");
  Handle<FieldFE> f(new FieldFE());
  lattice2fe(*l, *f);
  Curvewright::makeCurvePlot(*f, family, "title", "v", "comment");
  EXPECT_EQ(readFile(".c_2"), "0 10\n0.1 20\n0.2 30\n");
}

TEST(Curvewright, SurfaceKeepsTheLastPointAboveTheThreshold) {
  ScratchDir dir;
  // Five heading lines come first, and three lines to be skipped part the two rows of two points.
  // The values 1 and 3 exceed 0.2 and come through; 0.01 and 0.001 do not, and their places are
  // filled with 0 0 0, so the table stays two by two.
  qvtest::writeFile("s.dat", "h1\nh2\nh3\nh4\nh5\n0 0 1\n1 0 0.01\nskip\nskip\nskip\n"
                             "0 1 0.001\n1 1 3\n");
  String name("s.dat");
  extractSurface(name, 0.2, -0.5, 2, 2);
  EXPECT_EQ(readFile("tab.dat"), "0 0 1\n0 0 0\n\n0 0 0\n1 1 3\n\n");
}

TEST(Curvewright, VectorFieldsEndTheRun) {
  Curvewright c;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldsFE> v = simrestest::vector(*g, 2, "v");
  FieldInformation fi;
  PlotSpecifications ps;
  // The capture has to be in place before the call, so that the text of the report can still be
  // read after the exception.
  ReportCapture cap;
  EXPECT_THROW(c.exportVectorField(*v, fi, ps), QvException);
  EXPECT_EQ(cap.last().text, "Vector field export not supported");
}
