// SimResFilter: the common driver of the programs that turn fields of a simres dataset into
// files for a visualisation program. It parses the filter command line, checks the dataset's
// format revision with the outside tool verscout, selects fields by name and time, by number or
// all of them, reads and checks each through SimResFile before the first output, names its
// output file and hands it to the subclass, which writes the file.
#pragma once
#include "bt/QvList.h"
#include "bt/ReportCapture.h"
#include "bt/String.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "simres/FilterOptions.h"
#include "simres/SimResFormat.h"
#include "templates/VecSimple.h"

#include <vector>

class Grid;
class SimResFile;

class SimResFilter {
public:
  SimResFilter(const String& extension, const String& programName, bool quiet);
  virtual ~SimResFilter();
  SimResFilter(const SimResFilter&) = delete;
  SimResFilter& operator=(const SimResFilter&) = delete;

  // Prints the usage text of the filter options.
  virtual void usage();
  // Runs once before the first field is exported.
  virtual void simresHeader(PlotSpecifications& ps) = 0;
  // Runs once after the last field is exported.
  virtual void simresFooter(PlotSpecifications& ps) = 0;
  // Receives the arguments no standard option consumed (only when there is one).
  virtual void processFormatSpecificOptions(VecSimple_String& args, PlotSpecifications& ps) = 0;
  // Writes one scalar field to the file named by fi's output file name.
  virtual void exportScalarField(Field& f, FieldInformation& fi, PlotSpecifications& ps) = 0;
  // Writes one vector field to the file named by fi's output file name.
  virtual void exportVectorField(Fields& f, FieldInformation& fi, PlotSpecifications& ps) = 0;
  // False (reported by the subclass) when the found scalar field f or vector field v cannot be
  // written; it is then neither announced nor exported. The base writes every field.
  virtual bool canExport(Field* f, Fields* v, const FieldInformation& fi,
                         const PlotSpecifications& ps);

  // Runs the filter from its command line: 0 when every selected field was exported and no
  // error was reported, 1 otherwise; 1 also after the usage text of a run without arguments. A
  // selection that another one would override ("-r" with "-t", "-E" with "-n") is refused with
  // the rest of a faulty command line, before anything is read.
  int driver(int argc, const char** argv);
  // Parses the options into ps (running the revision check for "-f" when it is on); the
  // arguments no option consumed go to rest. An option without its value (the last word, or
  // followed by an option of the filter or of the start-up), a value that cannot be used and an
  // option given twice or against another ("-s" and "-v") are reported. True when help was asked
  // for.
  bool parseOptions(int argc, const char** argv, PlotSpecifications& ps, VecSimple_String& rest);
  // Checks the dataset's format revision; a dataset file that is missing or cannot be read, and a
  // dataset of another revision or of none the tool names, end the run.
  void checkSimResVersion(const String& dataset);
  // Exports the records the field numbers, or the field name at the times, select (each record
  // once, whatever number of times fall to it); nothing when any of them cannot be read without
  // an error report or written.
  void readAndProcessFields(PlotSpecifications& ps);
  // The same for every record ("-E") or every record of the field name ("-A").
  void readAndProcessAllFields(PlotSpecifications& ps);
  // Sets fi's output file name from the dataset, field, time or number and flip options.
  void makeOutputFilename(FieldInformation& fi, PlotSpecifications& ps);
  static String makeTimeFilename(double t);
  static String makeFieldNoFilename(int n);
  // Mirrors the grid for every flip option of ps (x, y, z in this order).
  static void flipGrid(Grid* grid, const PlotSpecifications& ps);

  // Turns the revision check of "-f" off (for reading command lines without a dataset).
  void setRevisionCheck(bool on) { revisionCheck = on; }
  const String& getVisualizerOptions() const { return visualizerOptions; }
  // True when the last driver run printed the usage text and did nothing else.
  bool printedUsageOnly() const { return usageOnly; }

  static bool flipped_grid; // set once a grid has been mirrored

protected:
  String extension;         // appended to every output file name
  String programName;       // first word of the usage text
  String visualizerOptions; // "-o"
  bool quietByDefault;
  // Lists for the subclasses' own use; the framework neither fills nor reads them.
  QvHandleList<Field> fieldList;
  QvHandleList<Fields> vectorFieldList;
  QvList<FieldInformation> fieldInfoList;
  QvList<FieldInformation> vectorFieldInfoList;

private:
  // How the records were chosen: by name and time, by field number, all of them ("-A", "-E").
  enum class Chosen { byTime, byNumber, all };
  // One stored record the run converts: its number, whether it is read as a scalar field, and
  // (chosen by time) the first time asked for that it is taken for without being stored at it,
  // and how many such times were asked.
  struct Choice {
    int fieldno;
    bool scalar;
    double otherTime;
    int otherTimes;
  };
  // The header data of one record. A record whose header cannot be read without a report is
  // damaged: it keeps those reports, and its name and time are the map's (when it lists them).
  struct Stored {
    String name;
    double time = simresStationary;
    int component = 1, ncomponents = 1;
    bool intact = true;
    bool listed = true; // its name and time are known
    std::vector<ReportCapture::Report> faults;
  };
  // The header data of every record of the dataset. No error is reported here: a damaged record
  // is an error only when the run asks for it (refuseDamaged).
  void readCatalogue(SimResFile& s, std::vector<Stored>& records);
  // Reports the damaged record k that the run asks for, with the intact records (of the field
  // name, when one is given); nothing is written.
  void refuseDamaged(SimResFile& s, const std::vector<Stored>& records, int k, const String* name);
  // "the intact records of "v": t=0 and t=0.1", or of every name when name is null: the records
  // whose header and data read without an error report.
  static std::string intactRecords(SimResFile& s, const std::vector<Stored>& records,
                                   const String* name);
  // Checks every choice (its reading reports nothing, the subclass can write it) before any
  // output; when all passed, reads each again and exports it.
  void convert(SimResFile& s, const std::vector<Stored>& records,
               const std::vector<Choice>& choices, Chosen how, PlotSpecifications& ps);
  // Reads the record of c into field or vfield and fills fi and the message; false when the
  // record could not be read or its reading reported an error: then the first report names the
  // dataset files, the field and its time (and, in the check before any output, the intact
  // records), and the reading's own reports follow it. The warnings of a good reading are given
  // when warn is set (the reading after the check).
  bool readChoice(SimResFile& s, const std::vector<Stored>& records, const Choice& c, Chosen how,
                  const PlotSpecifications& ps, FieldInformation& fi, Handle_Field& field,
                  Handle_Fields& vfield, String& message, bool warn);
  // The found field's grid mirrored on request, then the " -> " line and the export.
  void exportFound(Field* f, Fields* v, FieldInformation& fi, PlotSpecifications& ps,
                   const String& message);
  // True when the record is part of a vector field; a scalar record is reported.
  bool isVectorRecord(const std::vector<Stored>& records, int fieldno,
                      const PlotSpecifications& ps);
  // Says on standard error which stored time was taken when it is not the time asked for.
  void noteStoredTime(const PlotSpecifications& ps, const Choice& c, const Stored& record);
  bool revisionCheck = true;
  bool usageOnly = false; // the last run printed the usage text only
  int failures = 0;       // selected fields the last run did not export
};
