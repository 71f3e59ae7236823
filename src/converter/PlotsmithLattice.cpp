// Plotsmith: MTV plot files of lattice fields and of fields constant over each element.
#include <vector>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/Os.h"
#include "converter/MtvText.h"
#include "converter/PlotFile.h"
#include "converter/Plotsmith.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/GridFE.h"

// Writes scalar fields as MTV text or binary, in two layouts. A uniform lattice field becomes one
// run of values over the whole lattice, while a field constant over each element becomes one flat
// polygon per element. A lattice field on a non-uniform grid is first converted to a
// finite-element field and passed to that overload. Both writers check the field before opening
// the plot file, then write header, data and closing text in that order, and commit last.
void Plotsmith::plotScalar(const FieldLattice& f, const String& file, Format_type form,
                           const char* options) {
  if (!f.ok())
    return;
  const GridLattice& g = f.grid();
  if (!g.isUniform()) {
    // The finite-element overload sends uniform lattices back here, so the two would call each
    // other endlessly if this branch also took uniform grids.
    Handle<FieldFE> fe(new FieldFE());
    lattice2fe(f, *fe);
    plotScalar(*fe, file, form, options);
    return;
  }
  const int nsd = g.getNoSpaceDim();
  if (nsd < 1 || nsd > 3)
    fatalerrorFP("Plotsmith::plotScalar", "illegal nsd=%d", nsd);
  mtv::PlotFile out(file);
  if (!out.ok())
    return;
  Os& os = out.os();
  os << "$ DATA=" << (nsd == 1 ? "CURVE2D\n" : nsd == 2 ? "CONTOUR\n" : "GRID4D\n");
  os << options << "\n";
  // In 2-D and 3-D the data are bare values without coordinates, so the lattice must be described
  // in the header. In 1-D each value comes with its own coordinate.
  if (nsd > 1) {
    mtv::defaultLine(os, options, "contstyle", mtv::contstyleColours);
    mtv::defaultLine(os, options, "nsteps", mtv::nsteps);
    mtv::defaultLine(os, options, "contours", mtv::contours);
    os << mtv::leftworldShort;
    mtv::latticeLines(os, g);
  }
  mtv::defaultLine(os, options, "comment", mtv::comment);
  mtv::defaultLine(os, options, "eyepos", mtv::eyepos);
  mtv::defaultLine(os, options, "xlabel", mtv::xlabel);

  const int n = f.getNoValues();
  const double* stored = f.values().getPtr0();
  const bool ghost = f.ghostBoundary();
  const int lo1 = g.getBase(1), hi1 = g.getMaxI(1);
  // A direction the grid lacks shrinks to the single index 1, so one triple loop serves 1-D, 2-D
  // and 3-D.
  const int lo2 = nsd > 1 ? g.getBase(2) : 1, hi2 = nsd > 1 ? g.getMaxI(2) : 1;
  const int lo3 = nsd > 2 ? g.getBase(3) : 1, hi3 = nsd > 2 ? g.getMaxI(3) : 1;
  // The values of the index range, first index fastest (ghost values left out).
  auto interior = [&](auto&& put) {
    for (int k = lo3; k <= hi3; ++k)
      for (int j = lo2; j <= hi2; ++j)
        for (int i = lo1; i <= hi1; ++i)
          put(i, nsd == 1   ? f.valueIndex(i)
                 : nsd == 2 ? f.valueIndex(i, j)
                            : f.valueIndex(i, j, k));
  };
  if (form == BINARY) {
    os << "% binary=T ";
    // Without ghost values a one-dimensional block holds every stored value; with them, the
    // points of the lattice and their values, so that counts and data always match.
    if (nsd == 1)
      os << "% npts=" << (ghost ? hi1 - lo1 + 1 : n);
    os << "\n";
    // Must follow the last header text, since the numbers after it go out in binary form.
    os->setFormat(BINARY);
    if (nsd == 1)
      for (int i = lo1; i <= hi1; ++i)
        os << g.getPt(1, i);
    // Raw storage can be dumped only without ghost values; otherwise the extra entries would shift
    // every later value against the lattice.
    if (!ghost)
      for (int i = 0; i < n; ++i)
        os << stored[i];
    else
      interior([&](int, double v) { os << v; });
  } else if (nsd == 1) {
    for (int i = lo1; i <= hi1; ++i)
      os << g.getPt(1, i) << " " << f.valueIndex(i) << "\n";
  } else if (!ghost) {
    for (int i = 0; i < n; ++i) {
      os << stored[i] << "  ";
      // The counter starts at 0, so the first line ends after stored[7], the eighth value.
      if ((i + 1) % 8 == 0)
        os << "\n";
    }
  } else {
    interior([&](int i, double v) {
      os << v << " ";
      if (i % 8 == 0)
        os << "\n";
    });
  }
  mtv::finish(os);
  out.commit();
}

// Repeats the element's value at each of its nodes, which draws it flat: a triangle of value 5
// gives three lines "x y 5" and then the blank line that ends its polygon.
void Plotsmith::plotScalar(const FieldPiWisConst& f, const String& file, Format_type form,
                           const char* options) {
  if (!f.ok())
    return;
  if (!canPlot(f, file))
    return;
  const GridFE& g = f.grid();
  const int nsd = g.getNoSpaceDim();
  mtv::PlotFile out(file);
  if (!out.ok())
    return;
  Os& os = out.os();
  os << "$ DATA=" << (nsd == 1 ? "CURVE2D\n" : "CONTCURVE\n");
  os << options << "\n";
  mtv::scalarDefaults(os, options, mtv::contstyleColors);
  os << mtv::leftworldShort;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const double v = f.valueElm(e);
    if (form == BINARY) {
      mtv::elementPolygonBlock(os, g, e, nsd, v);
    } else {
      // polygonOrder yields local node numbers around the element, and loc2glob turns them into
      // the global numbers getCoor is given.
      for (int i : mtv::polygonOrder(g, g.getElmType(e), g.getNoNodesInElm(e))) {
        for (int d = 1; d <= nsd; ++d)
          os << g.getCoor(g.loc2glob(e, i), d) << " ";
        os << v << "\n";
      }
      os << "\n";
    }
  }
  mtv::finish(os);
  out.commit();
}
