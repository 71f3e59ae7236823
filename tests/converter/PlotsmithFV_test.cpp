// The converter on finite-volume fields: a dataset holding fields on a lattice finite-volume
// grid and on a grid made from finite elements, plotted through the program (every file passes
// plotmtv's check), and the nodal values the plots show.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "converter/Plotsmith.h"
#include "fdm/GridLattice.h"
#include "fem/AssemblyTestUtil.h"
#include "fvm/FieldFV.h"
#include "fvm/FieldsFV.h"
#include "fvm/GridFE2GridFV.h"
#include "fvm/GridLattice2GridFV.h"

using convtest::filesEnding;
using convtest::plotmtvCheck;
using convtest::run;
using qvtest::readFile;

namespace {

Handle_GridFV latticeGridFV(const char* text) {
  Handle<GridLattice> L(new GridLattice(1));
  L->scan(Is(new Is_String(text)));
  Handle_GridFV g(new GridFV());
  GridLattice2GridFV().convert(*L, *g);
  return g;
}

// "FVRUN": c = 2.5 on a lattice grid of 3 x 2 cells at t = 0.5, and w = 1.5 on the grid made
// from 3 x 2 squares of triangles (stationary).
void writeFVDataset() {
  SimResFile s(String("FVRUN"), false);
  Handle_GridFV g = latticeGridFV("d=2 [0,3]x[0,2] [1:4]x[1:3]");
  FieldFV c(*g, "c");
  c.fill(2.5);
  SimResFile::writeField(c, s, "c", 0.5, "");
  Handle_GridFE fe(new GridFE());
  asmtest::triGrid(*fe, 3, 2);
  Handle_GridFV dual(new GridFV());
  {
    qvtest::CaptureStdout quiet;
    GridFE2GridFV().convert(*fe, *dual, FV_FELATTICE);
  }
  FieldFV w(*dual, "w");
  w.fill(1.5);
  SimResFile::writeField(w, s, "w", -99999, "");
}

} // namespace

// The numbers of the data lines of an ASCII plot file (lines not starting with '%', '#' or '$').
std::vector<double> dataNumbers(const std::string& text) {
  std::vector<double> out;
  for (const std::string& l : qvtest::lines(text)) {
    if (l.empty() || l[0] == '%' || l[0] == '#' || l[0] == '$')
      continue;
    std::istringstream in(l);
    for (double x; in >> x;)
      out.push_back(x);
  }
  return out;
}

TEST(PlotsmithFV, FiniteVolumeFieldsPlotAsNodalFields) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  writeFVDataset();
  std::string out;
  for (const char* form : {"-a", "-b"}) {
    ASSERT_EQ(run({convtest::plotsmith(), "-f", "FVRUN", "-E", "-q", form}, out), 0) << out;
    ASSERT_EQ(filesEnding(".mtv"),
              (std::vector<std::string>{"FVRUN.c_f00001.mtv", "FVRUN.w_f00002.mtv"}))
        << out;
    for (const std::string& f : filesEnding(".mtv"))
      EXPECT_EQ(plotmtvCheck(f, out), 0) << form << " " << f << ": " << out;
    if (std::string(form) == "-a") {
      // The constant cell field on the lattice: the constant at all 4 x 3 nodes.
      const std::string c = readFile("FVRUN.c_f00001.mtv");
      EXPECT_NE(c.find("toplabel=\"c at time=  0.500\""), std::string::npos) << c;
      EXPECT_EQ(dataNumbers(c), std::vector<double>(12, 2.5)) << c;
      EXPECT_TRUE(c.ends_with("#$ END\n"));
      // The field on the grid made from 12 triangles: one three-line block per triangle, the
      // constant at every corner.
      const std::string w = readFile("FVRUN.w_f00002.mtv");
      EXPECT_EQ(w.rfind("$ DATA=CONTCURVE\n%  toplabel=\"w\" comment=\"Dataset=FVRUN\"\n", 0), 0u)
          << w;
      const std::vector<double> corners = dataNumbers(w);
      ASSERT_EQ(corners.size(), 12u * 3 * 3);
      for (size_t i = 2; i < corners.size(); i += 3)
        EXPECT_EQ(corners[i], 1.5);
      EXPECT_TRUE(w.ends_with("#$ END\n"));
    }
    for (const std::string& f : filesEnding(".mtv"))
      std::filesystem::remove(f);
  }
}

// A linear cell field x + 10 y on 2 x 2 cells of the unit square: the inner node gets the
// smoothed value (the mean of its four cells, here exact), the boundary vertices the mean of
// their two boundary faces (exact in the middle of a side, not at the corners); without
// smoothing the inner node keeps 0.
TEST(PlotsmithFV, SmoothedCellValuesAndBoundaryVertices) {
  qvtest::ScratchDir dir;
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldFV u(*g, "u");
  for (int k = 1; k <= g->getNoDofs(); ++k)
    u.valueDof(k) = g->getDofCoor(k, 1) + 10 * g->getDofCoor(k, 2);
  for (const bool smooth : {true, false}) {
    Plotsmith::plotScalar(u, "lin.mtv", ASCII, "% ", smooth);
    const std::vector<double> expect = {1.375, 0.5,   2.125, 5,    smooth ? 5.5 : 0.0,
                                        6,     8.875, 10.5,  9.625};
    const std::vector<double> got = dataNumbers(readFile("lin.mtv"));
    ASSERT_EQ(got.size(), expect.size()) << readFile("lin.mtv");
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expect[i], 1e-12) << smooth << " node " << i + 1;
  }
}

// The grid picture shows the finite-element grid the values are drawn on.
TEST(PlotsmithFV, GridPicturesOfFiniteVolumeFields) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  writeFVDataset();
  std::string out;
  ASSERT_EQ(run({convtest::plotsmith(), "-f", "FVRUN", "-E", "-q", "-a", "-G", "0"}, out), 0)
      << out;
  for (const std::string& f : filesEnding(".mtv")) {
    EXPECT_EQ(plotmtvCheck(f, out), 0) << f << ": " << out;
    const std::string text = readFile(f);
    const size_t label = text.find("toplabel=\"grid (for unknown)");
    ASSERT_NE(label, std::string::npos) << f;
    EXPECT_GT(dataNumbers(text.substr(label)).size(), 40u) << f; // the element sides drawn
  }
}

// A finite-volume vector field, component by component: the arrow (1, 2) at every node of the
// lattice. The dispatch does not take such fields: the run ends with the vector message.
TEST(PlotsmithFV, VectorFieldsComponentByComponent) {
  qvtest::ScratchDir dir;
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldsFV v(*g, "v");
  v(1).fill(1);
  v(2).fill(2);
  Plotsmith::plotVector(v, "vec.mtv", ASCII, "% ", true);
  const std::string text = readFile("vec.mtv");
  EXPECT_EQ(text.rfind("$ DATA = VECTOR\n", 0), 0u) << text;
  const std::vector<double> rows = dataNumbers(text);
  ASSERT_EQ(rows.size(), 9u * 6) << text; // x y z and three components per node
  for (size_t i = 0; i < rows.size(); i += 6) {
    EXPECT_NEAR(rows[i + 3], 1, 1e-13);
    EXPECT_NEAR(rows[i + 4], 2, 1e-13);
  }
  std::string out;
  EXPECT_EQ(plotmtvCheck("vec.mtv", out), 0) << out;

  Plotsmith p;
  PlotSpecifications ps;
  FieldInformation fi;
  fi.outputFilename = "refused.mtv";
  ReportCapture cap;
  EXPECT_THROW(p.exportVectorField(v, fi, ps), QvException);
  EXPECT_EQ(cap.last().location, "Plotsmith::exportVectorField");
  EXPECT_EQ(cap.last().text, "only fields of type Field(s)FE/Field(s)SubDomains are \nsupported, "
                             "the type \"FieldsFV\" is not supported.");
  EXPECT_FALSE(std::filesystem::exists("refused.mtv"));
}
