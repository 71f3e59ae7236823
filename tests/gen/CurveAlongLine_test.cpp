/*
 * Plots fields along straight lines and compares both written files, the map line and the point
 * list, with literal text. Each case gets its own scratch directory because the file names c.map
 * and .c_1 repeat.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "gen/CurveAlongLine.h"
#include "gen/FieldFunc.h"
#include "menu/MenuSystem/CurvePlotFile.h"

namespace {

double plane(const Ptv0ddouble& x, double) {
  return x(1) + 2 * x(2);
}
// A field that has values only for x(1) <= 0.5.
double halfPlane(const Ptv0ddouble& x, double) {
  return x(1) <= 0.5 ? 1 - x(1) : -99999;
}

struct CurveCase {
  Ptv0ddouble a, b;
  int n;
  FieldFunc::Function f;
  const char* map;
  const char* points;
};

// n intervals give n + 1 points, and the abscissa is the coordinate that changes most along the
// line; (1,1) to (0,0) is a tie, takes x1 and runs from 1 down to 0. Samples of -99999 are left
// out, so halfPlane over four intervals leaves three points.
TEST(CurveAlongLine, SamplesAgainstTheBestAlignedAxis) {
  const CurveCase cases[] = {
      {Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 0.0), 4, plane,
       ".c_1@T@u@along line from (0,0) to (1,0)@1@1@x1\n",
       "0 0\n0.25 0.25\n0.5 0.5\n0.75 0.75\n1 1\n"},
      {Ptv0ddouble(0.0, 0.0), Ptv0ddouble(0.0, 2.0), 2, plane,
       ".c_1@T@u@along line from (0,0) to (0,2)@1@1@x2\n", "0 0\n1 2\n2 4\n"},
      {Ptv0ddouble(1.0, 1.0), Ptv0ddouble(0.0, 0.0), 1, plane,
       ".c_1@T@u@along line from (1,1) to (0,0)@1@1@x1\n", "1 3\n0 0\n"},
      {Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 0.0), 4, halfPlane,
       ".c_1@T@u@along line from (0,0) to (1,0)@1@1@x1\n", "0 1\n0.25 0.75\n0.5 0.5\n"},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.map);
    qvtest::ScratchDir dir("qvcurve");
    CurvePlotFile file("c");
    FieldFunc f(c.f);
    makeCurvePlotAlongLine(c.a, c.b, c.n, file, f, "T", "u", "along");
    EXPECT_EQ(qvtest::readFile("c.map"), c.map);
    EXPECT_EQ(qvtest::readFile(".c_1"), c.points);
  }
}

TEST(CurveAlongLine, NoIntervalsIsRefused) {
  qvtest::ScratchDir dir("qvcurve");
  CurvePlotFile file("c");
  FieldFunc f(plane);
  ReportCapture rc;
  makeCurvePlotAlongLine(Ptv0ddouble(0.0, 0.0), Ptv0ddouble(1.0, 0.0), 0, file, f, "T", "u", "c");
  // The refusal comes before a curve is started, hence the counter still at 0.
  EXPECT_EQ(rc.last().text, "the line needs at least one interval (n=0)");
  EXPECT_EQ(file.getCounter(), 0);
}

} // namespace
