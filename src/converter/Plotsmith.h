// Plotsmith: the converter from simres datasets to MTV plot files. The filter driver chooses,
// reads and names the fields; the hooks here pick the plot writer by the field's class and
// append a picture of the grid on request.
#pragma once
#include <functional>

#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"
#include "simres/SimResFilter.h"

class FieldFE;
class FieldsFE;
class FieldLattice;
class FieldPiWisConst;
class FieldsPiWisConst;
class FieldFV;
class FieldsFV;
class GridWithPts;

class Plotsmith : public SimResFilter {
public:
  Plotsmith();
  ~Plotsmith() override;

  // The program's run: the driver, its status; a report thrown in the exception mode
  // ("--exceptions USER") ends the run as any other stop: shown when it was not yet, named on the
  // closing line, status 1.
  int run(int argc, const char** argv);
  // Reports each option of the library's start-up on the command line that the converter does
  // not use ("--casedir", "--casename", "--nographics", ...), before start-up reads them; the
  // number reported. It takes "--tolerance", "--verbose", "--allocreport", "--exceptions" and
  // "--nowarnings".
  static int refuseStartUpOptions(int argc, const char** argv);
  // The filter options, then the note on grid pictures and plotmtv options.
  void usage() override;
  // Nothing before the first field.
  void simresHeader(PlotSpecifications& ps) override;
  // Nothing after the last field.
  void simresFooter(PlotSpecifications& ps) override;
  // The converter has no options of its own: a word neither the filter nor the MTV format reads
  // is refused, with the list of options. The start-up options it takes (refuseStartUpOptions)
  // and their values pass.
  void processFormatSpecificOptions(VecSimple_String& args, PlotSpecifications& ps) override;
  // False (reported) for a field no writer can draw: a three-dimensional finite-element field
  // off a uniform box grid, a three-dimensional piecewise-constant field.
  bool canExport(Field* f, Fields* v, const FieldInformation& fi,
                 const PlotSpecifications& ps) override;
  // The plot file of one scalar field, then its grid picture on request; the run's log and file
  // list (put off by main) are written before the first plot.
  void exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications& ps) override;
  // The plot file of one vector field, then its grid picture on request.
  void exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications& ps) override;

  // True when plotScalar can write f into file in the form; otherwise reported (a binary
  // three-dimensional lattice is the fatal error of the writer), and nothing is written.
  static bool canPlot(const FieldFE& f, const String& file, Format_type form);
  static bool canPlot(const FieldPiWisConst& f, const String& file);

  // The plot writers: field, file name, ASCII or BINARY, the option line.
  static void plotScalar(const FieldFE& f, const String& file, Format_type form,
                         const char* options);
  static void plotScalar(const FieldLattice& f, const String& file, Format_type form,
                         const char* options);
  static void plotScalar(const FieldPiWisConst& f, const String& file, Format_type form,
                         const char* options);
  static void plotVector(const FieldsFE& f, const String& file, Format_type form,
                         const char* options);
  static void plotVector(const FieldsPiWisConst& f, const String& file, Format_type form,
                         const char* options);
  // Finite-volume fields as nodal fields on their finite-element grid: a lattice grid's cell
  // values smoothed onto the nodes (smooth) or zero there, boundary vertices from their boundary
  // faces; other grids volume by volume. A missing finite-element grid ends the run.
  static void plotScalar(const FieldFV& f, const String& file, Format_type form,
                         const char* options, bool smooth);
  // The same per component, written as a vector plot (the dispatch does not use it).
  static void plotVector(const FieldsFV& f, const String& file, Format_type form,
                         const char* options, bool smooth);
  // Appends a picture of the grid to the plot file fi names, when ps asks for one ("-G").
  static void plotGrid(GridWithPts& grid, PlotSpecifications& ps, FieldInformation& fi);
  // Writes the plot file fi names through write(name) and, when ps asks for a grid picture,
  // joins the picture to it before the file gets its name: a picture that cannot be made or an
  // interrupt leaves no plot file (and an earlier one as it was).
  static void plotWithGrid(const std::function<void(const String&)>& write, GridWithPts& grid,
                           PlotSpecifications& ps, FieldInformation& fi);

  // The section index of direction dir through a three-dimensional lattice field.
  static void fe3d22d(const FieldFE& f, FieldLattice& section, int dir, int index,
                      const String& name);
  // Every step-th section of direction dir as its own plot file "<basename>-<dir>-<i>.mtv".
  static void plotScalar3DCrossSections(const FieldFE& f, int dir, int step,
                                        const String& basename);

  // The option line of a plot: the "-o" text (or "% ") with top label and dataset comment.
  String optionLine(const FieldInformation& fi, const PlotSpecifications& ps, bool scalar) const;
};
