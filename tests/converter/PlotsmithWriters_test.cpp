// The MTV plot writers against small golden texts, their binary blocks read back bit for bit,
// the option line of a plot, and the point limit of grid pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConverterTestUtil.h"
#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Format.h"
#include "bt/bt1/Is_String.h"
#include "converter/MtvText.h"
#include "converter/Plotsmith.h"
#include "fdm/FieldLattice.h"
#include "fdm/GridLattice.h"
#include "multilevel/grid/MLGridFEAdT.h"

using convtest::lastSetNumbers;
using qvtest::readFile;

namespace {

Handle<FieldLattice> latticeField(const char* text, double (*value)(int)) {
  Handle<GridLattice> g(new GridLattice());
  g->scan(Is(new Is_String(text)));
  Handle<FieldLattice> f(new FieldLattice(*g, "l"));
  for (int i = 1; i <= f->getNoValues(); ++i)
    f->valuePoint(i) = value(i);
  return f;
}

// The reals of a binary block that starts right after the text head.
std::vector<double> realsAfter(const std::string& file, const std::string& head, int n) {
  const std::size_t at = file.find(head);
  std::vector<double> x(static_cast<std::size_t>(n));
  if (at == std::string::npos || file.size() < at + head.size() + 8 * std::size_t(n))
    return {};
  std::memcpy(x.data(), file.data() + at + head.size(), 8 * std::size_t(n));
  return x;
}

const std::string scalarTail = std::string(mtv::comment) + mtv::eyepos + mtv::xlabel;

} // namespace

TEST(PlotsmithWriters, OneDimensionalLatticeIsACurve) {
  qvtest::ScratchDir dir;
  Handle<FieldLattice> f =
      latticeField("d=1 [0,1] [1:3]", [](int i) { return double((i - 1) * (i - 1)); });
  Plotsmith::plotScalar(*f, "l.mtv", ASCII, "% ");
  EXPECT_EQ(readFile("l.mtv"), "$ DATA=CURVE2D\n% \n" + scalarTail + "0 0\n0.5 1\n1 4\n\n#$ END\n");
}

TEST(PlotsmithWriters, TwoDimensionalLatticeBreaksLinesAfterEveryEighthValue) {
  qvtest::ScratchDir dir;
  Handle<FieldLattice> f =
      latticeField("d=2 [0,3]x[0,1] [1:8]x[1:2]", [](int i) { return i - 1.0; });
  Plotsmith::plotScalar(*f, "l.mtv", ASCII, "% toplabel=\"l\"");
  EXPECT_EQ(readFile("l.mtv"),
            std::string("$ DATA=CONTOUR\n% toplabel=\"l\"\n") + mtv::contstyleColours +
                mtv::nsteps + mtv::contours +
                "% leftworld=False\n% nx=8  xmin=0 xmax=3\n% ny=2  ymin=0 ymax=1\n" + scalarTail +
                "0  1  2  3  4  5  6  7  \n8  9  10  11  12  13  14  15  \n\n#$ END\n");
  // Six values stay on one line.
  Handle<FieldLattice> small =
      latticeField("d=2 [0,1]x[0,1] [1:2]x[1:3]", [](int i) { return 0.5 * i; });
  Plotsmith::plotScalar(*small, "s.mtv", ASCII, "% comment=\"c\" xlabel=\"x\" eyepos contstyle");
  const std::string text = readFile("s.mtv");
  EXPECT_NE(text.find("\n0.5  1  1.5  2  2.5  3  \n#$ END\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("contstyle=2"), std::string::npos);
}

TEST(PlotsmithWriters, BinaryBlocksReadBackBitForBit) {
  qvtest::ScratchDir dir;
  Handle<FieldLattice> f =
      latticeField("d=2 [0,3]x[0,1] [1:8]x[1:2]", [](int i) { return 1.0 / (i + 2); });
  Plotsmith::plotScalar(*f, "l.mtv", BINARY, "% ");
  std::vector<double> want;
  for (int i = 1; i <= 16; ++i)
    want.push_back(1.0 / (i + 2));
  const std::string lattice = readFile("l.mtv");
  EXPECT_EQ(realsAfter(lattice, "% binary=T \n", 16), want);
  EXPECT_EQ(lattice.substr(lattice.size() - 8), "\n#$ END\n");

  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0.1, 0.7);
  Plotsmith::plotScalar(*u, "u.mtv", BINARY, "% ");
  const std::string tri = readFile("u.mtv");
  // Triangle (1,2,4): x of its nodes, then y, then the values.
  EXPECT_EQ(realsAfter(tri, "% binary=True npts=3\n", 9),
            (std::vector<double>{0, 1, 1, 0, 0, 1, 0.1, 0.1 + 0.7, 0.1 + 3 * 0.7}));
  std::string out;
  EXPECT_EQ(
      convtest::run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", "u.mtv", "l.mtv"}, out), 0)
      << out;
}

TEST(PlotsmithWriters, TrianglesVectorsAndPiecewiseConstantFields) {
  qvtest::ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldsFE> w = simrestest::vector(*g, 2, "w");
  Plotsmith::plotVector(*w, "w.mtv", ASCII, "% ");
  EXPECT_EQ(readFile("w.mtv"), std::string("$ DATA = VECTOR\n% \n") + mtv::meshplot + mtv::vscale +
                                   "\n% equalscale=True fitpage=False\n" + mtv::xlabel +
                                   mtv::leftworld +
                                   "0 0 0 0.75 1 0 \n1 0 0 1.25 1.5 0 \n0 1 0 1.75 2 0 \n"
                                   "1 1 0 2.25 2.5 0 \n");
  Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", 2);
  Plotsmith::plotScalar(*p, "p.mtv", ASCII, "% ");
  EXPECT_EQ(readFile("p.mtv"),
            std::string("$ DATA=CONTCURVE\n% \n") + mtv::contstyleColors + mtv::nsteps +
                mtv::contours + scalarTail +
                "% leftworld=False\n0 0 3\n1 0 3\n1 1 3\n\n0 0 4\n1 1 4\n0 1 4\n\n"
                "\n#$ END\n");
  std::string out;
  EXPECT_EQ(
      convtest::run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", "w.mtv", "p.mtv"}, out), 0)
      << out;
}

TEST(PlotsmithWriters, OptionLineLabelsByTimeNumberAndDataset) {
  Plotsmith p;
  PlotSpecifications ps;
  FieldInformation fi;
  fi.fieldname = "v";
  fi.fieldno = 3;
  struct Case {
    double time;
    bool scalar, byNumber;
    const char* dataset;
    const char* line;
  } cases[] = {
      {0.5, true, false, "DIDIVUTION", "%  toplabel=\"v at time=  0.500\""},
      {0.5, false, false, "DIDIVUTION", "%  toplabel=\"v at time=0.5\""},
      {-99999, true, false, "DIDIVUTION", "%  toplabel=\"v\""},
      {0.5, true, true, "DIDIVUTION", "%  toplabel=\"v, field no. 3\""},
      {-99999, true, true, "RUN", "%  toplabel=\"v, field no. 3\" comment=\"Dataset=RUN\""},
  };
  for (const Case& c : cases) {
    fi.time = c.time;
    ps.dataset = c.dataset;
    ps.fieldnos.reset();
    if (c.byNumber)
      ps.fieldnos.add(3);
    EXPECT_STREQ(p.optionLine(fi, ps, c.scalar).c_str(), c.line);
  }
}

TEST(PlotsmithWriters, GridPictureUpToThreeThousandPoints) {
  qvtest::ScratchDir dir;
  convtest::ToolsOnPath tools;
  for (int points : {3000, 3001}) {
    Handle<FieldLattice> f = latticeField(("d=1 [0,1] [1:" + std::to_string(points) + "]").c_str(),
                                          [](int i) { return double(i); });
    PlotSpecifications ps;
    ps.gridPlotPrm = "0";
    ps.fieldname = "u";
    FieldInformation fi;
    fi.time = 2;
    fi.outputFilename = "u.mtv";
    qvtest::writeFile("u.mtv", "$ DATA=CURVE2D\n0 0\n1 1\n");
    qvtest::writeFile("u.mtv.grid", "old");
    qvtest::CaptureStdout cap;
    Plotsmith::plotGrid(f->grid(), ps, fi);
    const std::string text = readFile("u.mtv");
    if (points == 3000) {
      EXPECT_NE(text.find("% toplabel=\"grid (for u) at time=2\""), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists("u.mtv.grid"));
      EXPECT_EQ(cap.text(), "");
    } else {
      EXPECT_EQ(text, "$ DATA=CURVE2D\n0 0\n1 1\n");
      EXPECT_EQ(cap.text(),
                "\n\n\nplotsmith does not plot the grid if it has more than 3000 points.\n");
    }
  }
}

// A one-dimensional lattice field with a ghost layer, in BINARY: the header counts the lattice
// points, the block holds their coordinates and the interior values (no ghost value), and the
// plotmtv stand-in accepts the file.
TEST(PlotsmithWriters, GhostLayerCurveInBinaryCountsTheLatticePoints) {
  qvtest::ScratchDir dir;
  Handle<GridLattice> g(new GridLattice());
  g->scan(Is(new Is_String("d=1 [0,3] [1:4]")));
  for (int ghosts : {0, 1, 2}) {
    FieldLattice f(*g, ghosts, "l");
    for (int i = 1 - ghosts; i <= 4 + ghosts; ++i)
      f.valueIndex(i) = i >= 1 && i <= 4 ? 10.0 * i : 99; // 99: a ghost value
    const std::string name = "g" + std::to_string(ghosts) + ".mtv";
    Plotsmith::plotScalar(f, name.c_str(), BINARY, "% ");
    const std::string text = readFile(name);
    const std::string head = "% binary=T % npts=4\n";
    EXPECT_EQ(realsAfter(text, head, 8), (std::vector<double>{0, 1, 2, 3, 10, 20, 30, 40}))
        << ghosts;
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << ghosts;
    // The block ends where the end line begins.
    EXPECT_EQ(text.substr(at + head.size() + 8 * 8), "\n#$ END\n") << ghosts;
    std::string out;
    EXPECT_EQ(convtest::run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", name}, out), 0)
        << ghosts << ": " << out;
  }
}

// A refined line numbers its nodes level by level; its curve still runs along the line, x
// increasing, in text and binary form. The graded line of the first level, numbered along the
// line, keeps its node order. u = x (40 - x).
TEST(PlotsmithWriters, OneDimensionalCurvesRunAlongTheLine) {
  qvtest::ScratchDir dir;
  auto u = [](double x) { return x * (40 - x); };
  // The hierarchy of a refined cable: intervals bisected level by level.
  const GridFE cable = qvtest::boxGrid("d=1 [0,40]", "d=1 e=ElmB2n1D div=[40]");
  Handle_MLGridFEAdT coarsest(new MLGridFEAdT(cable));
  Handle_MLGridFEAdT second(coarsest->refineUniformly(3, false));
  Handle_MLGridFEAdT level(second->refineUniformly(3, false));
  ASSERT_EQ(level->getNoNodes(), 641);
  bool along = true; // numbered level by level, not along the line
  for (int n = 2; n <= level->getNoNodes(); ++n)
    along = along && level->getCoor(n - 1, 1) < level->getCoor(n, 1);
  ASSERT_FALSE(along);
  FieldFE f(*level, "u");
  for (int n = 1; n <= f.getNoValues(); ++n)
    f.values()(n) = u(level->getCoor(n, 1));
  for (Format_type form : {ASCII, BINARY}) {
    Plotsmith::plotScalar(f, "u.mtv", form, "% ");
    const std::string text = readFile("u.mtv");
    ASSERT_EQ(text.rfind("$ DATA=CURVE2D\n", 0), 0u);
    std::vector<double> x, v;
    if (form == ASCII) {
      const std::vector<double> numbers = lastSetNumbers(text);
      for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        x.push_back(numbers[i]);
        v.push_back(numbers[i + 1]);
      }
    } else {
      const std::vector<double> block = realsAfter(text, "% binary=True npts=641\n", 2 * 641);
      x.assign(block.begin(), block.begin() + std::min<std::size_t>(block.size(), 641));
      if (block.size() == 2 * 641)
        v.assign(block.begin() + 641, block.end());
    }
    ASSERT_EQ(x.size(), 641u) << text;
    ASSERT_EQ(v.size(), 641u);
    for (std::size_t i = 0; i < x.size(); ++i) {
      // The text form has six significant digits.
      const double digits = form == ASCII ? 1e-5 : 1e-15;
      EXPECT_NEAR(x[i], 0.0625 * double(i), digits * 40) << i;
      EXPECT_NEAR(v[i], u(x[i]), digits * 400) << i;
    }
    std::string out;
    EXPECT_EQ(convtest::run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", "u.mtv"}, out), 0)
        << out;
  }
  // A graded line of three elements, numbered along it: the nodes in their order.
  GridFE graded = qvtest::boxGrid("d=1 [0,1]", "d=1 e=ElmB2n1D div=[3] grading=[1.5]");
  FieldFE g(graded, "g");
  std::string lines;
  for (int n = 1; n <= g.getNoValues(); ++n) {
    g.values()(n) = n;
    lines += aform("%g %d\n", graded.getCoor(n, 1), n).c_str();
  }
  Plotsmith::plotScalar(g, "g.mtv", ASCII, "% ");
  const std::string text = readFile("g.mtv");
  EXPECT_EQ(text.substr(text.find("right-handed coordinate system\n") + 31), lines + "\n#$ END\n");
  // The same line mirrored about x = 1, so numbered from right to left: the numbers still follow
  // the line, and the nodes keep their order (x falling), each once.
  graded.flipAroundSymmetryPlane(1, 1);
  std::string mirrored;
  for (int n = 1; n <= g.getNoValues(); ++n) {
    if (n > 1) {
      ASSERT_LT(graded.getCoor(n, 1), graded.getCoor(n - 1, 1));
    }
    mirrored += aform("%g %d\n", graded.getCoor(n, 1), n).c_str();
  }
  Plotsmith::plotScalar(g, "m.mtv", ASCII, "% ");
  const std::string flipped = readFile("m.mtv");
  EXPECT_EQ(flipped.substr(flipped.find("right-handed coordinate system\n") + 31),
            mirrored + "\n#$ END\n");
}
