// SimResFilter: option parsing, revision check, field selection and output names.
#include "simres/SimResFilter.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "bt/QvList.templates.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/VFormat.h"
#include "bt/bt1/Is_String.h"
#include "bt/initQuvera.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "gen/Grid.h"
#include "simres/SimResFile.h"
#include "simres/SimResFormat.h"

bool SimResFilter::flipped_grid = false;

PlotSpecifications::PlotSpecifications() : times(2000), fieldnos(2000) {}

SimResFilter::SimResFilter(const String& ext, const String& program, bool quiet)
    : extension(ext.pureCopy()), programName(program.pureCopy()), quietByDefault(quiet) {}

SimResFilter::~SimResFilter() = default;

namespace {

// Reads a list of numbers ("0.1 0.2;", ranges "[a:b,step]") of the option into the set; the
// closing ";" is added when the text has none. A list that cannot be read whole, or that holds
// a number that is not finite, is one error report naming the option; the set is then empty.
template <class T> void scanNumberList(const char* option, const char* text, SetOfNo<T>& set) {
  String list(text);
  if (!list.contains(';'))
    list += ";";
  // The first error of the scan becomes the reason of the one report below; warnings go on.
  std::vector<ReportCapture::Report> reports;
  {
    ReportCapture capture;
    set.scan(Is(new Is_String(list)), '\0', ' ', ';');
    reports = capture.reports();
  }
  std::string fault;
  for (const ReportCapture::Report& r : reports)
    if (r.kind == ReportCapture::WARNING)
      warningFP(r.location.c_str(), "%s", r.text.c_str());
    else if (fault.empty())
      fault = r.text;
  for (int i = 1; i <= set.getNoMembers() && fault.empty(); ++i)
    if (!std::isfinite(static_cast<double>(set(i))))
      fault = "it holds a number that is not finite";
  if (fault.empty())
    return;
  set.scan(Is(new Is_String(";")), '\0', ' ', ';');
  errorFP("SimResFilter::driver", "the list \"%s\" of the option %s cannot be read: %s", text,
          option, fault.c_str());
}

// Counts the error reports made while it lives and passes each on to the reporter it replaced,
// so that a run whose errors stopped part of its work ends with an error status.
class ErrorTally {
public:
  ErrorTally() : previous(errorFPcf), outer(active) {
    active = this;
    errorFPcf = &tally;
  }
  ~ErrorTally() {
    errorFPcf = previous;
    active = outer;
  }
  ErrorTally(const ErrorTally&) = delete;
  ErrorTally& operator=(const ErrorTally&) = delete;
  int errors() const { return count; }

private:
  static void tally(const char* location, const char* format, ...) {
    std::va_list ap;
    va_start(ap, format);
    const std::string text = vformat(format, ap);
    va_end(ap);
    ++active->count;
    active->previous(location, "%s", text.c_str());
  }
  static inline ErrorTally* active = nullptr;
  ReporterFn previous;
  ErrorTally* outer;
  int count = 0;
};

// The option takes a value: the value's index, or the fatal error when it is the last word.
int valueIndex(int i, int argc, const char** argv) {
  if (i + 1 >= argc)
    fatalerrorFP("SimResFilter::driver", "wrong options after argv[%d]=%s", i, argv[i]);
  return i + 1;
}

} // namespace

bool SimResFilter::parseOptions(int argc, const char** argv, PlotSpecifications& ps,
                                VecSimple_String& rest) {
  std::vector<bool> consumed(static_cast<std::size_t>(argc), false);
  if (argc > 0)
    consumed[0] = true;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    auto is = [a](const char* option) { return std::strcmp(a, option) == 0; };
    // A flag without value.
    auto flag = [&](const char* option) {
      if (!is(option))
        return false;
      consumed[i] = true;
      return true;
    };
    // An option with a value: the value, or null when the word is another option.
    auto value = [&](const char* option) -> const char* {
      if (!is(option))
        return nullptr;
      const int v = valueIndex(i, argc, argv);
      consumed[i] = consumed[v] = true;
      return argv[v];
    };
    if (is("-h") || is("-help"))
      help = true;
    if (const char* v = value("-f")) {
      ps.datasetGiven = true;
      ps.dataset = v;
      if (revisionCheck)
        checkSimResVersion(ps.dataset);
    }
    if (const char* v = value("-n")) {
      ps.fieldnameGiven = true;
      ps.fieldname = v;
    }
    if (flag("-A"))
      ps.allTimes = true;
    if (flag("-E"))
      ps.everything = true;
    if (flag("-v")) {
      ps.scalarOrVectorGiven = true;
      ps.scalar = false;
    }
    if (flag("-s")) {
      ps.scalarOrVectorGiven = true;
      ps.scalar = true;
    }
    if (flag("-a")) {
      ps.formatGiven = true;
      ps.format = ASCII;
    }
    if (flag("-b")) {
      ps.formatGiven = true;
      ps.format = BINARY;
    }
    if (const char* v = value("-t"))
      scanNumberList("-t", v, ps.times);
    if (const char* v = value("-r"))
      scanNumberList("-r", v, ps.fieldnos);
    if (const char* v = value("-out"))
      ps.outputname = v;
    if (const char* v = value("-G"))
      ps.gridPlotPrm = v;
    if (const char* v = value("-o"))
      visualizerOptions = v;
    if (flag("-N"))
      ps.descriptiveNames = true;
    if (flag("-q"))
      ps.quiet = true;
    if (laterRevision()) {
      // The flips and their values stay unconsumed: the subclass sees them too.
      struct Flip {
        const char* option;
        bool& on;
        double& at;
      } flips[] = {
          {"-flip_x", ps.flipX, ps.x0}, {"-flip_y", ps.flipY, ps.y0}, {"-flip_z", ps.flipZ, ps.z0}};
      for (Flip& f : flips)
        if (is(f.option)) {
          f.at = std::atof(argv[valueIndex(i, argc, argv)]);
          f.on = true;
        }
    }
  }
  int n = 0;
  for (int i = 0; i < argc; ++i)
    n += consumed[i] ? 0 : 1;
  rest.redim(n);
  n = 0;
  for (int i = 0; i < argc; ++i)
    if (!consumed[i])
      rest(++n) = argv[i];
  return help;
}

int SimResFilter::driver(int argc, const char** argv) {
  PlotSpecifications ps;
  if (quietByDefault)
    ps.quiet = true;
  usageOnly = false;
  failures = 0;
  if (argc <= 1) {
    // Nothing was asked for: the usage, and the status of a command that did no work.
    usage();
    usageOnly = true;
    return 1;
  }
  ErrorTally tally;
  VecSimple_String rest;
  if (parseOptions(argc, argv, ps, rest)) {
    usage();
    usageOnly = true;
    return 0;
  }
  if (rest.size() > 0)
    processFormatSpecificOptions(rest, ps);
  // A command line with a fault is refused before anything is read or written.
  if (tally.errors() > 0)
    return 1;
  if (!ps.fieldnameGiven) {
    if (ps.fieldnos.getNoMembers() == 0 && !ps.everything)
      fatalerrorFP("SimResFilter::driver",
                   "-n and -t, -n and -A, -r or -E are missing. -E plots\neverything (look at "
                   ".datasetname.simres to see the\ncontents of the simres file). From this "
                   "information it\nis easier to specify fieldnames, time levels,\nfield numbers "
                   "and other options to this program.");
    if (ps.allTimes)
      fatalerrorFP("SimResFilter::driver",
                   "fieldname must be specified when the -A parameter is given");
  }
  if (!ps.datasetGiven)
    warningFP("SimResFilter::driver", "no dataset name (-f) was given, \"DIDIVUTION\" is used");
  if (!ps.scalarOrVectorGiven && !ps.quiet && !ps.everything)
    warningFP("SimResFilter::driver", "-s (scalar field) is assumed");
  if (!ps.formatGiven && !ps.quiet)
    warningFP("SimResFilter::driver", "-a (ASCII output) is assumed");
  if (ps.times.getNoMembers() == 0)
    ps.times.add(simresStationary);
  simresHeader(ps);
  if (ps.allTimes || ps.everything)
    readAndProcessAllFields(ps);
  else
    readAndProcessFields(ps);
  simresFooter(ps);
  return failures > 0 || tally.errors() > 0 ? 1 : 0;
}

void SimResFilter::checkSimResVersion(const String& dataset) {
  const char* where = "SimResFilter::checkSimResVersion";
  const String base = simresBasePath(dataset);
  for (const String* ext :
       {&field_extension, &grid_extension, &field_ix_extension, &grid_ix_extension})
    if (!OpSysUtil::fileExists(base + *ext))
      fatalerrorFP(where, "the simres dataset %s was not found: there is no file %s",
                   dataset.c_str(), (base + *ext).c_str());
  const String tool("verscout");
  if (!OpSysUtil::canStart(tool))
    fatalerrorFP(where,
                 "the helper program %s, which checks the format of the dataset %s, cannot be "
                 "started: it is neither in the tools folder beside this program nor on PATH",
                 tool.c_str(), dataset.c_str());
  // The tool's answer comes back through a pipe: no temporary file, no shell.
  String answer;
  OpSysUtil::captureOutput({tool, dataset}, answer);
  const String line = answer.contains('\n') ? answer.before('\n') : answer;
  if (line.contains("3.5"))
    return;
  String advice;
  if (line.contains("3.0"))
    advice = aform("Your simres data were generated by Quvera version 3.0. Run this "
                   "command:\n\n   recodex3.0 -f %s -a\n\n",
                   dataset.c_str());
  else if (line.contains("3.4"))
    advice = aform("Your simres data were generated by Quvera version 3.3-3.4. Run this "
                   "command:\n\n   recodex -f %s -a\n\n",
                   dataset.c_str());
  else
    errorFP("SimResFilter:: checkSimResVersion",
            "Internal error: reference to other versions than 3.0, 3.4, 3.5");
  fatalerrorFP(
      programName.c_str(),
      "\nERROR in data format:\nThe format in the simres dataset %s is not compatible with "
      "Quvera\nversion 3.5 or newer (it was generated by an older Quvera version).\nPlease "
      "transform your %s data using the recodex tool.\n\n%sChange the -a flag to -b if you "
      "want the resulting simres data in binary format.\n[The binary format in Quvera version "
      "3.5 is a plain (platform dependent)\nchunk of char* data; when moving binary data files "
      "between platforms\nyou should go via an ASCII version, see recodex -h, unless "
      "the\nplatforms have the same little/big-endian.]",
      dataset.c_str(), dataset.c_str(), advice.c_str());
}

bool SimResFilter::canExport(Field*, Fields*, const FieldInformation&, const PlotSpecifications&) {
  return true;
}

String SimResFilter::makeTimeFilename(double t) {
  return t == simresStationary ? String("") : aform("_t%015f", t);
}

String SimResFilter::makeFieldNoFilename(int n) {
  return aform("_f%05d", n);
}

void SimResFilter::makeOutputFilename(FieldInformation& fi, PlotSpecifications& ps) {
  String base =
      ps.descriptiveNames ? fi.fieldname.pureCopy() : String(ps.scalar ? "scalar" : "vector");
  // A stored field name never leads the output into another folder.
  base.replace('/', '_');
  base.replace('\\', '_');
  String name = ps.outputname.empty() ? aform("%s.%s", ps.dataset.c_str(), base.c_str())
                                      : ps.outputname.pureCopy();
  name.replace(' ', '_');
  const int numbers = ps.fieldnos.getNoMembers();
  const int times = ps.times.getNoMembers();
  if (ps.everything || ps.allTimes)
    name += makeFieldNoFilename(fi.fieldno);
  else if (numbers > 1 || (numbers == 1 && ps.descriptiveNames))
    name += makeFieldNoFilename(fi.fieldno);
  else if (times > 1 || (times == 1 && ps.descriptiveNames))
    name += makeTimeFilename(fi.time);
  if (laterRevision()) {
    if (ps.flipX)
      name += aform("_flip_x=%g", ps.x0);
    if (ps.flipY)
      name += aform("_flip_y=%g", ps.y0);
    if (ps.flipZ)
      name += aform("_flip_z=%g", ps.z0);
  }
  name += extension;
  fi.outputFilename = name;
}

void SimResFilter::flipGrid(Grid* grid, const PlotSpecifications& ps) {
  const bool on[3] = {ps.flipX, ps.flipY, ps.flipZ};
  const double at[3] = {ps.x0, ps.y0, ps.z0};
  const char letter[3] = {'x', 'y', 'z'};
  for (int d = 0; d < 3; ++d) {
    if (!on[d])
      continue;
    s_o << "The grid is flipped (mirrored) about " << letter[d] << "=" << at[d] << "\n";
    grid->flipAroundSymmetryPlane(d + 1, at[d]);
    flipped_grid = true;
  }
}
