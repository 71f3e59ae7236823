// SaveSimRes: a didivutor's result storage: its submenu, the time levels at which fields are
// stored, the storage formats, and one dump per field kind into the simres dataset named after
// the case (with a curve-plot file beside it for curves along lines and time series).
#pragma once
#include "bt/HandleId.h"
#include "bt/String.h"
#include "gen/GridScatPt.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "simres/SimResFile.h"
#include "templates/Ptv.h"
#include "templates/SetOfNo.h"

class MenuSystem;
class TimePrm;
class GridFE;
class FieldFE;
class FieldsFE;
class FieldLattice;
class FieldsLattice;
class FieldPiWisConst;
class FieldsPiWisConst;
class Field;

class SaveSimRes : public virtual HandleId {
public:
  SaveSimRes();
  ~SaveSimRes() override;
  SaveSimRes(const SaveSimRes&) = delete;
  SaveSimRes& operator=(const SaveSimRes&) = delete;

  // The submenu "SaveSimRes" and its items. A program that draws no curves gives, in noCurves,
  // the help of the curve items (the lines and the time series points) that says so.
  static void defineStatic(MenuSystem& menu, int level, const char* noCurves = nullptr);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  // Reads an answer of "time points for plot": "NONE" and "ALL" (the word alone) leave the set as
  // it was; otherwise the set is read from the answer (at most SetOfNo_double::maxScanMembers
  // times), and what stops the reading, or a set that holds no time, is an error naming the item
  // and the answer.
  enum class PlotTimes { none, all, listed };
  static PlotTimes readPlotTimes(const String& answer, SetOfNo_double& times);
  // Whether an answer of "lineN: start" or "lineN: stop" gives a point ("NONE" gives none).
  static bool lineEndGiven(const String& answer);
  // The resolution of a line when its answer is the default.
  static constexpr int defaultLineResolution = 31;
  // Reads the answer of "lineN: resolution" (a whole number, MenuSystem::getNumber) into
  // resolution; false after a report, resolution unchanged.
  static bool readLineResolution(MenuSystem& menu, int line, int& resolution);
  // Reads an answer of "time series points" into points (the default answer, which shows the
  // form, gives none); what stops the reading is an error naming the item and the answer.
  static void readTimeSeriesPoints(const String& answer, GridScatPt& points);
  // Reads the answers and opens the dataset named after the case (after the menu's command
  // prefix when prefixWithMenuCommand); the curve file is hidden when hiddenCurveFile.
  void scan(MenuSystem& menu, int nsd, bool prefixWithMenuCommand, bool hiddenCurveFile);
  void open(const String& name, bool hiddenCurveFile);
  bool ok() const;
  void setStorageMode(Format_type field, Format_type grid);
  void forcePlotting(bool on) { forcePlot = on; }
  void beVerbose(bool on) { verboseDump = on; }
  // True when fields at tp's current time level are not to be stored.
  bool noPlot4thisTimeLevel(const TimePrm* tp) const;

  void dump(FieldFE& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  void dump(FieldsFE& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  void dump(FieldPiWisConst& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  void dump(FieldsPiWisConst& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  void dump(FieldLattice& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  void dump(FieldsLattice& f, const TimePrm* tp = nullptr, const char* comment = nullptr,
            const char* fieldname = nullptr);
  // Stores the material numbers of a grid of two or more materials as the field "materials".
  void dumpMaterials(const GridFE& grid);
  void writeMessage(const String& name, const TimePrm* tp);
  void checkFieldname(const String& name);
  // Warns, once per dataset, that records of more than 3000 values are stored in ASCII.
  void bigdata(int nvalues);
  void openDatasetIfNecessary();

  // Curves into the curve-plot file: cross sections of f along the sampling lines of the menu,
  // along the line from start to stop, the whole of a one-dimensional field, and time series
  // of f at the time-series points (one curve per point, one pair per call of add2...).
  void lineCurves(Field& f, const TimePrm* tp, const char* comment = nullptr,
                  const char* suffix = nullptr, const char* fieldname = nullptr);
  void lineCurve(FieldFE& f, const String& start, const String& stop, const TimePrm* tp);
  void curve(FieldFE& f, const TimePrm* tp, const char* comment = nullptr,
             const char* suffix = nullptr);
  void initTimeSeriesPlot(Field& f, const char* comment = nullptr, const char* suffix = nullptr,
                          const char* fieldname = nullptr);
  void add2TimeSeriesPlot(Field& f, const TimePrm& tp);
  void finishTimeSeriesPlot();
  bool linesDefined() const { return line1Defined() || line2Defined() || line3Defined(); }
  bool line1Defined() const { return line1Start.ok() && line1Stop.ok() && line1Resolution > 1; }
  bool line2Defined() const { return line2Start.ok() && line2Stop.ok() && line2Resolution > 1; }
  bool line3Defined() const { return line3Start.ok() && line3Stop.ok() && line3Resolution > 1; }
  // The sampling line k (1..3) and its resolution, as the menu would set them.
  void setLine(int k, const Ptv0ddouble& start, const Ptv0ddouble& stop, int resolution);
  GridScatPt& timeSeriesPoints() { return timeseriesPoints; }

  SimResFile& dataset() { return simres; }
  CurvePlotFile& curveFile() { return curves; }
  const SetOfNo_double& plotTimes() const { return plot_times; }

private:
  // What every dump shares: the time-level test, the large-data warning, the name, the
  // message, and the record with the description describe(dt) and the comment.
  template <class F, class Describe>
  void store(F& f, const TimePrm* tp, const char* comment, const char* fieldname,
             Describe describe);

  bool datasetOpened = false;
  bool bigdataWarned = false; // the large-data warning was given for this dataset
  bool forcePlot = false;
  bool plotAll = true;
  bool verboseDump = false;
  SimResFile simres;
  CurvePlotFile curves;
  SetOfNo_double plot_times;
  GridScatPt timeseriesPoints;
  Ptv0ddouble line1Start, line1Stop, line2Start, line2Stop, line3Start, line3Stop;
  int line1Resolution = defaultLineResolution, line2Resolution = defaultLineResolution,
      line3Resolution = defaultLineResolution;
  VecSimplest_CurvePlot seriesCurves;
};
