// Running statistics of a field: extremes with their node, point and time (first among ties,
// untouched by an update without time), the mean and standard deviation over all updates
// against a direct computation, the text forms, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/StringList.h"
#include "fdm/FieldLattice.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "gen/FieldSummary.h"
#include "menu/MenuSystem/MenuAnswer.h"

namespace {

// The 3 x 3 lattice [0,2]x[0,2] as a grid of four-node elements (node n at x = (n-1) % 3,
// y = (n-1) / 3).
Handle<GridFE> summaryGrid() {
  // The handle keeps the grid alive for the caller, while the lattice is just the source of the
  // conversion and goes away on return.
  Handle<GridLattice> L(new GridLattice(2));
  L->scan(Is("d=2 [0,2]x[0,2] [1:3]x[1:3]"));
  Handle<GridFE> g(new GridFE());
  *g = *L;
  return g;
}

// Node numbers start at 1 and vector indices at 0. The vector may not be longer than the grid has
// nodes, nine here, and a shorter one leaves the remaining nodes as they were.
void setValues(FieldFE& f, const std::vector<double>& v) {
  for (int i = 1; i <= int(v.size()); ++i)
    f.valueNode(i) = v[i - 1];
}

// Turns the reporter calls into a flat list of strings, so that order and text can be compared at
// once. Headings get a prefix, H or S, which tells them from list entries.
struct Recorder : MultipleReporter {
  void heading(const String& t) override { lines.push_back("H " + std::string(t.c_str())); }
  void subHeading(const String& t) override { lines.push_back("S " + std::string(t.c_str())); }
  void beginList() override { lines.push_back("begin"); }
  void listEntry(const String& t) override { lines.push_back(t.c_str()); }
  void endList() override { lines.push_back("end"); }
  std::vector<std::string> lines;
};

} // namespace

TEST(FieldSummary, ExtremesKeepTheFirstNodeAndTime) {
  Handle<GridFE> g = summaryGrid();
  Handle<FieldFE> f(new FieldFE(*g, "v"));
  FieldSummary s;
  s.attach(*f);
  s.init();
  // The minimum -3 at nodes 2 and 7, the maximum 5 at node 9.
  setValues(*f, {0, -3, 1, 1, 2, 0, -3, 4, 5});
  // Node 2 wins over node 7 because a later equal value does not replace the extreme. By the
  // numbering above it lies at x = (2-1) % 3 = 1, y = 0.
  s.update(0.5);
  EXPECT_EQ(s.getMin(), -3);
  EXPECT_EQ(s.getMinNode(), 2);
  EXPECT_EQ(s.getMinPoint()(1), 1);
  EXPECT_EQ(s.getMinPoint()(2), 0);
  EXPECT_EQ(s.getMinTime(), 0.5);
  EXPECT_EQ(s.getMaxNode(), 9);
  // The same minimum again, and a new maximum in an update without time.
  setValues(*f, {-3, 0, 0, 0, 0, 0, 0, 7, 0});
  // Node 1 now equals the old minimum but does not displace node 2, so the rule about ties also
  // holds across updates.
  s.update();
  EXPECT_EQ(s.getMinNode(), 2);
  EXPECT_EQ(s.getMinTime(), 0.5);
  EXPECT_EQ(s.getMax(), 7);
  EXPECT_EQ(s.getMaxNode(), 8);
  EXPECT_EQ(s.getMaxTime(), 0.5); // no time given: the one of the earlier maximum stays
  EXPECT_EQ(s.getLatestMax(), 7);
  EXPECT_EQ(s.getLatestMin(), -3);
  EXPECT_EQ(s.getFirstTime(), 0.5);
  EXPECT_EQ(s.getLastTime(), 0.5);
  // A value that is not a number is no extreme.
  setValues(*f, {NAN, -1, 0, 0, 0, 0, 0, 0, 0});
  s.update(2.0);
  // The latest extremes cover one update, the others the whole run: -1 is the minimum of this
  // update, and -3 from the first one still stands.
  EXPECT_EQ(s.getLatestMin(), -1);
  EXPECT_EQ(s.getMin(), -3);
  EXPECT_EQ(s.getLastTime(), 2.0);
}

// The reference pools the values of all updates and divides by n - 1. For nine times -85 followed
// by nine times 20 the mean is -32.5 and the deviation 52.5 * sqrt(18 / 17), about 54.02, so
// averaging the deviations of the single updates, both 0, would fail.
TEST(FieldSummary, MeanAndStandardDeviationOverAllUpdates) {
  Handle<GridFE> g = summaryGrid();
  Handle<FieldFE> f(new FieldFE(*g, "v"));
  struct Case {
    std::vector<std::vector<double>> updates;
  };
  const std::vector<Case> cases = {
      {{{-85, -85, -85, -85, -85, -85, -85, -85, -85}}}, // constant: no spread at all
      {{{-85, -85, -85, -85, -85, -85, -85, -85, -85}, {20, 20, 20, 20, 20, 20, 20, 20, 20}}},
      {{{1, 2, 3, 4, 5, 6, 7, 8, 9},
        {-80.5, -80, 3, 1e3, 0, 0, 0, 0, 1},
        {2, 2, 2, 2, 2, 2, 2, 2, 2}}},
  };
  for (const Case& c : cases) {
    // A fresh summary per case, since values accumulate over the updates.
    FieldSummary s;
    s.attach(*f);
    s.init();
    std::vector<double> all;
    for (const auto& u : c.updates) {
      setValues(*f, u);
      s.update(1.0);
      all.insert(all.end(), u.begin(), u.end());
    }
    double mean = 0;
    for (double x : all)
      mean += x;
    mean /= all.size();
    double ss = 0;
    for (double x : all)
      ss += (x - mean) * (x - mean);
    const double sd = std::sqrt(ss / (all.size() - 1));
    EXPECT_EQ(s.getNoValues(), int(all.size()));
    EXPECT_NEAR(s.getMeanValue(), mean, 1e-12 * std::fabs(mean) + 1e-14);
    // The mean is part of the tolerance because the constant case has sd = 0 and would otherwise
    // demand an exact result; with -85 it allows 8.5e-11.
    EXPECT_NEAR(s.getStDevValue(), sd, 1e-12 * (sd + std::fabs(mean)));
  }
  // Fewer than two values: no spread; none: the mean of nothing.
  FieldSummary empty;
  EXPECT_EQ(empty.getStDevValue(), 0);
  EXPECT_TRUE(std::isnan(empty.getMeanValue()));
}

TEST(FieldSummary, LatticeFieldAndIdentity) {
  Handle<GridLattice> L(new GridLattice(1));
  L->scan(Is("d=1 [0,1] [1:5]"));
  Handle<FieldLattice> f(new FieldLattice(*L, "u"));
  // The values are 4, 1, 0, 1, 4: the minimum is at the middle point x = 0.5, and of the two
  // maxima the first, point 1, is kept.
  for (int i = 1; i <= 5; ++i)
    f->valuePoint(i) = (i - 3) * (i - 3);
  FieldSummary s;
  s.attach(*f);
  s.init();
  s.update(3.0);
  EXPECT_EQ(s.getMinNode(), 3);
  EXPECT_DOUBLE_EQ(s.getMinPoint()(1), 0.5);
  EXPECT_EQ(s.getMaxNode(), 1);
  EXPECT_TRUE(s.isAttached(*f));
  // The twin has the same name, grid and values, which shows that isAttached compares the object
  // itself and not its contents.
  Handle<FieldLattice> twin(new FieldLattice(*L, "u"));
  *twin = *f;
  EXPECT_FALSE(s.isAttached(*twin));
}

TEST(FieldSummary, TextForms) {
  Handle<GridFE> g = summaryGrid();
  Handle<FieldFE> f(new FieldFE(*g, "v"));
  FieldSummary s;
  {
    qvtest::CaptureStdout out;
    s.print(s_o);
    EXPECT_EQ(out.text(), "FieldSummary: No field has been attached and initialized.\n\n");
  }
  s.attach(*f);
  s.init();
  // Together the two updates hold 18 values with sum 7 and sum of squares 65. The mean is 7 / 18 =
  // 0.38889 and the deviation sqrt((65 - 49 / 18) / 17) = 1.9140. The zeros of the second update
  // lie between the extremes and leave them alone.
  setValues(*f, {0, -3, 1, 1, 2, 0, -3, 4, 5});
  s.update(0.5);
  setValues(*f, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  s.update();
  {
    qvtest::CaptureStdout out;
    s.print(s_o);
    EXPECT_EQ(out.text(), "\n\n *** Summary of field \"v\" ***\n"
                          "\"v\" max value      :   5.0000e+00 at point (2,2), at t=0.5\n"
                          "\"v\" min value      :  -3.0000e+00 at point (1,0), at t=0.5\n"
                          "mean value         =   3.8889e-01\n"
                          "standard deviation =   1.9140e+00\n\n");
  }
  Recorder rec;
  // The extended form drops the quotes around the name and prints the extremes as short numbers, 5
  // and not 5.0000e+00.
  s.writeExtendedResults(rec);
  const std::vector<std::string> expected = {"begin",
                                             "v max value      : 5 at point (2,2), at t=0.5",
                                             "v min value      : -3 at point (1,0), at t=0.5",
                                             "v mean value     :   3.8889e-01",
                                             "v standard dev.  :   1.9140e+00",
                                             "end"};
  EXPECT_EQ(rec.lines, expected);
  StringList head, res;
  s.writeHeadings(head);
  s.writeResults(res);
  // The capture has to exist before the lists are printed. Just fragments are checked, so the
  // column layout of the two lists is free to change.
  qvtest::CaptureStdout out;
  head.print(s_o);
  res.print(s_o);
  EXPECT_NE(out.text().find("max  v"), std::string::npos);
  EXPECT_NE(out.text().find("mean v"), std::string::npos);
  EXPECT_NE(out.text().find("  5.0000e+00"), std::string::npos);
}

TEST(FieldSummary, Refusals) {
  FieldSummary s;
  {
    // These three calls report an error and return, so one capture can collect them all in call
    // order.
    ReportCapture cap;
    s.init();
    s.update(1.0);
    StringList l;
    s.writeHeadings(l);
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 3u);
    EXPECT_EQ(cap.reports()[0].location, "FieldSummary::init");
    EXPECT_EQ(cap.reports()[1].location, "FieldSummary::update");
    EXPECT_EQ(cap.reports()[2].text, "field is not attached. Call attach!");
  }
  // A class of another name stops the run.
  struct OtherFE : FieldFE {
    using FieldFE::FieldFE;
    const char* getInfo() const override { return "OtherFE"; }
  };
  Handle<GridFE> g = summaryGrid();
  Handle<OtherFE> f(new OtherFE(*g, "w"));
  // attach and init accept the class; the refusal comes in update, which goes by the name from
  // getInfo even though OtherFE derives from FieldFE.
  s.attach(*f);
  s.init();
  ReportCapture cap;
  EXPECT_THROW(s.update(0), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  // The blank after the colons belongs to the expected text, while the location for an unattached
  // field has none.
  EXPECT_EQ(cap.last().location, "FieldSummary:: update");
  EXPECT_EQ(cap.last().text, "only fields of type FieldFE/Field are \nsupported, the type "
                             "\"OtherFE\" is not supported.");
}
