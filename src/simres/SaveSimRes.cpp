/*
 * Turns the answers of a results submenu into settings, and stores fields at the time levels these
 * settings select as records of a simres dataset. defineStatic declares the items; scan looks them
 * up again by the same prompts, fills the time set, the sampling lines and the time series points,
 * sets the storage formats and then opens the dataset and its curve file. The dump overloads
 * differ in the description they build and leave the shared work to store. A dump with no earlier
 * scan or open still works, since datasetOpened tells it to open files named after the case first.
 */
#include "simres/SaveSimRes.h"

#include <cstdlib>
#include <functional>
#include <type_traits>
#include <vector>

#include "bt/EnumTables.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldsLattice.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/GridFE.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "simres/SimResFormat.h"

namespace {
// The default answer of "time series points": no points, and the form of an answer that gives
// some.
constexpr const char* timeSeriesDefault = "d=2 n=0 (empty set) or d=2 n=2 (1,1) (0,0.1)";

// An input stream over a menu answer (never a file, whatever the answer says).
Is answerStream(const String& text) {
  return Is(new Is_String(text));
}

// Runs read, which reads the answer of the item, with its reports held, and gives them again:
// a warning as it was, an error (counted when it was made) and a fatal error as the same kind
// of report naming the item and the answer, so that a case file's reader learns which answer
// could not be read.
void readAnswer(const char* item, const String& answer, const std::function<void()>& read) {
  // Declared outside the block so that the reports outlive the capture. The capture must end
  // before they are given again below, or it would hold the new reports as well.
  std::vector<ReportCapture::Report> reports;
  {
    ReportCapture capture;
    try {
      read();
    } catch (const QvException&) {
      // An exception that comes with a fatal or usage report is dropped here, because that report
      // is given again below; one without such a report has another cause and goes on to the
      // caller.
      if (capture.count(ReportCapture::FATAL) + capture.count(ReportCapture::USAGE) == 0)
        throw; // not a report of the reading
    }
    reports = capture.reports();
  }
  const std::string quoted = text_scan::shown(MenuAnswer::excerpt(answer.c_str()));
  for (const ReportCapture::Report& r : reports) {
    if (r.kind == ReportCapture::WARNING) {
      warningFP(r.location.c_str(), "%s", r.text.c_str());
      continue;
    }
    const String text = aform("the answer \"%s\" of \"%s\" cannot be read: %s", quoted.c_str(),
                              item, r.text.c_str());
    // The text holds the user's answer, so it is passed as an argument of "%s"; a '%' in the
    // answer would otherwise be read as a format directive.
    if (r.kind == ReportCapture::FATAL || r.kind == ReportCapture::USAGE)
      fatalerrorFP("SaveSimRes::scan", "%s", text.c_str());
    else
      errorFPcf("SaveSimRes::scan", "%s", text.c_str());
  }
}

// Whether the answer is the word alone (blanks round it, a ';' after it): "NONE" and "ALL" are
// answers of their own, not words looked for in a text.
bool answerIs(const String& answer, const char* word) {
  std::string text = answer.c_str();
  const char* const blanks = " \t\r\n";
  // For an answer of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole text is erased and the result is false.
  text.erase(text.find_last_not_of(blanks) + 1);
  if (!text.empty() && text.back() == ';')
    text.pop_back();
  // The second trim removes blanks that stood before the ';'. " ALL ; " becomes " ALL ;", then "
  // ALL ", where first = 1 and last = 3 select "ALL". One ';' is taken off, so "ALL;;" does not
  // match, and neither does "all".
  const std::size_t first = text.find_first_not_of(blanks);
  const std::size_t last = text.find_last_not_of(blanks);
  return first != std::string::npos && text.compare(first, last + 1 - first, word) == 0;
}

} // namespace

SaveSimRes::SaveSimRes() : plot_times(1000) {}

// The body runs before the members are destroyed, so the time series still have their curve file
// when they are finished.
SaveSimRes::~SaveSimRes() {
  finishTimeSeriesPlot();
}

// The prompts double as the keys by which scan and readLineResolution fetch the answers, so a
// prompt changed here must be changed there too. With the defaults left alone, scan selects
// storage at all time levels, no lines, no time series and ASCII formats.
void SaveSimRes::defineStatic(MenuSystem& menu, int level, const char* noCurves) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for visualization of FEM results", "SaveSimRes",
                                level, 'P');
  menu.addItem(level, "time points for plot", "plot_times",
               "Set::scan syntax. ALL implies plotting at every time step (this is equivalent to "
               "calling forcePlotting(ON)",
               "ALL", "S");
  for (int l = 1; l <= 3; ++l) {
    // noCurves replaces the help text alone. The curve items are still declared, because scan asks
    // for them in either case.
    const auto help = [&](const String& text) { return noCurves ? String(noCurves) : text; };
    menu.addItem(level, aform("line%d: start", l), aform("line%d_start", l),
                 help(aform("start point for a curve plot along line%d through the domain", l)),
                 "NONE", "S");
    menu.addItem(level, aform("line%d: stop", l), aform("line%d_stop", l),
                 help(aform("stop point for a curve plot along line%d through the domain", l)),
                 "NONE", "S");
    // addItem can give a null pointer, so the item is marked as a number only when there is one.
    if (MenuField* item =
            menu.addItem(level, aform("line%d: resolution", l), aform("line%d_resol", l),
                         help(aform("no of sampled points along line %d", l)),
                         aform("%d", defaultLineResolution), "I1"))
      item->readAsNumber();
  }
  menu.addItem(level, "time series points", "timeseries_pt",
               noCurves ? noCurves : "GridScatPt::scan syntax for a set of spatial points",
               timeSeriesDefault, "S");
  menu.addItem(level, "field storage format", "field_format",
               "ASCII or BINARY storage mode for fields", "ASCII", "S/ASCII/BINARY/");
  menu.addItem(level, "grid storage format", "grid_format",
               "ASCII or BINARY storage mode for grids", "ASCII", "S/ASCII/BINARY/");
  menu.addItem(level, "verbose dump", "verbose_dump", "writes a message when storing fields", "OFF",
               "S/ON/OFF/");
}

SaveSimRes::PlotTimes SaveSimRes::readPlotTimes(const String& answer, SetOfNo_double& times) {
  if (answerIs(answer, "NONE"))
    return PlotTimes::none;
  if (answerIs(answer, "ALL"))
    return PlotTimes::all;
  // The empty-set error is made inside the callback so that readAnswer holds it and adds the item
  // and the answer to it. It is made only when scanText succeeds, so a failed reading does not get
  // a second complaint about an empty set.
  readAnswer("time points for plot", answer, [&] {
    if (times.scanText(answer) && times.getNoMembers() == 0)
      errorFP("SaveSimRes::readPlotTimes",
              "it holds no time (a range [a:b,step] holds none when b < a); NONE stores no field");
  });
  return PlotTimes::listed;
}

bool SaveSimRes::lineEndGiven(const String& answer) {
  return !answerIs(answer, "NONE");
}

bool SaveSimRes::readLineResolution(MenuSystem& menu, int line, int& resolution) {
  return menu.getNumber(aform("line%d: resolution", line), resolution);
}

void SaveSimRes::readTimeSeriesPoints(const String& answer, GridScatPt& points) {
  // The default answer is an explanation of the form, not a point set to be scanned, so it is
  // recognised by comparing the whole text and leaves points untouched.
  if (answer == String(timeSeriesDefault))
    return;
  readAnswer("time series points", answer, [&] { points.scan(answerStream(answer)); });
}

void SaveSimRes::scan(MenuSystem& menu, int nsd, bool prefixWithMenuCommand, bool hiddenCurveFile) {
  // NONE and a list both leave plotAll false. After NONE plot_times is as it was, so later time
  // levels are tested against whatever it already holds.
  plotAll = readPlotTimes(menu.get("time points for plot"), plot_times) == PlotTimes::all;

  // Pointers to the members let one loop serve the three lines; row l - 1 and column k match the
  // "line%d: start" and "line%d: stop" prompts.
  Ptv0ddouble* ends[3][2] = {
      {&line1Start, &line1Stop}, {&line2Start, &line2Stop}, {&line3Start, &line3Stop}};
  int* resolutions[3] = {&line1Resolution, &line2Resolution, &line3Resolution};
  for (int l = 1; l <= 3; ++l) {
    const char* item[2] = {"start", "stop"};
    for (int k = 0; k < 2; ++k) {
      const String answer = menu.get(aform("line%d: %s", l, item[k]));
      // An end answered NONE keeps its earlier value. Whether the line is then drawn is decided by
      // lineNDefined(), which needs both ends and a resolution above 1.
      if (!lineEndGiven(answer))
        continue;
      Ptv0ddouble& p = *ends[l - 1][k];
      // The point must have the problem's dimension before it is scanned.
      if (p.n != nsd)
        p.pureRedim(nsd);
      readAnswer(aform("line%d: %s", l, item[k]).c_str(), answer,
                 [&] { p.scan(answerStream(answer)); });
    }
    readLineResolution(menu, l, *resolutions[l - 1]);
  }

  readTimeSeriesPoints(menu.get("time series points"), timeseriesPoints);
  // The dimension of the point set comes from the answer itself (its "d="), so it can be compared
  // with nsd only after the reading. An empty set passes whatever its dimension.
  if (timeseriesPoints.getNoPoints() > 0 && timeseriesPoints.getNoSpaceDim() != nsd)
    fatalerrorFP("SaveSimRes::scan",
                 "This is a %dD problem, but the menu\nanswers for \"time series points\" "
                 "specified a %dD\nproblem. Re-run with correct menu answer.",
                 nsd, timeseriesPoints.getNoSpaceDim());

  Format_type field = ASCII, grid = ASCII;
  assignEnum(field, menu.get("field storage format"));
  assignEnum(grid, menu.get("grid storage format"));
  // Comes before open() below, so that the dataset is opened with the chosen formats.
  simres.setStorageMode(field, grid);
  verboseDump = menu.get("verbose dump").getBool();

  String name = casename.pureCopy();
  if (prefixWithMenuCommand)
    name = menu.getCommandPrefix() + casename;
  open(name, hiddenCurveFile);

  if (!dynamicObj())
    warningFP("SaveSimRes::scan",
              "The SaveSimRes object is not used through a handle.\nDidivutor classes should hold "
              "SaveSimRes through a handle member (Handle<SaveSimRes>)\ninstead of deriving from "
              "it; the compiler will point to the places to change.");
}

// Clearing bigdataWarned gives a newly opened dataset its own large-data warning. The curve file
// is hidden by a leading dot: for the name "run1" it is ".run1.curve" instead of "run1.curve".
void SaveSimRes::open(const String& name, bool hiddenCurveFile) {
  simres.open(name, false);
  bigdataWarned = false;
  curves.open(hiddenCurveFile ? aform(".%s.curve", name.c_str()) : aform("%s.curve", name.c_str()));
  datasetOpened = true;
}

bool SaveSimRes::ok() const {
  return simres.ok() && curves.ok() && datasetOpened;
}

void SaveSimRes::setStorageMode(Format_type field, Format_type grid) {
  simres.setStorageMode(field, grid);
}

// The order of the tests sets the priority: nodump wins over forcePlot, and fields without time or
// with a stationary tp are stored without a look at the list.
bool SaveSimRes::noPlot4thisTimeLevel(const TimePrm* tp) const {
  if (nodump)
    return true;
  if (!tp || forcePlot || plotAll || tp->stationary())
    return false;
  // A tolerance just under half a step keeps a listed time from matching two neighbouring levels.
  // With a step of 0.1 it is 0.049999, so a listed 0.52 selects the level 0.5 (0.02 away) and not
  // 0.6 (0.08 away).
  return !plot_times.within(tp->time(), 0.49999 * tp->Delta());
}

// Lets dumps and curves work in a program that called neither scan nor open. The curve file opened
// this way has the hidden name.
void SaveSimRes::openDatasetIfNecessary() {
  if (datasetOpened)
    return;
  simres.open(casename, false);
  curves.open(aform(".%s.curve", casename.c_str()));
  datasetOpened = true;
}

void SaveSimRes::writeMessage(const String& name, const TimePrm* tp) {
  s_o << "SaveSimRes: Dumping \"" << name << "\"";
  if (tp && !tp->stationary())
    s_o << " at t=" << tp->time();
  s_o << " to dataset \"" << simres.getDatasetName() << "\"\n";
  s_o->flush();
}

// Reports but does not stop the caller, which goes on with the name it has. A name containing
// "without" anywhere counts as the name of an unnamed field.
void SaveSimRes::checkFieldname(const String& name) {
  if (!name.ok())
    errorFP("SaveSimRes::checkFieldname",
            "Empty field name. Check internal calls to this functions.");
  else if (name.contains(String("without")))
    errorFP("SaveSimRes::checkFieldname",
            "The field to be plotted has no name and the result of            \nthe functions in "
            "this class will be of little value.            \nTo give the field a name, declare "
            "it with a name (constructor            \nargument) or use the \"setFieldname\" "
            "function explicitly.");
}

// One of the two formats being ASCII is enough for the warning, and a record of exactly 3000
// values does not yet cause it.
void SaveSimRes::bigdata(int nvalues) {
  Format_type field, grid;
  simres.getStorageMode(field, grid);
  // Once per dataset: a long run stores many records, and a warning at each would reach the
  // limit of warnings that ends a run.
  if (nvalues > 3000 && (field == ASCII || grid == ASCII) && !bigdataWarned) {
    bigdataWarned = true;
    warningFP("SaveSimRes::bigdata (called from SaveSimRes::dump)",
              "You are storing fairly large datasets. Please use binary\nstorage mode! Re-run "
              "your application and set the menu\nitems \"field storage format\" and \"grid "
              "storage format\"\nto BINARY.");
  }
}

// The time-level test comes first, so a skipped level opens no file, gives no warning and builds
// no description; that is why the description arrives as a callable and not as a finished string.
template <class F, class Describe>
void SaveSimRes::store(F& f, const TimePrm* tp, const char* comment, const char* fieldname,
                       Describe describe) {
  if (noPlot4thisTimeLevel(tp))
    return;
  bigdata(f.getNoValues());
  const String name = fieldname ? String(fieldname) : f.getFieldname();
  checkFieldname(name);
  openDatasetIfNecessary();
  if (verboseDump || verbose > 1)
    writeMessage(name, tp);
  const double t = tp ? tp->time() : simresStationary;
  // Without a TimePrm the step is shown as 0.
  String description = describe(tp ? tp->Delta() : 0.0);
  if (comment)
    description += comment;
  // Chosen at compile time, so that for each F only the call that fits it is compiled.
  if constexpr (std::is_base_of_v<Fields, F>)
    SimResFile::writeFields(f, simres, name, t, description);
  else
    SimResFile::writeField(f, simres, name, t, description);
}

// Element 1 speaks for the whole grid in the description. The text ends in a blank, which
// separates it from the comment that store appends.
void SaveSimRes::dump(FieldFE& f, const TimePrm* tp, const char* comment, const char* fieldname) {
  store(f, tp, comment, fieldname, [&f](double dt) {
    return aform("  #points=%d, dt=%g, %s ", f.getNoPoints(), dt, f.grid().getElmType(1).c_str());
  });
}

// The point count and the element type are taken from component 1, which stands for the whole
// vector field.
void SaveSimRes::dump(FieldsFE& f, const TimePrm* tp, const char* comment, const char* fieldname) {
  store(f, tp, comment, fieldname, [&f](double dt) {
    FieldFE& c = f.component(1);
    return aform("  #points=%d, dt=%g, %s ", c.getNoPoints(), dt, c.grid().getElmType(1).c_str());
  });
}

void SaveSimRes::dump(FieldLattice& f, const TimePrm* tp, const char* comment,
                      const char* fieldname) {
  store(f, tp, comment, fieldname,
        [&f](double dt) { return aform("  #points=%d, dt=%g ", f.getNoPoints(), dt); });
}

void SaveSimRes::dump(FieldsLattice& f, const TimePrm* tp, const char* comment,
                      const char* fieldname) {
  store(f, tp, comment, fieldname, [&f](double dt) {
    return aform("  #points=%d, dt=%g ", f.component(1).getNoPoints(), dt);
  });
}

// The description counts values here, not points as for the other field kinds.
void SaveSimRes::dump(FieldPiWisConst& f, const TimePrm* tp, const char* comment,
                      const char* fieldname) {
  store(f, tp, comment, fieldname,
        [&f](double dt) { return aform("  #values=%d, dt=%g ", f.getNoValues(), dt); });
}

void SaveSimRes::dump(FieldsPiWisConst& f, const TimePrm* tp, const char* comment,
                      const char* fieldname) {
  store(f, tp, comment, fieldname,
        [&f](double dt) { return aform("  #values=%d, dt=%g ", f.getNoValues(), dt); });
}

// Gives subdomain m the value m, so a grid of three materials yields the values 1, 2 and 3. The
// record goes straight to writeField without passing through store, so the time-level test does
// not apply and each call writes a record.
void SaveSimRes::dumpMaterials(const GridFE& grid) {
  const int n = grid.getNoMaterials();
  if (n < 2)
    return;
  Handle<FieldPiWisConst> materials(new FieldPiWisConst(grid, false, "materials"));
  for (int m = 1; m <= n; ++m)
    materials->setSubDomainValue(m, m);
  openDatasetIfNecessary();
  SimResFile::writeField(materials.getRef(), simres, "materials", simresStationary, "materials");
}
