// Curvewright: gnuplot data files and curves of finite-element and lattice fields.
#include "simres/Curvewright.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"
#include "menu/MenuSystem/CurvePlot.h"

namespace {

// The field lies on a uniform lattice that the lattice form can write.
bool onUniformLattice(const FieldFE& f, int nsd) {
  // The grid may have no lattice, so the pointer is tested before it is asked for uniformity.
  const GridLattice* L = f.grid().getLattice();
  return f.isLattice(nsd) && L && L->isUniform();
}

} // namespace

Curvewright::Curvewright() : SimResFilter(".gnu", "curvewright", false) {}

Curvewright::~Curvewright() = default;

void Curvewright::usage() {
  SimResFilter::usage();
}

void Curvewright::simresHeader(PlotSpecifications&) {}
void Curvewright::simresFooter(PlotSpecifications&) {}
void Curvewright::processFormatSpecificOptions(VecSimple_String&, PlotSpecifications&) {}

void Curvewright::exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications&) {
  // Both the class name and the cast must agree, so a field whose getInfo gives another name is
  // refused even if it could be cast.
  const String type = f.getInfo();
  if (type == "FieldFE" && f.cast2FieldFE()) {
    FieldFE& fe = *f.cast2FieldFE();
    if (onUniformLattice(fe, fe.grid().getNoSpaceDim())) {
      Handle<FieldLattice> fl(new FieldLattice());
      fe2fd(fe, *fl);
      gnuplot(*fl, fi.outputFilename);
    } else {
      gnuplot(fe, fi.outputFilename);
    }
  } else if (type == "FieldLattice" && f.cast2FieldLattice()) {
    gnuplot(*f.cast2FieldLattice(), fi.outputFilename);
  } else {
    fatalerrorFP("Curvewright", "only fields of type FieldFE or FieldLattice are supported");
  }
}

void Curvewright::exportVectorField(Fields&, FieldInformation&, PlotSpecifications&) {
  fatalerrorFP("Curvewright::exportVectorField", "Vector field export not supported");
}

void Curvewright::gnuplot(const FieldFE& f, const String& filename) {
  const GridFE& g = f.grid();
  const int nsd = g.getNoSpaceDim();
  // The two gnuplot overloads hand fields to each other: a uniform 2D lattice goes from here to
  // the lattice form, and a non-uniform one comes from there to here. The uniformity test in both
  // keeps them from calling each other without end.
  if (nsd == 2 && onUniformLattice(f, 2)) {
    Handle<FieldLattice> fl(new FieldLattice());
    fe2fd(f, *fl);
    gnuplot(*fl, filename);
    return;
  }
  Os os(filename, NEWFILE);
  os << "# file=" << filename << "\n";
  double lo = 0, hi = 0;
  f.minmax(lo, hi);
  if (nsd == 1) {
    // The ranges are written behind '#', which gnuplot takes as a comment, so they are there for
    // the reader to copy and do not act on the plot.
    os << "# set yrange [" << lo << ":" << hi << "]\n";
    for (int n = 1; n <= g.getNoNodes(); ++n)
      os << g.getCoor(n, 1) << " " << f.valueNode(n, -99999) << "\n";
  } else if (nsd == 2) {
    os << "# set zrange [" << lo << ":" << hi << "]\n";
    // The points follow the node numbers without blank lines, so gnuplot sees scattered points
    // here and not the rows of a surface, unlike the lattice form.
    for (int n = 1; n <= g.getNoNodes(); ++n)
      os << g.getCoor(n, 1) << "  " << g.getCoor(n, 2) << "  " << f.valueNode(n, -99999) << "\n";
  } else {
    warningFP("FieldFE::gnuplot", "not impl for 3D (could use slices)");
  }
  os->close();
}

void Curvewright::gnuplot(const FieldLattice& f, const String& filename) {
  const GridLattice& g = f.grid();
  if (!g.isUniform()) {
    Handle<FieldFE> fe(new FieldFE());
    lattice2fe(f, *fe);
    gnuplot(*fe, filename);
    return;
  }
  Os os(filename, NEWFILE);
  os << "# file=" << filename << "\n";
  double lo = 0, hi = 0;
  f.minmax(lo, hi);
  const int nsd = g.getNoSpaceDim();
  if (nsd == 1) {
    os << "# set xrange [" << g.xMin(1) << ":" << g.xMax(1) << "]\n";
    os << "# set yrange [" << lo << ":" << hi << "]\n";
    for (int i = g.getBase(1); i <= g.getMaxI(1); ++i)
      os << g.getPt(1, i) << " " << f.valueIndex(i) << "\n";
  } else if (nsd == 2) {
    os << "# set xrange [" << g.xMin(1) << ":" << g.xMax(1) << "]\n";
    os << "# set yrange [" << g.xMin(2) << ":" << g.xMax(2) << "]\n";
    os << "# set zrange [" << lo << ":" << hi << "]\n";
    // The first index runs fastest and a blank line closes a row, which is how gnuplot recognises
    // the rows of a surface. A lattice of 3 by 2 points gives two blocks of three lines; without
    // the blank lines it would be read as one line of six points.
    for (int j = g.getBase(2); j <= g.getMaxI(2); ++j) {
      for (int i = g.getBase(1); i <= g.getMaxI(1); ++i)
        os << g.getPt(1, i) << "  " << g.getPt(2, j) << "  " << f.valueIndex(i, j) << "\n";
      os << "\n";
    }
  } else {
    errorFP("Curvewright::gnuplot", "not impl for 3D (could use slices)");
  }
  os->close();
}

void Curvewright::makeCurvePlot(const FieldFE& f, CurvePlotFile& file, const String& title,
                                const String& name, const String& comment) {
  // Below, the coordinate of node n is paired with the field value of node n, which needs geometry
  // and field to share their nodes; hence the isoparametric grid.
  const BasisFuncGrid& b = f.grid4basisFunc();
  if (!b.isoparametric()) {
    errorFP("Curvewright::makeCurvePlot (perhaps called from SaveSimRes::curve?)",
            "The supplied field is defined over a non-isoparametric grid,\nand this function will "
            "not work.");
    return;
  }
  const GridFE& g = f.grid();
  const int nsd = g.getNoSpaceDim();
  CurvePlot curve(file);
  if (nsd == 1) {
    curve.initPair(title, name, "x", comment, ASCII, 0);
    // Points are added in node order and not sorted by x, so the curve runs as the nodes are
    // numbered.
    for (int n = 1; n <= g.getNoNodes(); ++n)
      curve.addPair(g.getCoor(n, 1), f.valueNode(n, -99999));
  } else {
    errorFP("Curvewright::makeCurvePlot(FieldFE&...)",
            "This function cannot be used for %dD fields; use Curvewright::gnuplot or another "
            "filter class such as Plotsmith instead.",
            nsd);
  }
  curve.finish();
}

void Curvewright::makeCurvePlot(const FieldLattice& f, CurvePlotFile& file, const String& title,
                                const String& name, const String& comment, bool cellCentred,
                                const Ptv0dint* extension) {
  const GridLattice& g = f.grid();
  // A non-uniform lattice is plotted by the finite element overload, which knows neither cell
  // centring nor an extension; both apply to uniform lattices.
  if (!g.isUniform()) {
    Handle<FieldFE> fe(new FieldFE());
    lattice2fe(f, *fe);
    makeCurvePlot(*fe, file, title, name, comment);
    return;
  }
  const int nsd = g.getNoSpaceDim();
  CurvePlot curve(file);
  if (nsd != 1) {
    errorFP("Curvewright::makeCurvePlot",
            "This is a %dD field and makeCurvePlot\ncan only plot curves, that is, one-dimensional "
            "fields.\nTo plot 2D or 3D fields, you can use Plotsmith::plotScalar,\n or you can use "
            "Curvewright::gnuplot for 2D fields,\nor you can convert your field to a FieldFE "
            "object and use\nvarious Quvera tools for plotting finite element fields.",
            nsd);
    fatalerrorFP("Curvewright::makeCurvePlot", "%dD fields not impl.", nsd);
    curve.finish();
    return;
  }
  curve.initPair(title, name, "x", comment, ASCII, 0);
  // Points beyond the lattice (the extension) are values the field stores beyond it.
  const int hi = g.getMaxI(1) + (extension && extension->n > 0 ? (*extension)(1) : 0);
  // The highest index with a stored value, which caps the extension. With base 1, one layer of
  // fictitious points and 12 values, the indices run from 0 to 1 - 1 + 12 - 1 = 11; if the lattice
  // ends at 10 and the extension asks for 3 more, the loop stops at 11 and not at 13.
  const int stored = g.getBase(1) - f.fictBoundary() + f.getNoValues() - 1;
  // Half the distance between the first two points. A lattice without divisions has no second
  // point, so its shift is 0.
  const double shift = cellCentred && g.getDivisions(1) > 0
                           ? (g.getPt(1, g.getBase(1) + 1) - g.getPt(1, g.getBase(1))) * 0.5
                           : 0.0;
  const double dx = g.getDivisions(1) > 0 ? g.Delta(1) : 0.0;
  for (int i = g.getBase(1); i <= std::min(hi, stored); ++i) {
    // Beyond the last lattice point the abscissa is continued with the same spacing: with xMax 9,
    // spacing 1 and highest index 10, index 11 lies at x = 10.
    const double x = i <= g.getMaxI(1) ? g.getPt(1, i) : g.xMax(1) + dx * (i - g.getMaxI(1));
    curve.addPair(x + shift, f.valueIndex(i));
  }
  curve.finish();
}

void extractSurface(String& filename, double a, double b, int nblocks, int nlines) {
  if (!fileExists(filename))
    return;
  // With a = -2 and b = 5 the threshold is 0.2: signs do not matter and the smaller size counts.
  const double threshold = 0.1 * std::min(std::fabs(a), std::fabs(b));
  std::ifstream in(filename.c_str());
  std::ofstream out("tab.dat", std::ios::trunc);
  constexpr std::size_t lineBufferSize = 8999;
  auto next = [&](std::string& line) {
    if (!std::getline(in, line))
      return false;
    if (line.size() > lineBufferSize)
      line.resize(lineBufferSize);
    return true;
  };
  std::string line;
  // The five heading lines are dropped unread. A shorter file ends here and leaves an empty
  // "tab.dat", since the output has already been truncated.
  for (int k = 0; k < 5; ++k)
    if (!next(line))
      return;
  bool first = true;
  double x0 = 0, y0 = 0;
  // One line is read ahead, so have tells before a point is handled whether there is a line for
  // it.
  bool have = next(line);
  for (int i = 1; i <= nblocks; ++i) {
    for (int j = 1; j <= nlines; ++j) {
      if (!have)
        return;
      // x, then y after the next blank, then z after the blank after that.
      const char* p = line.c_str();
      // The columns must be separated by a single blank with none in front, because y and z are
      // found by the next blank and not by the next word. A column that is missing counts as 0.
      const double x = std::strtod(p, nullptr);
      const char* q = std::strchr(p, ' ');
      const double y = q ? std::strtod(q + 1, nullptr) : 0.0;
      const char* r = q ? std::strchr(q + 1, ' ') : nullptr;
      const double z = r ? std::strtod(r + 1, nullptr) : 0.0;
      // The first point serves as the last kept one until a value reaches the threshold, so small
      // values at the start have a place to go.
      if (first) {
        x0 = x;
        y0 = y;
        first = false;
      }
      if (std::fabs(z) >= threshold) {
        x0 = x;
        y0 = y;
        out << x << " " << y << " " << z << "\n";
      } else {
        // The point is moved rather than left out, which keeps nlines lines in the block. With
        // threshold 0.2, "0 0 1" followed by "1 0 0.1" gives "0 0 1" and "0 0 0". The kept point
        // carries over from one block to the next.
        out << x0 << " " << y0 << " " << 0 << "\n";
      }
      have = next(line);
    }
    out << "\n";
    // Three lines stand between two blocks of the input; none are skipped after the last block.
    if (i < nblocks)
      for (int k = 0; k < 3 && have; ++k)
        have = next(line);
  }
}
