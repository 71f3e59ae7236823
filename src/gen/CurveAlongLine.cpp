/*
 * Checks the line, picks the coordinate axis for the abscissa, then walks from a to b and adds a
 * pair for each point where the field gives a value. Bad input is reported before the curve is
 * opened, so it leaves no curve behind.
 */
#include "gen/CurveAlongLine.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "gen/ClassReports.h"
#include "gen/Field.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"

void makeCurvePlotAlongLine(const Ptv0ddouble& a, const Ptv0ddouble& b, int n, CurvePlotFile& file,
                            Field& f, const String& title, const String& curveName,
                            const String& comment) {
  const char* where = "makeCurvePlotAlongLine";
  if (n < 1) {
    errorFP(where, "the line needs at least one interval (n=%d)", n);
    return;
  }
  if (a.n != b.n || a.n < 1) {
    errorFP(where, "the end points have %d and %d coordinates", a.n, b.n);
    return;
  }
  const String text = comment + " line from " + a.printAsIndex() + " to " + b.printAsIndex();

  // The abscissa: the axis with the smallest angle to the direction from a to b.
  const Ptv0ddouble direction = b - a;
  // Slightly too long on purpose: rounding could otherwise push a quotient above 1, where acos
  // gives NaN.
  const double length = direction.norm() * 1.0000001;
  double bestAngle = 100;
  int axis = 1;
  for (int k = 1; k <= direction.n; ++k) {
    const double angle = std::acos(direction(k) / length);
    if (lt(angle, bestAngle)) {
      bestAngle = angle;
      axis = k;
    }
  }

  CurvePlot curve(file);
  curve.initPair(title, curveName, aform("x%d", axis), text, ASCII, 0);
  const double step = 1.0 / n;
  double s = 0;
  Ptv0ddouble x(a.n);
  for (int i = 0; i <= n; ++i) {
    if (i > 0)
      s += step;
    // s is a running sum, which for n = 10 ends just below 1, so the last point is taken from b
    // itself.
    if (i < n)
      for (int d = 1; d <= a.n; ++d)
        x(d) = a(d) + s * direction(d);
    else
      x = b;
    const double value = f.valuePt(x, notGivenValue);
    if (value != notGivenValue)
      curve.addPair(x(axis), value);
  }
  curve.finish();
}
