// Curvewright: the result filter that writes scalar fields of a simres dataset as gnuplot data
// files (range settings as comment lines, one line per grid point); its static operations also
// write single fields as gnuplot files or as curves of a curve-plot file.
#pragma once
#include "bt/String.h"
#include "simres/SimResFilter.h"
#include "templates/Ptv.h"

class FieldFE;
class FieldLattice;
class CurvePlotFile;

class Curvewright : public SimResFilter {
public:
  Curvewright();
  ~Curvewright() override;

  // The usage text of the filter options.
  void usage() override;
  // Nothing before the first field.
  void simresHeader(PlotSpecifications& ps) override;
  // Nothing after the last field.
  void simresFooter(PlotSpecifications& ps) override;
  // No options of its own.
  void processFormatSpecificOptions(VecSimple_String& args, PlotSpecifications& ps) override;
  // The gnuplot file of a finite-element or lattice field, named by fi.
  void exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications& ps) override;
  // Vector fields end the run.
  void exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications& ps) override;

  static void gnuplot(const FieldFE& f, const String& filename);
  static void gnuplot(const FieldLattice& f, const String& filename);
  // A one-dimensional field as one curve of the file.
  static void makeCurvePlot(const FieldFE& f, CurvePlotFile& file, const String& title,
                            const String& name, const String& comment);
  // The same for a lattice field; cellCentred shifts the abscissae by half a cell, extension
  // (when given) adds indices beyond the highest.
  static void makeCurvePlot(const FieldLattice& f, CurvePlotFile& file, const String& title,
                            const String& name, const String& comment, bool cellCentred,
                            const Ptv0dint* extension);
};

// Writes "tab.dat" from a block-structured data file (nblocks blocks of nlines "x y z" lines):
// z values below 0.1 * min(|a|, |b|) in size become 0 at the last point that was kept.
void extractSurface(String& filename, double a, double b, int nblocks, int nlines);
