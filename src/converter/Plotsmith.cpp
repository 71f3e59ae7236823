// Plotsmith: construction, usage, the option line of a plot and the dispatch of the hooks by
// the field's class.
#include "converter/Plotsmith.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/Os.h"
#include "bt/QvException.h"
#include "bt/RunMain.h"
#include "bt/initQuvera.h"
#include "converter/MtvText.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/FieldsLattice.h"
#include "fdm/GridLattice.h"
#include "fem/ElmDef.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/GridFE.h"
#include "fvm/FieldFV.h"
#include "simres/SimResFormat.h"

Plotsmith::Plotsmith() : SimResFilter(".mtv", "plotsmith", false) {}

Plotsmith::~Plotsmith() = default;

int Plotsmith::run(int argc, const char** argv) {
  // Only a QvException becomes status 1 here; an exception of another type passes through to the
  // caller.
  try {
    return driver(argc, argv);
  } catch (const QvException& e) {
    // The reporters throw instead of showing (endRun after the reports were shown).
    s_o << thrownReport(e).c_str();
    s_o->flush();
    return 1;
  }
}

void Plotsmith::usage() {
  SimResFilter::usage();
  s_o << "\n\nNOTE:  The -G option adds a grid plot to every mtvfile, as a\n"
      << "       second data set in the same file (no separate grid file)\n"
      << "       -G '<meshsketch_prm>'  can f.ex. be -G 0 to indicate\n"
      << "       that the grid is to be drawn while -G '1 4 5'\n"
      << "       indicates boundary indicators\n"
      << "       The standard -o option enables transfer of a string with \n"
      << "       plotmtv specific commands to the plotmtv file.\n";
  s_o->flush();
}

void Plotsmith::simresHeader(PlotSpecifications&) {}
void Plotsmith::simresFooter(PlotSpecifications&) {}
namespace {

// The options of the library's start-up the converter takes: they set how it reports and compares.
// The others name, empty or fill a case folder, or steer a menu or a simulation.
const char* const usedStartUpOptions[] = {"--tolerance", "--verbose", "--allocreport",
                                          "--exceptions", "--nowarnings"};

// Compares whole names, so a longer word that merely begins with a listed option does not pass.
bool takenStartUpOption(const StartUpOption& o) {
  for (const char* name : usedStartUpOptions)
    if (std::strcmp(name, o.name) == 0)
      return true;
  return false;
}

} // namespace

// Works on the raw command line, starting after the program name. The loop goes on after a
// refusal, so one run reports each unwanted option, and the result is 0 when nothing was refused.
int Plotsmith::refuseStartUpOptions(int argc, const char** argv) {
  int refused = 0;
  for (int i = 1; i < argc; ++i) {
    const StartUpOption* o = startUpOption(argv[i]);
    if (!o || takenStartUpOption(*o))
      continue;
    ++refused;
    // The added reason depends on the name in the option table, while the message shows the word
    // as typed. An option without a reason of its own gets an empty text, which leaves the
    // sentence intact.
    const char* why = std::strcmp(o->name, "--casedir") == 0
                          ? " (it would empty that folder; Plotsmith works in the present one, "
                            "and -f DIR/NAME names a dataset in another folder)"
                      : std::strcmp(o->name, "--casename") == 0
                          ? " (it names a run's files; Plotsmith writes only its plots and its log "
                            ".tmp.qv)"
                      : std::strcmp(o->name, "--help") == 0
                          ? " (Plotsmith lists its options with -h)"
                          : "";
    errorFP("Plotsmith",
            "the start-up option %s is refused: Plotsmith does not use it%s; of the start-up "
            "options it takes only --tolerance, --verbose, --allocreport, --exceptions and "
            "--nowarnings; nothing is written",
            argv[i], why);
  }
  return refused;
}

void Plotsmith::processFormatSpecificOptions(VecSimple_String& args, PlotSpecifications&) {
  // The flips of the later revision and their values reach this hook too, and so do the start-up
  // options the converter takes (start-up has read and checked them).
  String unknown;
  // The arguments count from 1. Words that pass are skipped with their values; the rest are
  // gathered, so that several unknown words end in one report.
  for (int i = 1; i <= args.size(); ++i) {
    const String& a = args(i);
    // A flip takes the next word with it unchecked; without the extra step its value would be
    // reported as an unknown option. In the earlier revision the flips fall through and are
    // reported.
    if (laterRevision() && (a == "-flip_x" || a == "-flip_y" || a == "-flip_z")) {
      ++i;
      continue;
    }
    if (const StartUpOption* o = startUpOption(a.c_str()); o && takenStartUpOption(*o)) {
      // The next word is skipped as the value only if it is not a start-up option itself. After an
      // option whose value was left out, the following option is thus still examined in its own
      // turn.
      if (o->takesValue && i < args.size() && !startUpOption(args(i + 1).c_str()))
        ++i;
      continue;
    }
    // Words are joined by single blanks: "-a" and then "-b" give "-a -b".
    unknown += unknown.empty() ? a.pureCopy() : String(" ") + a;
  }
  if (unknown.empty())
    return;
  // The usage goes first because the report refers to the options "listed above".
  usage();
  errorFP("Plotsmith",
          "unknown option \"%s\": neither the filter nor the MTV format reads it "
          "(the options are listed above); nothing is written",
          unknown.c_str());
}

// A null f means there is no scalar field to judge, and vector fields pass. Scalar classes other
// than the two tested pass as well; exportScalarField decides on them, with a fatal error for a
// class it does not know.
bool Plotsmith::canExport(Field* f, Fields*, const FieldInformation& fi,
                          const PlotSpecifications& ps) {
  if (!f)
    return true;
  const String type = f->getInfo();
  if (type == "FieldFE" && f->cast2FieldFE())
    return canPlot(*f->cast2FieldFE(), fi.outputFilename, ps.format);
  if (type == "FieldPiWisConst" && f->cast2FieldPiWisConst())
    return canPlot(*f->cast2FieldPiWisConst(), fi.outputFilename);
  return true;
}

bool Plotsmith::canPlot(const FieldPiWisConst& f, const String& file) {
  const int nsd = f.grid().getNoSpaceDim();
  if (nsd == 1 || nsd == 2)
    return true;
  errorFP("Plotsmith::plotScalar",
          "%dD FieldPiWisConst cannot be plotted (only one- and two-dimensional ones are); %s is "
          "not written",
          nsd, file.c_str());
  return false;
}

// Builds the line in steps, each of which looks for its keyword in the text so far. What the user
// gave with "-o" therefore wins over the label and comment made here.
String Plotsmith::optionLine(const FieldInformation& fi, const PlotSpecifications& ps,
                             bool scalar) const {
  // The line is a copy of its own, since text is appended to it below.
  String line = visualizerOptions.empty() ? String("% ") : visualizerOptions.pureCopy();
  const char* name = fi.fieldname.c_str();
  if (!line.contains("toplabel")) {
    // A selection by field number is labelled with the number, even when the field has a time;
    // otherwise the time is shown unless the field is stationary. Time 0.5 reads "  0.500" in a
    // scalar plot (three decimals, padded to width 7) and "0.5" in a vector plot.
    if (ps.fieldnos.getNoMembers() > 0)
      line += aform(" toplabel=\"%s, field no. %d\"", name, fi.fieldno);
    else if (fi.time != simresStationary)
      line += scalar ? aform(" toplabel=\"%s at time=%7.3f\"", name, fi.time)
                     : aform(" toplabel=\"%s at time=%g\"", name, fi.time);
    else
      line += aform(" toplabel=\"%s\"", name);
  }
  // With a comment in the line, defaultLine leaves out its sample comment. The one dataset name
  // tested here gets none from this function.
  if (!line.contains("comment") && !(ps.dataset == "DIDIVUTION"))
    line += aform(" comment=\"Dataset=%s\"", ps.dataset.c_str());
  return line;
}

// A branch needs both the class name and the cast to match, so a derived class that reports
// another name ends in the fatal error. The writers are passed as lambdas because plotWithGrid
// chooses the file name they write to; they capture locals by reference and must not be kept after
// the call.
void Plotsmith::exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications& ps) {
  // The run's own log and file list come with its first plot: a refused run writes nothing.
  openCaseFiles();
  const String options = optionLine(fi, ps, true);
  const String type = f.getInfo();
  if (type == "FieldFE" && f.cast2FieldFE()) {
    FieldFE& fe = *f.cast2FieldFE();
    plotWithGrid([&](const String& name) { plotScalar(fe, name, ps.format, options.c_str()); },
                 fe.grid(), ps, fi);
  } else if (type == "FieldFV" && f.cast2FieldFV()) {
    FieldFV& fv = *f.cast2FieldFV();
    // The picture shows the finite-element grid the values are drawn on (the drawing tool reads
    // finite-element grid files only).
    GridFE* drawn = fv.grid().getGridFE();
    // The casts give both arms of the conditional the common base type, without which the two grid
    // classes would not combine. The final true asks the writer to smooth cell values onto the
    // nodes.
    plotWithGrid(
        [&](const String& name) { plotScalar(fv, name, ps.format, options.c_str(), true); },
        drawn ? static_cast<GridWithPts&>(*drawn) : static_cast<GridWithPts&>(fv.grid()), ps, fi);
  } else if (type == "FieldPiWisConst" && f.cast2FieldPiWisConst()) {
    FieldPiWisConst& pc = *f.cast2FieldPiWisConst();
    plotWithGrid([&](const String& name) { plotScalar(pc, name, ps.format, options.c_str()); },
                 pc.grid(), ps, fi);
  } else if (type == "FieldLattice" && f.cast2FieldLattice()) {
    FieldLattice& fl = *f.cast2FieldLattice();
    // A non-uniform lattice field is converted to a finite-element field and sent through this
    // function again, where it takes the first branch. The handle keeps the converted field alive
    // until that call is back, and the return prevents a second plot.
    if (!fl.grid().isUniform()) {
      Handle<FieldFE> fe(new FieldFE());
      lattice2fe(fl, *fe);
      exportScalarField(*fe, fi, ps);
      return;
    }
    plotWithGrid([&](const String& name) { plotScalar(fl, name, ps.format, options.c_str()); },
                 fl.grid(), ps, fi);
  } else {
    fatalerrorFP("Plotsmith::exportScalarField",
                 "only fields of type Field(s)FE/Field(s)FV/Field(s)SubDomains \nare supported, "
                 "the type \"%s\" is not supported.",
                 type.c_str());
  }
}

// There is no branch for finite-volume vector fields, so they reach the fatal error. The option
// line is made with scalar false, which selects the shorter time format.
void Plotsmith::exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications& ps) {
  openCaseFiles();
  const String options = optionLine(fi, ps, false);
  const String type = f.getInfo();
  if (type == "FieldsFE" && f.cast2FieldsFE()) {
    FieldsFE& fe = *f.cast2FieldsFE();
    plotWithGrid([&](const String& name) { plotVector(fe, name, ps.format, options.c_str()); },
                 fe.component(1).grid(), ps, fi);
  } else if (type == "FieldsLattice" && f.cast2FieldsLattice()) {
    FieldsLattice& fl = *f.cast2FieldsLattice();
    Handle<FieldsFE> fe(new FieldsFE());
    // The grid of component 1 decides the conversion for the whole field. Either way the
    // finite-element copy is what gets plotted, while the grid picture below is made from the
    // lattice itself.
    if (fl.component(1).grid().isUniform())
      *fe = fl;
    else
      lattice2fe(fl, *fe);
    plotWithGrid([&](const String& name) { plotVector(*fe, name, ps.format, options.c_str()); },
                 fl.component(1).grid(), ps, fi);
  } else if (type == "FieldsPiWisConst" && f.cast2FieldsPiWisConst()) {
    FieldsPiWisConst& pc = *f.cast2FieldsPiWisConst();
    plotWithGrid([&](const String& name) { plotVector(pc, name, ps.format, options.c_str()); },
                 pc.component(1).grid(), ps, fi);
  } else {
    fatalerrorFP("Plotsmith::exportVectorField",
                 "only fields of type Field(s)FE/Field(s)SubDomains are \nsupported, the type "
                 "\"%s\" is not supported.",
                 type.c_str());
  }
}

// Writes points, not divisions: 10 divisions over 0 to 1 in x give "% nx=11  xmin=0 xmax=1". The
// bound of 3 keeps the index within the three letters.
void mtv::latticeLines(Os& os, const GridLattice& g) {
  static const char letter[] = "xyz";
  for (int d = 1; d <= g.getNoSpaceDim() && d <= 3; ++d) {
    const char c = letter[d - 1];
    os << "%"
       << aform(" n%c=%d  %cmin=%g %cmax=%g\n", c, g.getDivisions(d) + 1, c, g.xMin(d), c,
                g.xMax(d));
  }
}

std::vector<int> mtv::polygonOrder(const GridFE& g, const String& type, int n) {
  std::vector<int> order;
  const std::string name = type.c_str();
  // A name starting with "ElmTensorProd" also starts with "ElmT", so the triangle test has to
  // exclude boxes.
  const bool box = name.rfind("ElmB", 0) == 0 || name.rfind("ElmTensorProd", 0) == 0;
  const bool triangle = name.rfind("ElmT", 0) == 0 && !box;
  int m = 2;
  // Finds the smallest m, from 2 up, whose square is at least n. For n = 9 it is 3 and the square
  // fits; for n = 8 it is also 3, but 9 differs from 8, so such a box can only go by the node
  // path.
  while (m * m < n)
    ++m;
  // The serendipity box and the quadratic triangle: corners and side nodes along the node path.
  const char* pathType = box && n == 8 ? "ElmB8n2D" : triangle && n == 6 ? "ElmT6n2D" : nullptr;
  if (pathType) {
    MatSimplest_int path;
    g.elmDef(String(pathType), 2).fillNodePath(path, false);
    // The last node of each side is left out, because the next side begins with it. Four sides of
    // three nodes thus give 8 entries, three such sides give 6.
    for (int side = 1; side <= path.rows(); ++side)
      for (int k = 1; k < path.columns(); ++k)
        order.push_back(path(side, k));
  } else if (box && n >= 4 && m * m == n) {
    // Nodes in tensor order (first index fastest) on an m x m pattern: the bottom row, the
    // right column, the top row backwards, the left column downwards.
    for (int i = 1; i <= m; ++i)
      order.push_back(i);
    // Each loop starts past the corner the previous one ended on, so no node comes twice. With m =
    // 3 the four loops give 1 2 3, then 6 9, then 8 7, then 4; the centre node 5 is left out. With
    // m = 2 the result is 1 2 4 3.
    for (int j = 2; j <= m; ++j)
      order.push_back(j * m);
    for (int i = m - 1; i >= 1; --i)
      order.push_back((m - 1) * m + i);
    for (int j = m - 1; j >= 2; --j)
      order.push_back((j - 1) * m + 1);
  } else {
    for (int k = 1; k <= n; ++k)
      order.push_back(k);
  }
  // Turns the list so that it starts at node 1 without changing the cyclic order. A list without
  // node 1, or an empty one, stays as it is.
  const auto first = std::find(order.begin(), order.end(), 1);
  std::rotate(order.begin(), first == order.end() ? order.begin() : first, order.end());
  return order;
}

void mtv::elementPolygonBlock(Os& os, const GridFE& g, int e, int nsd, double v) {
  const std::vector<int> around = polygonOrder(g, g.getElmType(e), g.getNoNodesInElm(e));
  // The count must come from the polygon, not from the element: a 9-node box announces 8 points.
  // The header is written while the stream is still in ASCII, and what follows is binary.
  beginBinary(os, static_cast<int>(around.size()));
  // The values are grouped by direction: all x coordinates, then all y, and last the value v once
  // per point.
  for (int d = 1; d <= nsd; ++d)
    for (int i : around)
      os << g.getCoor(g.loc2glob(e, i), d);
  for (std::size_t i = 0; i < around.size(); ++i)
    os << v;
  // Back to ASCII, so that the line break and the header of a following block are written as text.
  os->setFormat(ASCII);
  os << "\n";
}
