// Plotsmith: MTV vector plots ("$ DATA = VECTOR") of finite-element vector fields, one arrow per
// basis node, and of piecewise-constant vector fields, one arrow per element at its centroid.
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "converter/MtvText.h"
#include "converter/PlotFile.h"
#include "converter/Plotsmith.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"

namespace {

// Writes vector fields as MTV arrows, each a point and its components padded with zeros to three
// dimensions. Both plotVector overloads check the field, open the plot file, write the shared
// header, and hand writeArrows two small functions that look up a coordinate or a component by
// one-based numbers. The nodal overload tabulates its values first, and the element overload
// tabulates its points. writeArrows ends the output, so the callers do nothing after it but
// commit.
void vectorHeader(Os& os, const char* options) {
  os << "$ DATA = VECTOR\n" << options << "\n";
  mtv::defaultLine(os, options, "meshplot", mtv::meshplot);
  mtv::defaultLine(os, options, "vscale", mtv::vscale);
  os << "\n% equalscale=True fitpage=False\n";
  mtv::defaultLine(os, options, "xlabel", mtv::xlabel);
  os << mtv::leftworld;
}

// The arrows of n points: point(i, d) the coordinates (nsd of them), value(i, k) the nc
// components; missing directions and components up to 3 are zeros.
template <class Point, class Value>
void writeArrows(Os& os, Format_type form, int n, int nsd, int nc, Point point, Value value) {
  if (form == BINARY) {
    mtv::beginBinary(os, n);
    // Binary data go quantity by quantity, not arrow by arrow. Two points with nsd=2 and nc=2 give
    // x1 x2 y1 y2 0 0, then u1 u2 v1 v2 0 0. The test on d keeps point from being asked for a
    // direction it lacks.
    for (int d = 1; d <= 3; ++d)
      for (int i = 1; i <= n; ++i)
        os << (d <= nsd ? point(i, d) : 0.0);
    // At least three component blocks are written, but more than three are not cut: nc=1 gives one
    // block of values and two of zeros, nc=4 gives four of values.
    for (int k = 1; k <= std::max(3, nc); ++k)
      for (int i = 1; i <= n; ++i)
        os << (k <= nc ? value(i, k) : 0.0);
    mtv::finish(os);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    for (int d = 1; d <= nsd; ++d)
      os << point(i, d) << " ";
    // With nsd=2 and nc=2 a line reads "x y 0 u v 0".
    for (int d = nsd + 1; d <= 3; ++d)
      os << "0 ";
    for (int k = 1; k <= nc; ++k)
      os << value(i, k) << " ";
    for (int k = nc + 1; k <= 3; ++k)
      os << "0 ";
    os << "\n";
  }
  // The stream is closed here, so a caller must not write to os afterwards.
  os->close();
}

} // namespace

void Plotsmith::plotVector(const FieldsFE& f, const String& file, Format_type form,
                           const char* options) {
  const int nc = f.getNoFields();
  if (nc < 1)
    fatalerrorFP("Plotsmith::plotVector", "# components in the vector field = %d - cannot continue",
                 nc);
  // Tests nc again so that component(1) is not reached for an empty field, even if the error call
  // returns.
  if (nc < 1 || !f.ok())
    return;
  // The nodes of the first component place the arrows for all components; in the nodal case node i
  // must therefore mean the same point in each of them.
  const BasisFuncGrid& bfg = f.component(1).grid4basisFunc();
  const int nsd = bfg.getNoSpaceDim();
  const int n = bfg.getNoNodes();
  // A mismatch is reported but the plot goes on: nsd=2 with three components puts the arrows at
  // z=0 and keeps all three components.
  if (nsd != nc)
    errorFP("Plotsmith::plotVector", "nsd=%d and %d components in vector, this is an error?", nsd,
            nc);
  mtv::PlotFile out(file);
  if (!out.ok())
    return;
  Os& os = out.os();
  vectorHeader(os, options);
  // Point values at the nodes, or the field evaluated at the basis nodes.
  std::vector<std::vector<double>> values(static_cast<std::size_t>(nc));
  const bool nodal = f.valueNodeRepresentation();
  // Stored from zero but numbered from one: component 2 at node 5 is values[1][4]. The time passed
  // is the one the scalar writer calls stationaryTime.
  for (int k = 1; k <= nc; ++k) {
    FieldFE& c = const_cast<FieldFE&>(f.component(k));
    std::vector<double>& v = values[static_cast<std::size_t>(k - 1)];
    v.resize(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
      v[static_cast<std::size_t>(i - 1)] =
          nodal ? c.valueNode(i, -99999.0) : c.valuePt(bfg.getCoor(i), -99999);
  }
  // The cap at 3 keeps the text lines to three coordinates, as in the binary blocks.
  writeArrows(
      os, form, n, std::min(nsd, 3), nc, [&](int i, int d) { return bfg.getCoor(i, d); },
      [&](int i, int k) {
        return values[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i - 1)];
      });
  out.commit();
}

void Plotsmith::plotVector(const FieldsPiWisConst& f, const String& file, Format_type form,
                           const char* options) {
  if (!f.ok())
    return;
  // Arrows are numbered by element, and valueElm(e) is read for each, so the constant regions have
  // to be the elements themselves.
  if (!f.component(1).piecewiseConstOverElms())
    fatalerrorFP("Plotsmith::plotVector(FieldPiWisConst)", "The subdomains must be the elements!");
  const int nc = f.getNoFields();
  const GridFE& g = f.component(1).grid();
  const int nsd = g.getNoSpaceDim();
  const int m = g.getNoElms();
  if (nsd != nc)
    errorFP("Plotsmith::plotVector", "nsd=%d and %d components in vector, this is an error?", nsd,
            nc);
  mtv::PlotFile out(file);
  if (!out.ok())
    return;
  Os& os = out.os();
  vectorHeader(os, options);
  // point delivers all coordinates of an element at once, while writeArrows asks for one at a
  // time, so they are computed once and kept; element e sits at index e - 1.
  std::vector<Ptv0ddouble> points(static_cast<std::size_t>(m));
  for (int e = 1; e <= m; ++e)
    f.component(1).point(points[static_cast<std::size_t>(e - 1)], e);
  writeArrows(
      os, form, m, std::min(nsd, 3), nc,
      [&](int e, int d) { return points[static_cast<std::size_t>(e - 1)](d); },
      [&](int e, int k) { return f.component(k).valueElm(e); });
  out.commit();
}
