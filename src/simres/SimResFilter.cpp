// SimResFilter: option parsing, revision check, field selection and output names.
#include "simres/SimResFilter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "bt/QvList.templates.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/NumberText.h"
#include "bt/initQuvera.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "gen/Grid.h"
#include "simres/ErrorTally.h"
#include "simres/SimResFile.h"
#include "simres/SimResFormat.h"

bool SimResFilter::flipped_grid = false;

PlotSpecifications::PlotSpecifications() : times(2000), fieldnos(2000) {}

SimResFilter::SimResFilter(const String& ext, const String& program, bool quiet)
    : extension(ext.pureCopy()), programName(program.pureCopy()), quietByDefault(quiet) {}

SimResFilter::~SimResFilter() = default;

namespace {

// Reads a list of numbers ("0.1 0.2;", ranges "[a:b,step]") of the option into the set, the
// closing ";" optional. A list that cannot be read whole, that holds no number or a number that
// is not finite, is one error report naming the option; the set is then empty.
template <class T> void scanNumberList(const char* option, const char* text, SetOfNo<T>& set) {
  // The first error of the scan becomes the reason of the one report below; warnings go on.
  std::vector<ReportCapture::Report> reports;
  {
    ReportCapture capture;
    set.scanText(text);
    reports = capture.reports();
  }
  std::string fault;
  for (const ReportCapture::Report& r : reports)
    if (r.kind == ReportCapture::WARNING)
      warningFP(r.location.c_str(), "%s", r.text.c_str());
    else if (fault.empty())
      fault = r.text;
  if (fault.empty() && set.getNoMembers() == 0)
    fault = "it holds no number";
  for (int i = 1; i <= set.getNoMembers() && fault.empty(); ++i)
    if (!std::isfinite(static_cast<double>(set(i))))
      fault = "it holds a number that is not finite";
  if (fault.empty())
    return;
  set.scan(Is(new Is_String(";")), '\0', ' ', ';');
  errorFP("SimResFilter::driver", "the list \"%s\" of the option %s cannot be read: %s", text,
          option, fault.c_str());
}

// A filter option that takes a value, and what that value is (for the report of a missing one).
struct ValueOption {
  const char* name;
  const char* value;
};
const ValueOption valueOptions[] = {
    {"-f", "the dataset's name"}, {"-n", "a field name"},
    {"-t", "a list of times"},    {"-r", "a list of field numbers"},
    {"-out", "an output name"},   {"-G", "0 (the whole grid) or boundary indicator numbers"},
    {"-o", "plot options"}};
const ValueOption flipOptions[] = {{"-flip_x", "the x of the mirror plane"},
                                   {"-flip_y", "the y of the mirror plane"},
                                   {"-flip_z", "the z of the mirror plane"}};
// The filter's options without a value: those that ask for help, and the flags.
const char* const helpOptions[] = {"-h", "-help"};
const char* const flagOptions[] = {"-A", "-E", "-v", "-s", "-a", "-b", "-N", "-q"};

// True when the word is one of the names.
template <std::size_t N> bool among(const char* word, const char* const (&names)[N]) {
  for (const char* name : names)
    if (std::strcmp(word, name) == 0)
      return true;
  return false;
}

// The largest distance of a mirror plane from the origin: the mirrored coordinates 2*x0 - x stay
// finite for every coordinate a grid holds.
constexpr double maxFlipPosition = 1e307;

// The filter's option of that name that takes a value (the flips in the later revision only).
const ValueOption* valueOption(const char* word) {
  for (const ValueOption& o : valueOptions)
    if (std::strcmp(word, o.name) == 0)
      return &o;
  if (laterRevision())
    for (const ValueOption& o : flipOptions)
      if (std::strcmp(word, o.name) == 0)
        return &o;
  return nullptr;
}

// True when the word is an option of the filter or of the library's start-up: it is no value.
bool isOptionWord(const char* word) {
  return valueOption(word) || among(word, helpOptions) || among(word, flagOptions) ||
         startUpOption(word) != nullptr;
}

// The grid-picture text of "-G": blank-separated whole numbers >= 0 (0: the whole grid, others
// boundary indicators), at least one.
bool gridPictureText(const char* text) {
  int words = 0;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t') {
      int n = 0;
      if (!word.empty()) {
        if (word.find_first_not_of("0123456789") != std::string::npos ||
            !qv_detail::integerInRange(word, n))
          return false;
        ++words;
      }
      word.clear();
      if (*p == '\0')
        break;
    } else {
      word += *p;
    }
  }
  return words > 0;
}

// Reads the value of the option into ps; a value that cannot be used is reported.
void takeValue(const char* option, const char* v, PlotSpecifications& ps,
               String& visualizerOptions) {
  const char* where = "SimResFilter::driver";
  auto is = [option](const char* name) { return std::strcmp(option, name) == 0; };
  if (is("-f")) {
    ps.datasetGiven = true;
    ps.dataset = v;
  } else if (is("-n")) {
    ps.fieldnameGiven = true;
    ps.fieldname = v;
  } else if (is("-t")) {
    scanNumberList("-t", v, ps.times);
  } else if (is("-r")) {
    scanNumberList("-r", v, ps.fieldnos);
  } else if (is("-out")) {
    ps.outputname = v;
  } else if (is("-G")) {
    if (gridPictureText(v))
      ps.gridPlotPrm = v;
    else
      errorFP(where,
              "the value \"%s\" of -G is refused: it must be 0 (the whole grid) or boundary "
              "indicator numbers, such as '1 4 5'",
              v);
  } else if (is("-o")) {
    visualizerOptions = v;
  } else {
    const int d = option[6] - 'x';
    bool* on[] = {&ps.flipX, &ps.flipY, &ps.flipZ};
    double* at[] = {&ps.x0, &ps.y0, &ps.z0};
    double x0 = 0;
    if (!qv_detail::wholeFiniteReal(v, x0) || std::fabs(x0) > maxFlipPosition) {
      errorFP(where,
              "the value \"%s\" of %s is refused: it must be a finite number, at most %g in "
              "magnitude",
              v, option, maxFlipPosition);
      return;
    }
    *at[d] = x0;
    *on[d] = true;
  }
}

// Reports each selection that another one given with it would override: nothing is converted
// then.
void refuseOverriddenSelections(const PlotSpecifications& ps) {
  const char* where = "SimResFilter::driver";
  const bool times = ps.times.getNoMembers() > 0, numbers = ps.fieldnos.getNoMembers() > 0;
  auto refuse = [where](const char* chooser, const char* what, const char* overridden) {
    errorFP(where, "%s %s: %s, given with it, would be ignored; give one of them", chooser, what,
            overridden);
  };
  if (ps.everything) {
    const char* what = "converts every field of the dataset";
    if (ps.fieldnameGiven)
      refuse("-E", what, "-n");
    if (times)
      refuse("-E", what, "-t");
    if (numbers)
      refuse("-E", what, "-r");
    if (ps.allTimes)
      refuse("-E", what, "-A");
    return;
  }
  if (ps.allTimes) {
    const char* what = "converts every stored time of the field -n";
    if (times)
      refuse("-A", what, "-t");
    if (numbers)
      refuse("-A", what, "-r");
    return;
  }
  if (numbers && times)
    refuse("-r", "chooses the fields by their number", "-t");
}

} // namespace

bool SimResFilter::parseOptions(int argc, const char** argv, PlotSpecifications& ps,
                                VecSimple_String& rest) {
  const char* where = "SimResFilter::driver";
  std::vector<bool> consumed(static_cast<std::size_t>(argc), false);
  if (argc > 0)
    consumed[0] = true;
  bool help = false;
  // Where each option with a value was given first (argv index of its value), and the first of
  // the flags that choose scalar or vector field and ASCII or binary output.
  std::vector<std::pair<std::string, int>> given;
  const char* kind = nullptr;
  const char* form = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    auto is = [a](const char* option) { return std::strcmp(a, option) == 0; };
    if (among(a, helpOptions))
      help = true;
    if (const ValueOption* o = valueOption(a)) {
      // The flips and their values stay unconsumed: the subclass sees them too.
      const bool flip = std::strncmp(a, "-flip_", 6) == 0;
      consumed[i] = !flip;
      if (i + 1 >= argc || isOptionWord(argv[i + 1])) {
        const String why =
            i + 1 < argc ? aform("; the next word, \"%s\", is an option", argv[i + 1]) : String("");
        errorFP(where, "wrong options after argv[%d]=%s: %s is given without its value (%s)%s", i,
                a, a, o->value, why.c_str());
        continue;
      }
      const char* v = argv[++i];
      consumed[i] = !flip;
      const auto first =
          std::find_if(given.begin(), given.end(), [a](const auto& g) { return g.first == a; });
      if (first != given.end()) {
        errorFP(where,
                "the option %s is given twice (\"%s\" and \"%s\"): the second would replace the "
                "first; give it once",
                a, argv[first->second], v);
        continue;
      }
      given.emplace_back(a, i);
      takeValue(a, v, ps, visualizerOptions);
      if (is("-f") && revisionCheck)
        checkSimResVersion(ps.dataset);
      continue;
    }
    if (is("-A"))
      ps.allTimes = true;
    if (is("-E"))
      ps.everything = true;
    // A flag that chooses against an earlier one ("-s ... -v", "-a ... -b").
    auto choose = [&](const char*& chosen, const char* other, const char* what) {
      if (chosen && std::strcmp(chosen, a) != 0)
        errorFP(where, "%s and %s are both given: %s; give one of them", other, a, what);
      else
        chosen = a;
    };
    if (is("-v") || is("-s")) {
      choose(kind, is("-v") ? "-s" : "-v",
             "a field is converted as a scalar (-s) or as a vector field (-v)");
      ps.scalarOrVectorGiven = true;
      ps.scalar = std::strcmp(kind, "-s") == 0;
    }
    if (is("-a") || is("-b")) {
      choose(form, is("-a") ? "-b" : "-a", "a plot file is written as text (-a) or binary (-b)");
      ps.formatGiven = true;
      ps.format = std::strcmp(form, "-a") == 0 ? ASCII : BINARY;
    }
    if (is("-N"))
      ps.descriptiveNames = true;
    if (is("-q"))
      ps.quiet = true;
    if (among(a, flagOptions))
      consumed[i] = true;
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
    return tally.errors() > 0 ? 1 : 0;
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
  refuseOverriddenSelections(ps);
  if (tally.errors() > 0)
    return 1;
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
       {&field_extension, &grid_extension, &field_ix_extension, &grid_ix_extension}) {
    const String file = base + *ext;
    std::error_code ec;
    const auto type = std::filesystem::status(file.c_str(), ec).type();
    if (type == std::filesystem::file_type::not_found)
      fatalerrorFP(where, "the simres dataset %s was not found: there is no file %s",
                   dataset.c_str(), file.c_str());
    else if (type == std::filesystem::file_type::directory)
      fatalerrorFP(where, "the simres dataset %s cannot be read: %s is a folder, not a file",
                   dataset.c_str(), file.c_str());
    else if (ec)
      fatalerrorFP(where,
                   "the simres dataset %s cannot be read: the file %s cannot be reached (%s)",
                   dataset.c_str(), file.c_str(), ec.message().c_str());
    else if (type != std::filesystem::file_type::regular)
      fatalerrorFP(where, "the simres dataset %s cannot be read: %s is not a regular file",
                   dataset.c_str(), file.c_str());
    else if (::access(file.c_str(), R_OK) != 0)
      fatalerrorFP(where, "the simres dataset %s cannot be read: the file %s cannot be read (%s)",
                   dataset.c_str(), file.c_str(), std::strerror(errno));
  }
  const String tool("verscout");
  if (!OpSysUtil::canStart(tool))
    fatalerrorFP(where,
                 "the helper program %s, which checks the format of the dataset %s, cannot be "
                 "started: it is neither in the tools folder beside this program nor on PATH",
                 tool.c_str(), dataset.c_str());
  // The tool's answer comes back through a pipe: no temporary file, no shell.
  String answer;
  const int status = OpSysUtil::captureOutput({tool, dataset}, answer);
  const String line = answer.contains('\n') ? answer.before('\n') : answer;
  if (line.contains("3.5"))
    return;
  String advice;
  if (line.contains("3.0")) {
    advice = aform("Your simres data were generated by Quvera version 3.0. Run this "
                   "command:\n\n   recodex3.0 -f %s -a\n\n",
                   dataset.c_str());
  } else if (line.contains("3.4")) {
    advice = aform("Your simres data were generated by Quvera version 3.3-3.4. Run this "
                   "command:\n\n   recodex -f %s -a\n\n",
                   dataset.c_str());
  } else {
    // No revision at all: the files are not those of a simres dataset this program reads.
    const String why =
        status != 0 ? aform("it ended with status %d; its reason is on standard error", status)
                    : aform("its answer was \"%s\"", line.c_str());
    fatalerrorFP(where,
                 "the simres dataset %s cannot be read: %s, which checks the format of its "
                 "files, names no format revision (%s)",
                 dataset.c_str(), tool.c_str(), why.c_str());
    return;
  }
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
  std::string path = ps.outputname.empty()
                         ? std::string(aform("%s.%s", ps.dataset.c_str(), base.c_str()).c_str())
                         : std::string(ps.outputname.c_str());
  // The plot file's own name has no blanks (they become _); its folder is the one named.
  const std::size_t slash = path.rfind('/');
  std::replace(path.begin() + std::ptrdiff_t(slash == std::string::npos ? 0 : slash), path.end(),
               ' ', '_');
  String name = path.c_str();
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
