// Curves of the result storage: cross sections along sampling lines, one-dimensional fields as
// one curve, and time series at points.
#include <gtest/gtest.h>

#include <string>

#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLatticeFE.h"
#include "gen/TimePrm.h"
#include "simres/SaveSimRes.h"

using qvtest::readFile;
using qvtest::ScratchDir;

namespace {

// Counts the lines of a curve file. This equals the number of points as long as the file holds one
// point a line and no heading.
int curvePoints(const std::string& file) {
  return static_cast<int>(qvtest::lines(readFile(file)).size());
}

} // namespace

TEST(SaveSimResCurves, LineCurvesSampleResolutionPointsAndLineCurveOneMore) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  Handle<SaveSimRes> s(new SaveSimRes());
  s->open("RUN", false);
  EXPECT_FALSE(s->linesDefined());
  s->setLine(2, Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 0.0), 1);
  EXPECT_FALSE(s->linesDefined()); // a resolution of 1 defines no line
  s->setLine(1, Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 0.0), 31);
  s->setLine(2, Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 1.0), 31);
  EXPECT_TRUE(s->linesDefined());
  TimePrm tp;
  tp.scan(Is("dt=0.5 t in [0,1]"));
  tp.initTimeLoop();
  // One step of 0.5 from t = 0 gives the t=0.5 that the map entries are searched for.
  tp.increaseTime();
  s->lineCurves(*u, &tp, nullptr, "_a");
  // lineCurves has already written one curve for each of the two lines, so this one is number 3.
  // It has 32 points against their 31.
  s->lineCurve(*u, "0 0", "1 0", nullptr);
  const std::string map = readFile("RUN.curve.map");
  EXPECT_NE(map.find("u(s2,t=0.5)_a"), std::string::npos) << map;
  EXPECT_NE(map.find("line2: t=0.5"), std::string::npos) << map;
  EXPECT_EQ(curvePoints(".RUN.curve_1"), 31);
  EXPECT_EQ(curvePoints(".RUN.curve_3"), 32);
}

TEST(SaveSimResCurves, OneDimensionalFieldAsOneCurveOthersNot) {
  ScratchDir dir;
  Handle<GridLattice> L(new GridLattice());
  // Eleven nodes on [0,1] give the n=11 of the map and the 11 lines of the curve. The field's
  // values are not set, as the test does not look at them.
  L->scan(Is("d=1 [0,1] [1:11]"));
  Handle<FieldLattice> l(new FieldLattice(*L, "c"));
  Handle<FieldFE> c(new FieldFE());
  lattice2fe(*l, *c);
  Handle<SaveSimRes> s(new SaveSimRes());
  s->open("RUN", false);
  TimePrm tp;
  tp.scan(Is("dt=0.1 t in [0,2]"));
  tp.initTimeLoop();
  // Ten steps of 0.1 from t = 0 bring the time to the t=1 named in the map.
  for (int i = 0; i < 10; ++i)
    tp.increaseTime();
  s->curve(*c, &tp);
  EXPECT_NE(readFile("RUN.curve.map").find("1D, n=11, t=1, dt=0.1"), std::string::npos);
  EXPECT_EQ(curvePoints(".RUN.curve_1"), 11);
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  // The first call used number 1, so a curve wrongly made from this two-dimensional field would
  // appear as number 2.
  s->curve(*u, &tp);
  EXPECT_FALSE(std::filesystem::exists(".RUN.curve_2"));
}

TEST(SaveSimResCurves, TimeSeriesReportPointsOutsideTheGrid) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  Handle<SaveSimRes> s(new SaveSimRes());
  s->open("RUN", false);
  // The point set is given its size before setPt fills it, and both points are in place before the
  // series is started. The grid covers the unit square, so (0.5,0.5) is inside and (5,5) is
  // outside.
  s->timeSeriesPoints().redim(2, 2);
  s->timeSeriesPoints().setPt(1, Ptv0ddouble(0.5, 0.5));
  s->timeSeriesPoints().setPt(2, Ptv0ddouble(5.0, 5.0));
  s->initTimeSeriesPlot(*u);
  TimePrm tp;
  tp.scan(Is("dt=0.5 t in [0,1]"));
  tp.initTimeLoop();
  qvtest::CaptureStdout out;
  ReportCapture cap; // the field's own report of the point outside, once per call
  // Two steps record t = 0.5 and t = 1. The outside point is met once in each, hence two lines on
  // standard output and two captured errors.
  for (int k = 0; k < 2; ++k) {
    tp.increaseTime();
    s->add2TimeSeriesPlot(*u, tp);
  }
  EXPECT_EQ(out.text(), "add2TimeSeriesPlot, point (5,5) not found\n"
                        "add2TimeSeriesPlot, point (5,5) not found\n");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  s->finishTimeSeriesPlot();
  EXPECT_EQ(curvePoints(".RUN.curve_1"), 2);
  // The outside point is not dropped: it gets -99999 at each time, so its curve has as many lines
  // as that of the inside point and the curve numbers still follow the point numbers.
  EXPECT_EQ(readFile(".RUN.curve_2"), "0.5 -99999\n1 -99999\n");
  EXPECT_NE(readFile("RUN.curve.map").find("u(0.5,0.5)"), std::string::npos);
}
