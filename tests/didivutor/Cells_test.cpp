// The cell layer on a small grid: cell models made by name, the stimulus regions of the
// "ICfile" (its cases and its refusals), and every node stepped over an interval with the
// potential taken from and written back to the diffusion fields and the excited nodes logged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "MyovoltProcess.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "cellmodel/CellModel.h"
#include "didivutor/Cells.h"
#include "didivutor/createODE.h"
#include "fdm/GridLattice.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

// The lattice [-1,1]^2 with 5 x 5 nodes (spacing 0.5) as a grid of four-node elements.
Handle<GridFE> grid5x5() {
  Handle<GridLattice> L(new GridLattice(2));
  L->scan(Is("d=2 [-1,1]x[-1,1] [1:5]x[1:5]"));
  Handle<GridFE> g(new GridFE());
  *g = *L;
  return g;
}

// A cell layer of the named model on the 5 x 5 grid with the given "ICfile" answer, in a scratch
// directory with its own log file; standard output captured.
struct Layer {
  explicit Layer(const char* model, const char* icfile,
                 std::initializer_list<std::pair<const char*, const char*>> answers = {}) {
    {
      qvtest::SetForScope<String> name(casename, String("cellscase"));
      menu.init("cell layer test", "cells");
      Cells::defineStatic(menu, 2);
      cells = std::make_unique<Cells>(String(model), menu, 1);
      menu.set("Cells ICfile", icfile);
      for (const auto& [item, answer] : answers)
        menu.set(item, answer);
      cells->scan(menu);
    }
    tp.scan(Is(String("dt=1 t in [0,10]")));
  }
  qvtest::CommandLine args{{"cellstest"}};
  qvtest::ScratchDir dir{"qvcells"};
  qvtest::SetForScope<String> log{logfile_name, String("cells.qv")};
  qvtest::CaptureStdout out;
  MenuSystem menu;
  Handle<GridFE> grid = grid5x5();
  TimePrm tp{10, 10};
  std::unique_ptr<Cells> cells;

  double aux(int k, int node) { return cells->getAux().component(k).values()(node); }
  // The node at (x, y) of the lattice.
  int node(double x, double y) const {
    return 1 + int(std::lround((x + 1) * 2)) + 5 * int(std::lround((y + 1) * 2));
  }
};

} // namespace

TEST(CellModelFactory, MakesTheNamedModelsAndRefusesOthers) {
  for (const char* name : {"FitzHugh", "LuoRudy", "Winslow", "Winslow_opt", "Cubic", "Beeler"}) {
    std::unique_ptr<CellModel> m(createODE(String(name)));
    ASSERT_TRUE(m) << name;
    EXPECT_STREQ(m->getInfo(), name);
  }
  EXPECT_EQ(std::string(cellModelNames().c_str()),
            "S/FitzHugh/LuoRudy/Winslow/Winslow_opt/Cubic/Beeler/");
  // The Fenton-Karma class exists but has no name in the table: the run ends with the names.
  for (const char* name : {"FK", "beeler", ""}) {
    ReportCapture cap;
    EXPECT_THROW(createODE(String(name)), QvException);
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(cap.last().location, "createODE");
    EXPECT_EQ(cap.last().text, std::string("Cannot make object of class ") + name +
                                   "\nLegal names are:\nS/FitzHugh/LuoRudy/Winslow/Winslow_opt/"
                                   "Cubic/Beeler/");
  }
}

TEST(CellLayer, RegionsOfTheICfile) {
  const std::string fixture =
      std::string("FILE=") + QV_TEST_DATA_DIR + "/didivutor/data/twoRegions.ICstim";
  Layer L("FitzHugh", fixture.c_str());
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  EXPECT_EQ(L.cells->getNoStates(), 2);
  EXPECT_EQ(L.cells->getRegions().size(), 2);
  // The ball of radius 0.5 around the origin holds only the origin: nodes at distance exactly
  // 0.5 lie outside. The half-space x_1 < -3 holds no node.
  for (int n = 1; n <= 25; ++n) {
    const bool centre = n == L.node(0, 0);
    EXPECT_EQ(L.aux(6, n), centre ? -50.0 : 0.0) << n;
    EXPECT_EQ(L.aux(8, n), centre ? 2.0 : 0.0) << n;
    EXPECT_EQ(L.aux(1, n), -999.9);
    EXPECT_EQ(L.aux(2, n), -100.0);
    EXPECT_EQ(L.aux(5, n), -999.9);
  }
  const std::string text = L.out.text();
  EXPECT_NE(text.find("V_index: 1\n"), std::string::npos);
  EXPECT_NE(text.find("DBP Cells.cpp["), std::string::npos);
  EXPECT_NE(text.find("nsd in readIC: 2\n"), std::string::npos);

  // Region cases read from text: later regions overwrite earlier ones; type 2 is the half-space
  // of x_2; x_k equal to the bound lies outside; m = 0 changes nothing.
  ASSERT_TRUE(L.cells->readICFile(Is(String("2  0 0 0 10  1 2 3   2 0 0 0  7 8 9"))));
  for (int n = 1; n <= 25; ++n) {
    const double y = L.grid->getCoor(n, 2);
    EXPECT_EQ(L.aux(6, n), y < 0 ? 7.0 : 1.0) << n;
    EXPECT_EQ(L.aux(8, n), y < 0 ? 9.0 : 3.0) << n;
  }
  ASSERT_TRUE(L.cells->readICFile(Is(String("0"))));
  EXPECT_EQ(L.aux(6, L.node(1, 1)), 1.0);
}

TEST(CellLayer, RegionFilesThatFailTheirChecksApplyNothing) {
  Layer L("Cubic", "1 0 0 0 10 5 6 7");
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  ASSERT_EQ(L.aux(6, 1), 5.0);
  const char* bad[] = {"-1",                     // a negative count
                       "1 3 0 0 0 1 2 3",        // the half-space of x_3 on a 2D grid
                       "1 0.5 0 0 0 1 2 3",      // index 0
                       "1 2.7 0 0 0 1 2 3",      // a half-space index that is no whole number
                       "1.5 0 0 0 10 1 2 3",     // a count that is no whole number
                       "1 0 0 0 -1 1 2 3",       // a ball of negative radius
                       "1 0 0 0 0 1 2 3",        // a ball of radius 0
                       "1 0 0 0 10 1 2 1.5",     // a stimulus that starts after its end
                       "2 0 0 0 10 1 2 3 1 0 0", // a record cut short
                       "1 0 0 0 1e999 1 2 3",    // a number beyond the reals
                       "1 0 0 0 10 1 -1e999 3",  // a start beyond the reals
                       "1 0 0 0 10 1 0 inf",     // an end that is not finite
                       "10001",                  // more regions than the limit
                       // a stimulus amplitude beyond any the models can follow, in a later region
                       "2 0 0 0 10 -80 0 1 2 0 0 0.5 -1000.5 0 1"};
  for (const char* text : bad) {
    ReportCapture cap;
    EXPECT_FALSE(L.cells->readICFile(Is(String(text)))) << text;
    EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u) << text;
    ASSERT_FALSE(cap.empty()) << text << " was read without a report";
    EXPECT_EQ(cap.last().location, "StimulusRegions::scan") << text;
    EXPECT_EQ(L.aux(6, 1), 5.0) << text; // nothing applied, the earlier regions stay
  }
  // The bounds themselves are taken: the amplitude's, a stimulus of no length, the last
  // half-space index; and a region of zeros (as a word reads) is no region to check.
  ReportCapture cap;
  EXPECT_TRUE(L.cells->readICFile(Is(String("1 0 0 0 10 -1000 0 1"))));
  EXPECT_EQ(L.aux(6, 1), -1000.0);
  for (const char* good : {"1 0 0 0 1e-300 1 2 2", "1 2 0 0 0.5 4 3 3", "1 0 0 0 0 0 0 0"})
    EXPECT_TRUE(L.cells->readICFile(Is(String(good)))) << good;
  EXPECT_TRUE(cap.empty());
}

TEST(CellLayer, RegionsThatDoNotFitTheCountOrTheGrid) {
  // Numbers after the regions the count declares, and regions of another dimension's width (on
  // this 2-D grid a region is 7 numbers), are refused with one report naming the regions; the
  // regions read before stay. Blanks after the last region, and in a region text a word (read
  // as zeros, as always), are no numbers left over.
  Layer L("Cubic", "1 0 0 0 10 5 6 7");
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  const std::string none = "; no region is applied";
  const struct {
    const char* text;
    bool file;
    std::string message; // empty: taken
  } cases[] = {
      {"1\n0 0 0 10 -80 0 1\n1 0 0 0.5 -80 5 6\n", true,
       "numbers follow region 1, the last of the 1 the count declares (a region too many, or a "
       "count too small)" +
           none},
      {"0 1", false, "numbers follow the count 0 of regions" + none},
      {"1 0 0 0 10 -80 0 1 end\n", true,
       "words follow region 1, the last of the 1 the count declares (a region too many, or a "
       "count too small)" +
           none},
      {"2\n0 20 1.5 -80 0 1\n1 0 0.5 -80 5 6\n", true,
       "regions 1 to 2 hold 6 numbers each, those of a region on a 1-D grid; on this 2-D grid a "
       "region is 7 numbers (type, 2 coordinates, bound and 3 values)" +
           none},
      {"1 0 0 0 0 10 -80 0 1", false,
       "region 1 holds 8 numbers, those of a region on a 3-D grid; on this 2-D grid a region is 7 "
       "numbers (type, 2 coordinates, bound and 3 values)" +
           none},
      {"2\n0 0 0 10 -80 0 1\n1 0 0 0.5 -80 5 6\n\n  \n", true, ""},
      {"1 0 0 0 10 -80 0 1 x 1 2", false,
       "words follow region 1, the last of the 1 the count declares (a region too many, or a "
       "count too small)" +
           none},
  };
  int taken = 0, files = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string answer = c.text;
    if (c.file) {
      // (named by its absolute name, or through ".." out of the folder the run is in)
      qvtest::writeFile(L.dir.file("regions.ICstim"), c.text);
      answer = files++ % 2 == 0 ? "FILE=" + L.dir.file("regions.ICstim")
                                : "FILE=../" + L.dir.path.filename().string() + "/regions.ICstim";
    }
    ReportCapture cap;
    const bool read = L.cells->readICFile(Is(String(answer.c_str())));
    if (c.message.empty()) {
      EXPECT_TRUE(read);
      EXPECT_TRUE(cap.empty());
      ++taken;
      continue;
    }
    EXPECT_FALSE(read);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "StimulusRegions::scan");
    EXPECT_EQ(cap.last().text, c.message);
    EXPECT_EQ(L.aux(6, L.node(1, 1)), taken ? -80.0 : 5.0);
  }
}

TEST(CellLayer, WordsInARegionTextReadAsZeros) {
  // The default answer "2Dtorso.ICstim" is region text, not a file name: it reads as two regions
  // whose numbers are all 0 (the word stays unread), two empty balls, with no report.
  Layer L("Cubic", "2Dtorso.ICstim");
  ReportCapture cap;
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  EXPECT_TRUE(cap.empty());
  ASSERT_EQ(L.cells->getRegions().size(), 2);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 7; ++c)
      EXPECT_EQ(L.cells->getRegions().table()(r, c), 0.0);
  for (int n = 1; n <= 25; ++n)
    for (int k = 6; k <= 8; ++k)
      EXPECT_EQ(L.aux(k, n), 0.0);
  const std::string text = L.out.text();
  const std::size_t at = text.find("DBP Cells.cpp[");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find(": ok\n2\n", at), std::string::npos) << text;
  EXPECT_NE(text.find("nsd in readIC: 2\n", at), std::string::npos) << text;

  // A single word that begins with no number reads as no region.
  ASSERT_TRUE(L.cells->readICFile(Is(String("1 0 0 0 10 4 5 6"))));
  ASSERT_TRUE(L.cells->readICFile(Is(String(" regions.ICstim "))));
  EXPECT_EQ(L.cells->getRegions().size(), 0);
  // ... but a text that begins with the key of a file written another way than FILE= is
  // refused, naming the answer that reads the file; the regions read before stay.
  ASSERT_TRUE(L.cells->readICFile(Is(String("1 0 0 0 10 4 5 6"))));
  for (const char* text :
       {"file=stim.txt", " File=stim.txt ", "FILE = stim.txt", "file =stim.txt"}) {
    SCOPED_TRACE(text);
    ReportCapture wrong;
    EXPECT_FALSE(L.cells->readICFile(Is(String(text))));
    ASSERT_EQ(wrong.reports().size(), 1u);
    EXPECT_EQ(wrong.last().location, "StimulusRegions::scan");
    EXPECT_EQ(wrong.last().text, "the key of a file is written FILE= (in capitals, '=' right after "
                                 "it): FILE=stim.txt reads the file \"stim.txt\"; no region is "
                                 "applied");
    EXPECT_EQ(L.aux(6, L.node(1, 1)), 4.0);
  }
  ASSERT_TRUE(L.cells->readICFile(Is(String("file"))));
  ASSERT_TRUE(L.cells->readICFile(Is(String("file="))));
  EXPECT_EQ(L.cells->getRegions().size(), 0);

  // In a file a word is not a number: reported, nothing applied.
  qvtest::writeFile(L.dir.file("word.ICstim"), "1 0 0 0 x 1 2 3\n");
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(L.cells->readICFile(Is(String(("FILE=" + L.dir.file("word.ICstim")).c_str()))));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "StimulusRegions::scan");
  EXPECT_EQ(L.aux(6, L.node(1, 1)), 4.0);
}

// Regions given as an answer of more than one word are read as the same regions in a file are:
// each number ends where its syntax ends, and a word where a number belongs is refused, naming
// what stands there (a character outside ASCII by its code); nothing is applied.
TEST(CellLayer, RegionTextsAreReadAsRegionFilesAre) {
  Layer L("Cubic", "1 0 0 0 10 5 6 7");
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  const std::string none = "; no region is applied";
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"1 0 0 0 10 -80 0 1O", "number 7 of region 1 (of 1) cannot be read (found \"1O\")" + none},
      {"1 0 0 0 10 -80 O 1", "number 6 of region 1 (of 1) cannot be read (found \"O\")" + none},
      {"1 0 0 0 1,5 -80 0 1", "number 5 of region 1 (of 1) cannot be read (found \",5\")" + none},
      {"1 0 0 0 10 \xe2\x88\x92"
       "80 0 1",
       "number 5 of region 1 (of 1) cannot be read (found \"<U+2212>80\")" + none},
      {"1 0 0 0 1.5x -80 0 1",
       "number 4 of region 1 (of 1) cannot be read (found \"1.5x\")" + none},
      {"1 0 0 0 10\xc2\xa0-80 0 1",
       "number 5 of region 1 (of 1) cannot be read (found \"<U+00A0>-80\")" + none},
      {"1O 0 0 0 10 -80 0 1",
       "the region file does not begin with the number of regions (found \"1O\")"},
      {"1 0 0 0 10 -80",
       "number 6 of region 1 (of 1) cannot be read (found the end of the text)" + none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const bool file : {false, true}) {
      std::string answer = c.text;
      if (file) {
        qvtest::writeFile(L.dir.file("typo.ICstim"), std::string(c.text) + "\n");
        answer = "FILE=" + L.dir.file("typo.ICstim");
      }
      ReportCapture cap;
      EXPECT_FALSE(L.cells->readICFile(Is(String(answer.c_str()))));
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().location, "StimulusRegions::scan");
      EXPECT_EQ(cap.last().text, c.message);
      EXPECT_EQ(L.aux(6, 1), 5.0);
    }
  }
  // the kept forms: tabs, line ends, exponents, a point alone, signs; and in a file a byte-order
  // mark where it begins, as an editor may write it
  ReportCapture cap;
  for (const char* text :
       {"1\t0\t0\t0\t10\t-80\t0\t1", "1\r\n0 0 0 10 -80 0 1\r\n", "1 0 0e0 0. 1e1 -8e1 +0 .5"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(L.cells->readICFile(Is(String(text))));
    EXPECT_EQ(L.aux(6, 1), -80.0);
  }
  qvtest::writeFile(L.dir.file("mark.ICstim"), "\xEF\xBB\xBF"
                                               "1\r\n0 0 0 10 -70 0 1\r\n");
  EXPECT_TRUE(L.cells->readICFile(Is(String(("FILE=" + L.dir.file("mark.ICstim")).c_str()))));
  EXPECT_EQ(L.aux(6, 1), -70.0);
  EXPECT_TRUE(cap.empty());
}

TEST(CellLayer, StepsEveryNodeWithThePotentialOfTheDiffusionField) {
  Layer L("FitzHugh", "0");
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  Handle<FieldFE> vh(new FieldFE(*L.grid, "v")), vPrevh(new FieldFE(*L.grid, "v_prev"));
  FieldFE &v = *vh, &vPrev = *vPrevh;
  // Left half above the threshold (excited), right half at rest; one node exactly at -20.
  for (int n = 1; n <= 25; ++n)
    v.values()(n) = L.grid->getCoor(n, 1) < 0 ? -10.0 : -85.0;
  v.values()(L.node(0, 0)) = -20.0;
  L.cells->attachPotential(v, vPrev);
  L.cells->forward(0, 5);
  EXPECT_EQ(L.cells->getActiveNodes(), 10); // -20 itself does not count
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(v.values()(n), vPrev.values()(n));
    EXPECT_EQ(L.cells->getStates().component(1).values()(n), v.values()(n));
    const bool excited = L.grid->getCoor(n, 1) < 0;
    if (n != L.node(0, 0)) {
      if (excited)
        EXPECT_GT(v.values()(n), -10.0) << n;
      else
        EXPECT_EQ(v.values()(n), -85.0) << n; // the rest state
    }
    EXPECT_EQ(L.aux(4, n), -5.0); // the start of the call minus its length
  }
  const double excitedValue = v.values()(L.node(-1, -1));
  for (double x : {-1.0, -0.5})
    for (double y : {-1.0, -0.5, 0.0, 0.5, 1.0})
      EXPECT_NEAR(v.values()(L.node(x, y)), excitedValue, 0.05); // the step carries over nodes
  // A second call goes on from the stored states.
  L.cells->forward(5, 5);
  EXPECT_NE(v.values()(L.node(-1, -1)), excitedValue);
  const auto log = qvtest::readFile(L.dir.file("cells.qv"));
  EXPECT_EQ(log.rfind("10 out of 25 active \n\nXTR: forward=", 0), 0u) << log;
  EXPECT_GE(L.cells->getTotalForwardTime(), 0.0);
  EXPECT_TRUE(L.cells->ok());
  L.cells->resultReport();
  EXPECT_TRUE(std::filesystem::exists(L.dir.file("cells.qv2")));
}

TEST(CellLayer, StimulusRegionExcitesItsNodes) {
  // The Winslow cell at -90 mV with a stimulus of -80 uA/uF for 2 ms in the ball of radius 0.6
  // around the origin: its nodes fire, the others stay near rest.
  Layer L("Winslow_opt", "1  0 0 0 0.6  -80 0 2");
  L.cells->attachGridAndTimer(*L.grid, L.tp);
  Handle<FieldFE> vh(new FieldFE(*L.grid, "v")), vPrevh(new FieldFE(*L.grid, "v_prev"));
  FieldFE &v = *vh, &vPrev = *vPrevh;
  v.values().fill(-90.0);
  L.cells->attachPotential(v, vPrev);
  L.cells->forward(0, 5);
  for (int n = 1; n <= 25; ++n) {
    const double x = L.grid->getCoor(n, 1), y = L.grid->getCoor(n, 2);
    if (std::hypot(x, y) < 0.6)
      EXPECT_GT(v.values()(n), 0.0) << n;
    else
      EXPECT_LT(v.values()(n), -80.0) << n;
  }
}

// Text before FILE= in an answer that names a file would not be read: the set-up refuses it, as
// the check of the answers does on a box grid (ICfile below).
TEST(CellLayer, TextBeforeFileIsRefused) {
  Layer L("Cubic", "2 FILE=regions.ICstim");
  qvtest::writeFile(L.dir.file("regions.ICstim"), "1 0 0 0 10 -80 0 1\n");
  ReportCapture cap;
  EXPECT_FALSE(L.cells->attachGridAndTimer(*L.grid, L.tp));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "StimulusRegions::scan");
  EXPECT_EQ(cap.last().text, "in the file \"regions.ICstim\" of \"Cells ICfile\": the text \"2\" "
                             "before FILE= would not be read: an answer that names a file begins "
                             "with FILE=; no region is applied");
  EXPECT_EQ(L.cells->getRegions().size(), 0);
}

TEST(CellLayer, MissingPartsAreReported) {
  Layer L("Cubic", "0");
  ReportCapture cap;
  EXPECT_FALSE(L.cells->ok());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.reports()[0].text, "u-handle is empty! You must create u");
  EXPECT_EQ(cap.reports()[1].text, "grid-handle is empty! You must create grid");
}

TEST(CellLayer, RegionsForAModelWhosePotentialTheyDoNotMoveAreAnAnswerError) {
  // Only the Winslow models add the stimulus current to their potential's equation: regions for
  // any other model would be read and act nowhere. No regions, or regions of zeros (the stored
  // answer), are taken by every model; the check needs no grid (the regions' width gives it).
  qvtest::CommandLine args{{"cellstest"}};
  qvtest::CaptureStdout out;
  const struct {
    std::string answer;
    bool regions;                                 // whether it gives a region that is not all zeros
  } answers[] = {{"1 0 20 1.5 -80 0 1", true},    // a region on a 1-D grid: 6 numbers
                 {"1 0 20 15 1.5 -80 0 1", true}, // on a 2-D grid: 7
                 {"1 0 20 15 5 1.5 -80 0 1", true}, // on a 3-D grid: 8
                 {"0", false},
                 {"2Dtorso.ICstim", false}};
  for (const char* model : {"Beeler", "FitzHugh", "Cubic", "LuoRudy", "Winslow", "Winslow_opt"}) {
    const bool moved = std::string(model).rfind("Winslow", 0) == 0;
    for (const auto& [answer, regions] : answers) {
      SCOPED_TRACE(std::string(model) + ": " + answer);
      MenuSystem menu;
      menu.init("cell layer test", "cells");
      Cells::defineStatic(menu, 2);
      Cells cells(String(model), menu, 1);
      menu.set("Cells ICfile", answer.c_str());
      ReportCapture cap;
      const bool refused = !moved && regions;
      EXPECT_EQ(cells.checkAnswers(menu, "in a test: "), refused ? 1 : 0);
      ASSERT_EQ(cap.reports().size(), refused ? 1u : 0u);
      if (refused) {
        EXPECT_EQ(cap.last().text,
                  "in a test: in the answer \"" + answer +
                      "\" of \"Cells ICfile\": the regions would stimulate nothing: the model " +
                      model +
                      " takes no stimulus (the regions move the potential of Winslow and "
                      "Winslow_opt only); \"set Cells ICfile = 0\" gives no regions");
      }
    }
  }
}

TEST(CellLayer, TheAnswerCheckMakesAndPrintsNothing) {
  // The check reads the model's answers as the run will: it opens no file and prints nothing
  // (the model's parameter line is the scan's); a value it refuses is one report. The result
  // file "<case>.dat" is made by the first step of the cells, empty.
  qvtest::CommandLine args{{"cellstest"}};
  qvtest::ScratchDir dir{"qvcellscheck"};
  qvtest::SetForScope<String> name(casename, String("cellscase"));
  qvtest::SetForScope<String> log(logfile_name, String("cells.qv"));
  qvtest::CaptureStdout out;
  MenuSystem menu;
  menu.init("cell layer test", "cells");
  Cells::defineStatic(menu, 2);
  Handle<GridFE> grid = grid5x5();
  TimePrm tp{10, 10}; // (held by the layer: made before it)
  tp.scan(Is(String("dt=1 t in [0,10]")));
  Cells cells(String("FitzHugh"), menu, 1);
  menu.set("Cells ICfile", "0");
  const std::string made = out.text();
  const std::string parameters = "k: 4.16e-05 l: 0.625 b: 0.013\n";
  {
    ReportCapture cap;
    EXPECT_EQ(cells.checkAnswers(menu), 0);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
  }
  {
    menu.set("k value", "abc");
    ReportCapture cap;
    EXPECT_EQ(cells.checkAnswers(menu), 1);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "FitzHugh::scan");
    menu.set("k value", "0.0000416");
  }
  EXPECT_EQ(out.text(), made);
  EXPECT_EQ(qvtest::folderContents(dir.path), (std::map<std::string, std::string>{}));
  cells.scan(menu);
  EXPECT_EQ(out.text(), made + parameters);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "cellscase.dat"));
  ASSERT_TRUE(cells.attachGridAndTimer(*grid, tp));
  cells.forward(0, 1);
  cells.getModel()->getResultFile().detach();
  EXPECT_TRUE(std::filesystem::exists(dir.path / "cellscase.dat"));
  EXPECT_EQ(qvtest::readFile(dir.path / "cellscase.dat"), "");
}

TEST(CellLayer, TheAnswerCheckReadsTheRegionsOnABoxGrid) {
  // With a box command as the grid answer the check knows the grid's dimension and reads the
  // regions as the set-up will: a region the reading refuses is one report naming the answer or
  // the file, and nothing is printed. A grid file gives no dimension before it is read: the
  // regions are then left to the set-up.
  qvtest::CommandLine args{{"cellstest"}};
  qvtest::ScratchDir dir{"qvcellscheckregions"};
  qvtest::SetForScope<String> name(casename, String("cellscase"));
  qvtest::CaptureStdout out;
  MenuSystem menu;
  menu.init("cell layer test", "cells");
  menu.addItem(1, "gridfile", "file or preprocessor command",
               "P=PreproBox | d=1 [0,40] | d=1 e=ElmB2n1D div=[8] grading=[1]");
  Cells::defineStatic(menu, 2);
  // (a model whose potential the regions move: for any other they are refused whatever the grid)
  Cells cells(String("Winslow"), menu, 1);
  const std::string made = out.text();
  const std::string region2D = "1 0 20 10 1.5 -80 0 1";
  const std::string wrongWidth = "region 1 holds 7 numbers, those of a region on a 2-D grid; on "
                                 "this 1-D grid a region is 6 numbers (type, 1 coordinate, bound "
                                 "and 3 values); no region is applied";
  const auto before = [](const char* text) {
    return "the text \"" + std::string(text) +
           "\" before FILE= would not be read: an answer that names a file begins with FILE=; no "
           "region is applied";
  };
  const struct {
    std::string grid, regions, message; // message empty: nothing refused
  } cases[] = {
      {"", region2D, "in the answer \"" + region2D + "\" of \"Cells ICfile\": " + wrongWidth},
      {"", "FILE=stim.txt", "in the file \"stim.txt\" of \"Cells ICfile\": " + wrongWidth},
      {"", "FILE=nosuch.txt",
       "in the file \"nosuch.txt\" of \"Cells ICfile\": could not open file \"nosuch.txt\", maybe "
       "it does not exist"},
      {"", "1 0 20 1.5 -80 0 1", ""},
      {"P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[8,4] grading=[1,1]", region2D, ""},
      {"box.grid", region2D, ""},
      // a file an editor wrote, with a byte-order mark and CR LF
      {"P=PreproBox | d=1 [0,40] | d=1 e=ElmB2n1D div=[8] grading=[1]", "FILE=mark.txt", ""},
      // nothing before FILE= is dropped, and FILE= is written in capitals
      {"", "2 FILE=mark.txt", "in the file \"mark.txt\" of \"Cells ICfile\": " + before("2")},
      {"", "xFILE=mark.txt", "in the file \"mark.txt\" of \"Cells ICfile\": " + before("x")},
      {"", "file=mark.txt",
       "in the answer \"file=mark.txt\" of \"Cells ICfile\": the key of a file is written FILE= "
       "(in capitals, '=' right after it): FILE=mark.txt reads the file \"mark.txt\"; no region "
       "is applied"},
  };
  qvtest::writeFile(dir.file("stim.txt"), region2D + "\n");
  qvtest::writeFile(dir.file("mark.txt"), "\xEF\xBB\xBF"
                                          "1 0 20 1.5 -80 0 1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.regions + " " + c.grid);
    if (!c.grid.empty())
      menu.set("gridfile", c.grid.c_str());
    menu.set("Cells ICfile", c.regions.c_str());
    ReportCapture cap;
    EXPECT_EQ(cells.checkAnswers(menu), c.message.empty() ? 0 : 1);
    if (c.message.empty()) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text.rfind(c.message, 0), 0u) << cap.last().text;
  }
  EXPECT_EQ(out.text(), made);
}

TEST(CellLayer, TheResultFileOfARunIsMadeWithItsOtherFiles) {
  // A user's own s.dat in the folder Myovolt starts in stays byte for byte when the run is
  // refused and when its files go to a case folder; a refused run in an empty folder leaves no
  // file. FitzHugh's parameter line is printed once, by the run.
  const std::string good = "set time parameters = dt=0.1 t in [0,0.1]\n";
  const std::string own = "my own notes, 16 bytes\n";
  struct Case {
    const char* label;
    std::string answers;
    std::vector<std::string> args;
    bool ownFile;                             // the folder holds the user's s.dat before the run
    int status;                               // the exit status
    std::map<std::string, std::string> after; // what the start folder holds after it
  };
  const std::vector<Case> cases = {
      {"a refused run", good + "set theta = 2\n", {}, true, 1, {{"s.dat", own}}},
      {"a run with a case folder",
       good,
       {"--casedir", "run1"},
       true,
       0,
       {{"s.dat", own}, {"run1", "<folder>"}}},
      {"a refused run in an empty folder", good + "set theta = 2\n", {}, false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir start{"qvcellsstart", false}, outputs{"qvcellsout", false};
    if (c.ownFile)
      qvtest::writeFile(start.path / "s.dat", own);
    qvtest::writeFile(outputs.file("case.i"), c.answers);
    std::vector<std::string> args = {"--nomenudump", "--cmt", "FitzHugh", "--casename", "s"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const qvtest::ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", args, outputs.file("case.i"),
                           start.path.string(), outputs.path.string());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, c.status) << run.out << run.err;
    std::map<std::string, std::string> top;
    for (const auto& [file, bytes] : qvtest::folderContents(start.path))
      if (file.find('/') == std::string::npos)
        top[file] = bytes;
    EXPECT_EQ(top, c.after);
    EXPECT_EQ(qvtest::occurrences(run.out, "k: 4.16e-05 l: 0.625 b: 0.013\n"),
              c.status == 0 ? 1 : 0)
        << run.out;
    if (c.status == 0) {
      EXPECT_TRUE(std::filesystem::exists(start.path / "run1" / "s.dat"));
      EXPECT_EQ(qvtest::readFile(start.path / "run1" / "s.dat"), "");
    }
  }
}
