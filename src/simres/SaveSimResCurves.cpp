// SaveSimRes: curves into the curve-plot file beside the dataset: cross sections along lines,
// one-dimensional fields as one curve, and time series at points.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/RunSettings.h"
#include "bt/bt1/Is_String.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "gen/CurveAlongLine.h"
#include "gen/Field.h"
#include "gen/TimePrm.h"
#include "simres/Curvewright.h"
#include "simres/SaveSimRes.h"

namespace {

// The optional text arguments default to null, which must not reach a "%s"; a null becomes an
// empty text.
String textOr(const char* s) {
  return String(s ? s : "");
}

} // namespace

// A k outside 1..3 is ignored without a report. The values are not checked here: a line with an
// invalid end or a resolution below 2 is stored but left out by lineCurves.
void SaveSimRes::setLine(int k, const Ptv0ddouble& start, const Ptv0ddouble& stop, int resolution) {
  Ptv0ddouble* a[] = {&line1Start, &line2Start, &line3Start};
  Ptv0ddouble* b[] = {&line1Stop, &line2Stop, &line3Stop};
  int* r[] = {&line1Resolution, &line2Resolution, &line3Resolution};
  if (k < 1 || k > 3)
    return;
  *a[k - 1] = start;
  *b[k - 1] = stop;
  *r[k - 1] = resolution;
}

// Draws one curve for each defined line, under the same time-level test as the dumps. With no line
// defined it still checks the name and opens the dataset.
void SaveSimRes::lineCurves(Field& f, const TimePrm* tp, const char* comment, const char* suffix,
                            const char* fieldname) {
  if (noPlot4thisTimeLevel(tp))
    return;
  String label = textOr(comment);
  if (tp)
    label += aform("t=%g", tp->time());
  const String name = fieldname ? String(fieldname) : f.getFieldname();
  checkFieldname(name);
  openDatasetIfNecessary();
  const String sfx = textOr(suffix);
  // The ends are references to the members, so the table copies no points; its order gives the
  // line number k used in the curve names.
  const struct {
    bool defined;
    const Ptv0ddouble &start, &stop;
    int resolution;
  } lines[] = {{line1Defined(), line1Start, line1Stop, line1Resolution},
               {line2Defined(), line2Start, line2Stop, line2Resolution},
               {line3Defined(), line3Start, line3Stop, line3Resolution}};
  for (int k = 1; k <= 3; ++k) {
    const auto& l = lines[k - 1];
    if (!l.defined)
      continue;
    const String title = aform("Cross Section Plot, %s to %s", l.start.printAsIndex().c_str(),
                               l.stop.printAsIndex().c_str());
    const String curveName = tp ? aform("%s(s%d,t=%g)%s", name.c_str(), k, tp->time(), sfx.c_str())
                                : aform("%s(s%d)%s", name.c_str(), k, sfx.c_str());
    // The resolution counts points, and the default 31 points have 30 intervals between them. A
    // defined line has at least 2 points, so at least 1 is passed.
    makeCurvePlotAlongLine(l.start, l.stop, l.resolution - 1, curves, f, title, curveName,
                           aform("line%d: %s", k, label.c_str()));
  }
}

void SaveSimRes::lineCurve(FieldFE& f, const String& start, const String& stop, const TimePrm* tp) {
  if (noPlot4thisTimeLevel(tp))
    return;
  const String name = f.getFieldname();
  checkFieldname(name);
  openDatasetIfNecessary();
  const int nsd = f.grid().getNoSpaceDim();
  // The ends get the dimension of the field's grid before they are scanned, so start and stop must
  // be written as points of that dimension.
  Ptv0ddouble a(nsd), b(nsd);
  a.scan(Is(new Is_String(start)));
  b.scan(Is(new Is_String(stop)));
  makeCurvePlotAlongLine(a, b, line1Resolution, curves, f,
                         aform("Cross Section Plot, %s to %s", start.c_str(), stop.c_str()),
                         aform("%s(s1)", name.c_str()), String(" "));
}

// Draws fields on one-dimensional grids; for a higher dimension it returns without a report, so a
// caller need not test the dimension first.
void SaveSimRes::curve(FieldFE& f, const TimePrm* tp, const char* comment, const char* suffix) {
  const int nsd = f.grid().getNoSpaceDim();
  if (nsd > 1 || nodump || noPlot4thisTimeLevel(tp))
    return;
  const String name = f.getFieldname();
  checkFieldname(name);
  openDatasetIfNecessary();
  String text = tp ? aform("%dD, n=%d, t=%g, dt=%g", nsd, f.getNoValues(), tp->time(), tp->Delta())
                   : aform("%dD, n=%d stationary ", nsd, f.getNoValues());
  text += textOr(comment);
  Curvewright::makeCurvePlot(f, curves, aform("Curve of %s", name.c_str()),
                             aform("%s%s", name.c_str(), textOr(suffix).c_str()), text);
}

// Must run before the first add2TimeSeriesPlot, which compares the number of curves made here with
// the number of points. Without points both return at once.
void SaveSimRes::initTimeSeriesPlot(Field& f, const char* comment, const char* suffix,
                                    const char* fieldname) {
  const int n = timeseriesPoints.getNoPoints();
  if (n < 1)
    return;
  const String name = fieldname ? String(fieldname) : f.getFieldname();
  checkFieldname(name);
  String seriesComment = "Time series at selected points ";
  seriesComment += textOr(comment);
  openDatasetIfNecessary();
  // New curves are made only when the number of points has changed; otherwise the existing ones
  // are bound and set up again.
  if (seriesCurves.size() != n)
    seriesCurves.makeNew(n);
  for (int i = 1; i <= n; ++i) {
    seriesCurves(i).bind(curves);
    seriesCurves(i).initPair("Time series at a spatial point",
                             aform("%s%s%s", name.c_str(),
                                   timeseriesPoints.getPt(i).printAsIndex().c_str(),
                                   textOr(suffix).c_str()),
                             "t", seriesComment, ASCII, 0);
  }
}

void SaveSimRes::add2TimeSeriesPlot(Field& f, const TimePrm& tp) {
  const int n = timeseriesPoints.getNoPoints();
  if (n < 1)
    return;
  if (tp.stationary())
    errorFP("SaveSimRes::add2TimeSeriesPlot", "tip is stationary!");
  // Catches a missing init call, and also points added or removed since that call, because n is
  // read anew each time.
  if (seriesCurves.size() != n)
    fatalerrorFP("SaveSimRes::add2TimeSeriesPlot",
                 "initTimeSeriesPlot is not called. Perhaps you call add2TimeSeriesPlot\nfor the "
                 "initial condition and that the init function call comes\nlater?");
  // Reached with a mismatch only if fatalerrorFP returns; it then keeps the loop from using curves
  // that do not exist.
  if (seriesCurves.size() != n)
    return;
  openDatasetIfNecessary();
  for (int i = 1; i <= n; ++i) {
    const Ptv0ddouble x = timeseriesPoints.getPt(i);
    // The second argument is the value expected back when the point is not found, so the exact
    // comparison below is meant. The pair is added in that case too, which keeps the curves at one
    // pair per call.
    const double v = f.valuePt(x, -99999);
    if (v == -99999)
      s_o << "add2TimeSeriesPlot, point " << x.printAsIndex() << " not found\n";
    seriesCurves(i).addPair(tp.time(), v);
  }
}

// Curves that were not set up or are already finished are passed over, so a program may call this
// itself before the destructor calls it again.
void SaveSimRes::finishTimeSeriesPlot() {
  for (int i = 1; i <= seriesCurves.size(); ++i)
    if (seriesCurves(i).ok() && !seriesCurves(i).finished())
      seriesCurves(i).finish();
}
