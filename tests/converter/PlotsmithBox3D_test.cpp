// Three-dimensional fields: the converter draws a field on a uniform box of hexahedra as a
// lattice (GRID4D, text form only) and refuses every other one, in either output form, before
// any plot file is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "prep/readOrMakeGrid.h"
#include "simres/SimResFile.h"

using convtest::filesEnding;
using convtest::run;

namespace {

// The dataset "B": u on the uniform 2 x 2 x 2 box of ElmB8n3D at t = 0.2, and w on the same box
// refined once by the grid hierarchy (each hexahedron cut into eight) at t = 0.2.
void writeBoxes() {
  Handle<GridFE> box(new GridFE());
  readOrMakeGrid(*box, String("P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB8n3D div=[2,2,2] "
                              "grading=[1,1,1]"));
  SimResFile s(String("B"), false);
  Handle<FieldFE> u = simrestest::scalar(*box, "u", 0, 1);
  SimResFile::writeField(*u, s, "u", 0.2, "");
  Handle<MLGridFEAdB> coarse(new MLGridFEAdB(*box, true));
  Handle<MLGridFEAdB> fine(new MLGridFEAdB(*coarse, false));
  fine->setPartition(2);
  VecSimple_int all(box->getNoElms());
  all.fill(1);
  fine->markElms4refinement(all);
  fine->makeRefinedGrid();
  Handle<FieldFE> w = simrestest::scalar(*fine, "w", 0, 1);
  SimResFile::writeField(*w, s, "w", 0.2, "");
}

} // namespace

TEST(PlotsmithBox3D, TheUniformBoxIsDrawnInTextOnlyAndTheRefinedBoxNever) {
  struct Case {
    const char* field;
    const char* form;
    int status;
    const char* text; // in the output; the plot file is written only with status 0
  } cases[] = {
      {"u", "-a", 0, "scalar \"u\" at t=0.2 in dataset \"B\" found -> B.u_t00000000.200000.mtv"},
      {"u", "-b", 1, "3D Bin data not impl. Plotmtv cannot plot general 3D fields"},
      {"w", "-a", 1,
       "3D FieldFE cannot be plotted! Three-dimensional fields are drawn on uniform box grids "
       "only; B.w_t00000000.200000.mtv is not written"},
      {"w", "-b", 1,
       "3D FieldFE cannot be plotted! Three-dimensional fields are drawn on uniform box grids "
       "only; B.w_t00000000.200000.mtv is not written"},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    convtest::ToolsOnPath tools;
    writeBoxes();
    std::string out;
    EXPECT_EQ(
        run({convtest::plotsmith(), "-f", "B", "-n", c.field, "-s", c.form, "-t", "0.2"}, out),
        c.status)
        << c.field << " " << c.form << "\n"
        << out;
    EXPECT_NE(out.find(c.text), std::string::npos) << c.field << " " << c.form << "\n" << out;
    if (c.status == 0) {
      ASSERT_EQ(filesEnding(".mtv"), std::vector<std::string>{"B.u_t00000000.200000.mtv"});
      EXPECT_EQ(qvtest::readFile("B.u_t00000000.200000.mtv").rfind("$ DATA=GRID4D\n", 0), 0u);
    } else {
      EXPECT_TRUE(filesEnding(".mtv").empty()) << c.field << " " << c.form;
      EXPECT_EQ(out.find("found ->"), std::string::npos) << out;
    }
  }
}
