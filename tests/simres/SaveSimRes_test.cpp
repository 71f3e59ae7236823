// The result storage of a didivutor: its menu, the choice of output time levels, the dataset
// named after the case, and what each dump stores and reports.
#include <gtest/gtest.h>

#include <string>

#include "../la/LaTestUtil.h"
#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/FieldPiWisConst.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "simres/FieldReader.h"
#include "simres/SaveSimRes.h"

using qvtest::ScratchDir;

namespace {

struct Menu {
  latest::FakeCommandLine commandLine;
  MenuSystem menu;
  explicit Menu(const char* prefix = nullptr) {
    menu.init("Test", "TEST");
    if (prefix)
      menu.setCommandPrefix(prefix);
    SaveSimRes::defineStatic(menu, 1);
  }
};

// Time parameters at step k of dt = 0.1 from t = 0.
struct Steps {
  TimePrm tp;
  explicit Steps(int k) {
    tp.scan(Is("dt=0.1 t in [0,1]"));
    tp.initTimeLoop();
    for (int i = 0; i < k; ++i)
      tp.increaseTime();
  }
};

} // namespace

// Plot times and the levels at dt = 0.1 they select (the factor is 0.49999 of the step).
TEST(SaveSimRes, TimeLevelSelection) {
  struct Case {
    const char* answer;
    int step;
    bool stored;
  } cases[] = {{"0.5", 5, true},       {"0.5", 4, false},       {"0.5", 6, false},
               {"0.449", 4, true},     {"0.449", 5, false},     {"0.45", 4, false},
               {"0.45", 5, false},     {"ALL", 3, true},        {"NONE", 3, false},
               {"[0:1,0.2]", 4, true}, {"[0:1,0.2]", 3, false}, {"0.1 0.3", 3, true}};
  ScratchDir dir;
  for (const Case& c : cases) {
    Menu m;
    m.menu.set("time points for plot", c.answer);
    Handle<SaveSimRes> s(new SaveSimRes());
    s->scan(m.menu, 2, false, true);
    Steps st(c.step);
    EXPECT_EQ(!s->noPlot4thisTimeLevel(&st.tp), c.stored) << c.answer << " step " << c.step;
    EXPECT_FALSE(s->noPlot4thisTimeLevel(nullptr));
    s->forcePlotting(true);
    EXPECT_FALSE(s->noPlot4thisTimeLevel(&st.tp));
  }
  Handle<SaveSimRes> s(new SaveSimRes());
  Steps st(3);
  qvtest::SetForScope<int> off(nodump, 1);
  EXPECT_TRUE(s->noPlot4thisTimeLevel(&st.tp));
  EXPECT_TRUE(s->noPlot4thisTimeLevel(nullptr));
}

// Plot times that cannot be read: one error (counted once) naming the item and the answer, cut
// to its first 60 characters (a character outside ASCII shown by its code), with the reason of
// the set; the set's warnings pass on. A list of more times than a set read from text may hold
// (60 ranges of a million, 780 characters) is refused at the bound, having stored no more than
// the first million. NONE and ALL are answers of their own, not words looked for in a text; times
// that hold no time are refused (NONE stores none).
TEST(SaveSimRes, PlotTimesThatCannotBeReadNameTheItemAndTheAnswer) {
  std::string many;
  for (int i = 0; i < 60; ++i)
    many += "[0:999999,1] ";
  const char* const noTime =
      "it holds no time (a range [a:b,step] holds none when b < a); NONE stores no field";
  const struct {
    std::string answer;
    const char* reason;
    int members;
    int warnings;
    const char* quoted = nullptr; // the answer as the report quotes it, when not as it stands
  } cases[] = {
      {"[0:1;xx]", "incomplete range [a:b,step]; reading of the set stopped", 0, 0},
      {"0.5 1e", "Next item \"1e\" is not a number (a double); reading of the set stopped", 1, 0},
      // read whole: a comma for the point, text after a range, text after the closing ';'
      {"[0:0,2,0.1]", "incomplete range [a:b,step]; reading of the set stopped", 0, 0},
      {"[0:0.2,0.1] junk", "Illegal character: 'j'; reading of the set stopped", 3, 0},
      {"0.1 0.2; junk", "\"junk\" follows the ';' that ends the set; reading of the set stopped", 2,
       0},
      {many, "the set would hold more than 1000000 members; reading of the set stopped", 1000000,
       1},
      {"[0:0.2,0.1] NONE", "Illegal character: 'N'; reading of the set stopped", 3, 0},
      {"NONE [0:0.2,0.1]", "Illegal character: 'N'; reading of the set stopped", 0, 0},
      {"ALLx", "Illegal character: 'A'; reading of the set stopped", 0, 0},
      {"none", "Illegal character: 'n'; reading of the set stopped", 0, 0},
      {"[0.3:0,0.1]", noTime, 0, 0},
      {"[0.5:0.4,0.1] ;", noTime, 0, 0},
      {";", noTime, 0, 0},
      {"[0:0.3,-0.1]",
       "the range [0:0.3,-0.1] never reaches its upper bound (step of the wrong sign); reading of "
       "the set stopped",
       0, 0},
      {"[0:0.2,0.1]\xc2\xa0", "Illegal character: '<U+00A0>'; reading of the set stopped", 3, 0,
       "[0:0.2,0.1]<U+00A0>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 20));
    SetOfNo_double times(1000);
    ReportCapture cap;
    const int errors = errorCount();
    EXPECT_EQ(SaveSimRes::readPlotTimes(c.answer.c_str(), times), SaveSimRes::PlotTimes::listed);
    EXPECT_EQ(errorCount() - errors, 1);
    EXPECT_EQ(times.getNoMembers(), c.members);
    ASSERT_EQ(cap.reports().size(), 1u + c.warnings);
    EXPECT_EQ(cap.count(ReportCapture::WARNING), static_cast<std::size_t>(c.warnings));
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "SaveSimRes::scan");
    const std::string quoted = c.quoted               ? std::string(c.quoted)
                               : c.answer.size() > 60 ? c.answer.substr(0, 60) + "..."
                                                      : c.answer;
    EXPECT_EQ(cap.last().text, "the answer \"" + quoted +
                                   "\" of \"time points for plot\" cannot be read: " + c.reason);
  }
  SetOfNo_double times(10);
  times.add(3);
  ReportCapture cap;
  for (const char* none : {"NONE", " NONE ", "NONE;", "\tNONE ; "})
    EXPECT_EQ(SaveSimRes::readPlotTimes(none, times), SaveSimRes::PlotTimes::none) << none;
  for (const char* all : {"ALL", "ALL ", " ALL;"})
    EXPECT_EQ(SaveSimRes::readPlotTimes(all, times), SaveSimRes::PlotTimes::all) << all;
  EXPECT_EQ(times.getNoMembers(), 1);
  // A line's end: NONE alone gives none; any other answer is a point to read.
  for (const char* none : {"NONE", " NONE ", "NONE;"})
    EXPECT_FALSE(SaveSimRes::lineEndGiven(none)) << none;
  for (const char* point : {"(0,0)", "(0,0) NONE", "NONEx"})
    EXPECT_TRUE(SaveSimRes::lineEndGiven(point)) << point;
  EXPECT_TRUE(cap.empty());
}

// The other answers the storage reads name the item and the answer the same way.
TEST(SaveSimRes, LineAndPointAnswersThatCannotBeReadNameTheItemAndTheAnswer) {
  ScratchDir dir;
  Menu m;
  m.menu.set("line2: stop", "(1,x)");
  m.menu.set("time series points", "d=2 n=1 (1,q)");
  Handle<SaveSimRes> s(new SaveSimRes());
  ReportCapture cap;
  const int errors = errorCount();
  s->scan(m.menu, 2, false, true);
  EXPECT_EQ(errorCount() - errors, 2);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "SaveSimRes::scan");
  EXPECT_EQ(cap.reports()[0].text,
            "the answer \"(1,x)\" of \"line2: stop\" cannot be read: Next item is not a double");
  EXPECT_EQ(cap.last().location, "SaveSimRes::scan");
  EXPECT_EQ(cap.last().text, "the answer \"d=2 n=1 (1,q)\" of \"time series points\" cannot be "
                             "read: the points text \"d=2 n=1 (1,q)\": coordinate 2 of point 1 of "
                             "1 is \"q\", not a number; the points are not changed");
}

// The case's dataset and the curve file beside it, hidden or visible, with or without the
// menu's prefix; answers that set the storage formats.
TEST(SaveSimRes, ScanOpensTheDatasetNamedAfterTheCase) {
  ScratchDir dir;
  Menu m;
  m.menu.set("field storage format", "BINARY");
  Handle<SaveSimRes> s(new SaveSimRes());
  EXPECT_FALSE(s->ok());
  s->scan(m.menu, 2, false, true);
  EXPECT_TRUE(s->ok());
  EXPECT_STREQ(s->dataset().getDatasetName().c_str(), "DIDIVUTION");
  EXPECT_STREQ(s->curveFile().getFilename().c_str(), ".DIDIVUTION.curve");
  Format_type f, g;
  s->dataset().getStorageMode(f, g);
  EXPECT_EQ(f, BINARY);
  EXPECT_EQ(g, ASCII);
  s->scan(m.menu, 2, false, false);
  EXPECT_STREQ(s->curveFile().getFilename().c_str(), "DIDIVUTION.curve");
  Menu prefixed("run1");
  s->scan(prefixed.menu, 2, true, true);
  EXPECT_STREQ(s->dataset().getDatasetName().c_str(), "run1DIDIVUTION");
}

TEST(SaveSimRes, TimeSeriesPointsOfAnotherDimensionEndTheRun) {
  ScratchDir dir;
  Menu m;
  m.menu.set("time series points", "d=3 n=1 (1,1,1)");
  Handle<SaveSimRes> s(new SaveSimRes());
  ReportCapture cap;
  EXPECT_THROW(s->scan(m.menu, 2, false, true), QvException);
  EXPECT_EQ(cap.last().text, "This is a 2D problem, but the menu\nanswers for \"time series "
                             "points\" specified a 3D\nproblem. Re-run with correct menu answer.");
  SaveSimRes onStack;
  Menu m2;
  cap.clear();
  onStack.scan(m2.menu, 2, false, true);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text.rfind("The SaveSimRes object is not used through a handle.\n", 0), 0u);
}

// A dump stores the field with the case's dataset, time and description, and says so when
// asked; unnamed fields and large text data are reported and stored all the same.
TEST(SaveSimRes, DumpsStoreFieldsWithDescriptions) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  Handle<FieldsFE> v = simrestest::vector(*g, 2, "v");
  Handle<FieldLattice> w = simrestest::lattice("w");
  Handle<SaveSimRes> s(new SaveSimRes());
  s->beVerbose(true);
  Steps st(5);
  {
    qvtest::CaptureStdout out;
    s->dump(*u, &st.tp, "comment");
    s->dump(*v, &st.tp);
    s->dump(*w, nullptr, nullptr, "lat");
    EXPECT_EQ(out.text(), "SaveSimRes: Dumping \"u\" at t=0.5 to dataset \"DIDIVUTION\"\n"
                          "SaveSimRes: Dumping \"v\" at t=0.5 to dataset \"DIDIVUTION\"\n"
                          "SaveSimRes: Dumping \"lat\" to dataset \"DIDIVUTION\"\n");
  }
  FieldReader r("DIDIVUTION");
  EXPECT_EQ(r.getNoFields(), 4);
  String name, descr;
  double t = 0;
  r.getFieldInfo(1, &name, &t, nullptr, &descr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(t, 0.5);
  EXPECT_STREQ(descr.c_str(), "#points=4, dt=0.1, ElmT3n2D comment");
  r.getFieldInfo(3, &name, &t, nullptr, &descr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name.c_str(), "v");
  r.getFieldInfo(4, &name, &t, nullptr, &descr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name.c_str(), "lat");
  EXPECT_EQ(t, -99999);
  EXPECT_STREQ(descr.c_str(), "#points=6, dt=0");

  s->beVerbose(false);
  ReportCapture cap;
  Handle<FieldFE> unnamed(new FieldFE(*g, nullptr));
  s->dump(*unnamed, &st.tp);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "SaveSimRes::checkFieldname");
  EXPECT_EQ(r.getNoFields(), 5);
  cap.clear();
  s->bigdata(3000);
  EXPECT_TRUE(cap.empty());
  s->bigdata(3001);
  // once per dataset: a long run's records would otherwise reach the limit of warnings
  s->bigdata(3001);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "SaveSimRes::bigdata (called from SaveSimRes::dump)");
  cap.clear();
  s->setStorageMode(BINARY, BINARY);
  s->bigdata(3001);
  EXPECT_TRUE(cap.empty());
  s->setStorageMode(ASCII, ASCII);
  s->open("another", true);
  s->bigdata(3001);
  s->bigdata(3001);
  EXPECT_EQ(cap.reports().size(), 1u);
}

// The material numbers of a grid of several materials as the stationary field "materials".
TEST(SaveSimRes, MaterialsAreStoredAsAPiecewiseConstantField) {
  ScratchDir dir;
  GridFE one = gridtest::boxGrid("d=2 [0,3]x[0,1] [1:4]x[1:2]");
  Handle<SaveSimRes> s(new SaveSimRes());
  s->dumpMaterials(one);
  EXPECT_FALSE(qvtest::readFile(".DIDIVUTION.field_ix").size() > 0);
  GridFE three = gridtest::boxGrid("d=2 [0,3]x[0,1] [1:4]x[1:2]");
  three.setMaterialType(2, 2);
  three.setMaterialType(3, 3);
  qvtest::SetForScope<int> off(nodump, 1);
  s->dumpMaterials(three);
  FieldPiWisConst m;
  double t = -99999;
  EXPECT_TRUE(SimResFile::readField(m, s->dataset(), "materials", t, true));
  ASSERT_EQ(m.getNoValues(), 3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(m.values()(i), i);
  FieldReader r("DIDIVUTION");
  String descr;
  r.getFieldInfo(1, nullptr, nullptr, nullptr, &descr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(descr.c_str(), "materials");

  // Piecewise-constant dumps describe their number of values.
  Handle<FieldPiWisConst> p(new FieldPiWisConst(three, true, "p"));
  qvtest::SetForScope<int> on(nodump, 0);
  s->dump(*p);
  r.getFieldInfo(2, nullptr, nullptr, nullptr, &descr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(descr.c_str(), "#values=3, dt=0");
}

// Many records of more than 3000 values in ASCII, through the standard warning reporter whose
// limit ends a run: the large-data warning is one warning of the dataset, so they end normally;
// as many warnings of their own end the process (the limit is in force). The limit is lowered
// to 5 warnings for the records stored (8 records instead of 1001 of 3001 values); the test of
// 1001 records runs at the limit of 1000.
TEST(SaveSimResDeathTest, ManyLargeAsciiRecordsDoNotReachTheWarningLimit) {
  ScratchDir dir;
  const auto store = [](bool warnEach) {
    setErrorMessageOnStdout();
    exceptions = 0;
    setMaxWarnings(warningCount() + 5);
    if (warnEach) {
      for (int i = 0; i < 8; ++i)
        warningFP("ManyLargeAsciiRecords", "a warning of its own");
    } else {
      // (gone before the exit: the checking build's leak check would end it otherwise)
      Handle<GridLattice> g(new GridLattice(1));
      g->scan(Is("d=1 [0,1] [1:3001]"));
      Handle<FieldLattice> f(new FieldLattice(*g, "v"));
      Handle<SaveSimRes> s(new SaveSimRes());
      s->setStorageMode(ASCII, ASCII);
      for (int i = 0; i < 8; ++i)
        s->dump(*f);
    }
    std::exit(0);
  };
  EXPECT_EXIT(store(false), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(store(true), ::testing::ExitedWithCode(1), "");
  // With the run's limit of 1000: the large-data test of 1001 records of one dataset.
  EXPECT_EXIT(
      {
        setErrorMessageOnStdout();
        exceptions = 0;
        setMaxWarnings(warningCount() + 1000);
        {
          Handle<SaveSimRes> s(new SaveSimRes());
          s->setStorageMode(ASCII, ASCII);
          for (int i = 0; i < 1001; ++i)
            s->bigdata(3001);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
