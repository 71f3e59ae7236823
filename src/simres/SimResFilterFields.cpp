// SimResFilter: the choice of the records a run converts, their check before any output, and
// their export. Each stored record is converted at most once, whatever the lists ask for.
#include <algorithm>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "gen/Grid.h"
#include "simres/SimResFile.h"
#include "simres/SimResFilter.h"
#include "simres/SimResFormat.h"

namespace {

const char* const selectionWhere = "SimResFilter::readAndProcessFields";

String trimmedName(const String& s) {
  String t = s.pureCopy();
  t.strip();
  return t;
}

// The first line of a report's text.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Gives the recorded reports again, in their order, through the reporters in use; a fatal
// report, given last, ends the run.
void replay(const std::vector<ReportCapture::Report>& reports) {
  const ReportCapture::Report* fatal = nullptr;
  for (const ReportCapture::Report& r : reports) {
    if (r.kind == ReportCapture::WARNING)
      warningFP(r.location.c_str(), "%s", r.text.c_str());
    else if (r.kind == ReportCapture::ERROR || r.kind == ReportCapture::ERROR_RET)
      errorFP(r.location.c_str(), "%s", r.text.c_str());
    else if (r.kind == ReportCapture::FATAL && !fatal)
      fatal = &r;
  }
  if (fatal)
    fatalerrorFP(fatal->location.c_str(), "%s", fatal->text.c_str());
}

// The first report that is no warning; null when there is none.
const ReportCapture::Report* firstError(const std::vector<ReportCapture::Report>& reports) {
  for (const ReportCapture::Report& r : reports)
    if (r.kind != ReportCapture::WARNING)
      return &r;
  return nullptr;
}

// Runs a reading of the dataset with its reports recorded into reports (a fatal one ends the
// reading); true when it succeeded and reported no error.
template <class Read> bool readRecorded(Read read, std::vector<ReportCapture::Report>& reports) {
  bool done = false;
  {
    ReportCapture capture;
    try {
      done = read();
    } catch (const QvException&) {
      done = false; // the fatal report is recorded
    }
    reports = capture.reports();
  }
  return done && !firstError(reports);
}

// The stored times of one field name, for choosing the record of each time asked for by the
// rule of the dataset's lookup by name: the first record at exactly that time, else the one
// nearest to it (ties to the first record); the first record of the name for a stationary ask.
class TimesOfName {
public:
  TimesOfName(const std::vector<std::pair<double, int>>& timeAndRecord) : sorted(timeAndRecord) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& e : sorted)
      first = first == 0 ? e.second : std::min(first, e.second);
  }
  // The record for the time asked; 0 when the name has no record.
  int recordFor(double asked) const {
    if (sorted.empty() || asked == simresStationary)
      return first;
    const auto above = std::lower_bound(sorted.begin(), sorted.end(), asked,
                                        [](const auto& e, double t) { return e.first < t; });
    if (above != sorted.end() && above->first == asked)
      return above->second;
    if (above == sorted.begin())
      return above->second;
    // The first record of the time group just below.
    const double belowTime = std::prev(above)->first;
    const auto below = std::lower_bound(sorted.begin(), above, belowTime,
                                        [](const auto& e, double t) { return e.first < t; });
    if (above == sorted.end())
      return below->second;
    const double up = above->first - asked, down = asked - below->first;
    if (up != down)
      return up < down ? above->second : below->second;
    return std::min(above->second, below->second);
  }

private:
  std::vector<std::pair<double, int>> sorted; // (time, record), by time, records in order
  int first = 0;                              // the lowest record of the name
};

// "a", "a and b", "a, b and c"; more than ten items: the first eight, the last and the count.
std::string listed(const std::vector<std::string>& items) {
  const std::size_t n = items.size();
  std::string text;
  const std::size_t shown = n > 10 ? 8 : n;
  for (std::size_t i = 0; i < shown; ++i)
    text += (i == 0 ? "" : i + 1 == n ? " and " : ", ") + items[i];
  if (n > 10)
    text += ", ... and " + items.back() + " (" + std::to_string(n) + " records)";
  return text;
}

std::string timeText(double t) {
  return t == simresStationary ? std::string("stationary") : aform("t=%g", t).c_str();
}

// Whether record k reads whole (header, grid and values) without an error report.
bool readsWhole(SimResFile& s, int k) {
  Handle_Field field;
  String name, type;
  double time = simresStationary;
  int component = 1, ncomponents = 1;
  std::vector<ReportCapture::Report> reports;
  return readRecorded(
      [&] { return s.read(field, k, name, time, type, component, ncomponents) && field.ok(); },
      reports);
}

// The text with the note put at the end of its first line.
std::string withNote(const std::string& text, const std::string& note) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text + note : text.substr(0, end) + note + text.substr(end);
}

} // namespace

void SimResFilter::readCatalogue(SimResFile& s, std::vector<Stored>& records) {
  const int n = s.getNoFields();
  records.assign(static_cast<std::size_t>(n), Stored());
  for (int k = 1; k <= n; ++k) {
    Stored& r = records[static_cast<std::size_t>(k - 1)];
    int nsd = 0;
    String type;
    std::vector<ReportCapture::Report> reports;
    r.intact = readRecorded(
        [&] {
          s.locateField(k, r.name, r.time, nsd, type, r.component, r.ncomponents);
          return true;
        },
        reports);
    if (r.intact) {
      replay(reports);
      r.name = trimmedName(r.name);
      continue;
    }
    r.faults = std::move(reports);
    r.component = r.ncomponents = 1;
    String name;
    double time = simresStationary;
    r.listed = s.mapListing(k, name, time);
    r.name = r.listed ? trimmedName(name) : String("");
    r.time = r.listed ? time : simresStationary;
  }
}

void SimResFilter::refuseDamaged(SimResFile& s, const std::vector<Stored>& records, int k,
                                 const String* name) {
  const std::vector<ReportCapture::Report>& faults =
      records[static_cast<std::size_t>(k - 1)].faults;
  const ReportCapture::Report* first = firstError(faults);
  const std::string note = "; nothing is written (" + intactRecords(s, records, name) + ")";
  if (first)
    errorFP(first->location.c_str(), "%s", withNote(first->text, note).c_str());
  else
    errorFP(selectionWhere, "field no. %d of the dataset cannot be read%s", k, note.c_str());
  // The other reports of its reading, a fatal one as an error: the run goes on to its end.
  for (const ReportCapture::Report& r : faults)
    if (r.kind == ReportCapture::WARNING)
      warningFP(r.location.c_str(), "%s", r.text.c_str());
    else if (&r != first)
      errorFP(r.location.c_str(), "%s", r.text.c_str());
}

std::string SimResFilter::intactRecords(SimResFile& s, const std::vector<Stored>& records,
                                        const String* name) {
  std::vector<std::string> items;
  for (int k = 1; k <= static_cast<int>(records.size()); ++k) {
    const Stored& r = records[static_cast<std::size_t>(k - 1)];
    if (!r.intact || (name && r.name != *name) || !readsWhole(s, k))
      continue;
    items.push_back(
        name ? timeText(r.time)
             : aform("no. %d (\"%s\", %s)", k, r.name.c_str(), timeText(r.time).c_str()).c_str());
  }
  if (name)
    return items.empty()
               ? aform("no record of \"%s\" is intact", name->c_str()).c_str()
               : aform("the intact records of \"%s\": ", name->c_str()).c_str() + listed(items);
  return items.empty() ? std::string("no record of the dataset is intact")
                       : "the intact records: " + listed(items);
}

void SimResFilter::readAndProcessFields(PlotSpecifications& ps) {
  SimResFile s(ps.dataset, false);
  std::vector<Stored> records;
  readCatalogue(s, records);
  const int stored = static_cast<int>(records.size());
  const char* ds = ps.dataset.c_str();
  std::vector<Choice> choices;
  // The place of each chosen record in choices (0: not chosen).
  std::vector<int> chosen(records.size() + 1, 0);
  auto choose = [&](int k, double asked) {
    int& place = chosen[static_cast<std::size_t>(k)];
    if (place == 0) {
      choices.push_back(Choice{k, ps.scalar, simresStationary, 0});
      place = static_cast<int>(choices.size());
    }
    // A time asked for that is not the stored one: the first of them, and their count.
    Choice& c = choices[static_cast<std::size_t>(place - 1)];
    if (asked != simresStationary && asked != records[static_cast<std::size_t>(k - 1)].time &&
        c.otherTimes++ == 0)
      c.otherTime = asked;
  };
  const bool byNumber = ps.fieldnos.getNoMembers() > 0;
  const String wanted = trimmedName(ps.fieldname);
  if (byNumber) {
    for (int i = 1; i <= ps.fieldnos.getNoMembers(); ++i) {
      const int k = ps.fieldnos(i);
      if (k < 1 || k > stored) {
        errorFP(selectionWhere,
                "the dataset \"%s\" holds %d fields; -r asks for field no. %d, which it does not "
                "hold; nothing is written",
                ds, stored, k);
        ++failures;
        return;
      }
      choose(k, simresStationary);
    }
  } else {
    // A damaged record takes part by the name and time its map line gives.
    std::vector<std::pair<double, int>> timeAndRecord;
    for (int k = 1; k <= stored; ++k) {
      const Stored& r = records[static_cast<std::size_t>(k - 1)];
      if (r.listed && r.name == wanted)
        timeAndRecord.emplace_back(r.time, k);
    }
    const TimesOfName times(timeAndRecord);
    for (int i = 1; i <= ps.times.getNoMembers(); ++i) {
      const double asked = ps.times(i);
      const int k = times.recordFor(asked);
      if (k == 0) {
        // The name is nowhere in the dataset, at any time: the dataset's own report, once.
        SimResFile::reportNotFound(ps.fieldname, asked);
        ++failures;
        return;
      }
      choose(k, asked);
    }
  }
  // A damaged record asked for is refused before any output.
  for (const Choice& c : choices)
    if (!records[static_cast<std::size_t>(c.fieldno - 1)].intact) {
      refuseDamaged(s, records, c.fieldno, byNumber ? nullptr : &wanted);
      ++failures;
      return;
    }
  for (const Choice& c : choices) {
    // A vector field is asked for: a record of a scalar field is refused before any output.
    if (!ps.scalar && !isVectorRecord(records, c.fieldno, ps)) {
      ++failures;
      return;
    }
    if (!byNumber)
      noteStoredTime(ps, c, records[static_cast<std::size_t>(c.fieldno - 1)]);
  }
  convert(s, records, choices, byNumber ? Chosen::byNumber : Chosen::byTime, ps);
}

void SimResFilter::readAndProcessAllFields(PlotSpecifications& ps) {
  SimResFile s(ps.dataset, false);
  std::vector<Stored> records;
  readCatalogue(s, records);
  const int n = static_cast<int>(records.size());
  const String wanted = trimmedName(ps.fieldname);
  std::vector<Choice> choices;
  for (int k = 1; k <= n; ++k) {
    const Stored& r = records[static_cast<std::size_t>(k - 1)];
    // A damaged record of the name, or of a name the map does not give, is asked for.
    if (!r.intact && (ps.everything || !r.listed || r.name == wanted)) {
      refuseDamaged(s, records, k, ps.everything ? nullptr : &wanted);
      ++failures;
      return;
    }
    if (verbose > 1) {
      s_o << "SimResFilter: processing field " << k << " \"" << r.name << "\"\n";
      s_o->flush();
    }
    if (ps.everything || r.name == wanted)
      choices.push_back(Choice{k, r.ncomponents == 1, simresStationary, 0});
    // The other component records of a vector field are not visited (the reader keeps
    // 1 <= component <= components).
    const int others = r.ncomponents - r.component;
    k = others > n - k ? n : k + others;
  }
  if (choices.empty()) {
    const char* ds = ps.dataset.c_str();
    if (ps.everything)
      errorFP("SimResFilter::readAndProcessAllFields", "the dataset \"%s\" holds no field", ds);
    else
      errorFP("SimResFilter::readAndProcessAllFields",
              "the dataset \"%s\" holds no field \"%s\"; nothing is written", ds,
              ps.fieldname.c_str());
    ++failures;
    return;
  }
  convert(s, records, choices, Chosen::all, ps);
}

void SimResFilter::convert(SimResFile& s, const std::vector<Stored>& records,
                           const std::vector<Choice>& choices, Chosen how, PlotSpecifications& ps) {
  String message;
  for (const Choice& c : choices) {
    FieldInformation fi;
    Handle_Field field;
    Handle_Fields vfield;
    if (!readChoice(s, records, c, how, ps, fi, field, vfield, message, false)) {
      ++failures;
      return;
    }
    ps.scalar = c.scalar;
    makeOutputFilename(fi, ps);
    if (!canExport(field.getPtr(), vfield.getPtr(), fi, ps)) {
      ++failures;
      return;
    }
  }
  for (const Choice& c : choices) {
    FieldInformation fi;
    Handle_Field field;
    Handle_Fields vfield;
    if (!readChoice(s, records, c, how, ps, fi, field, vfield, message, true)) {
      ++failures;
      continue;
    }
    ps.scalar = c.scalar;
    makeOutputFilename(fi, ps);
    exportFound(field.getPtr(), vfield.getPtr(), fi, ps, message);
  }
}

bool SimResFilter::readChoice(SimResFile& s, const std::vector<Stored>& records, const Choice& c,
                              Chosen how, const PlotSpecifications& ps, FieldInformation& fi,
                              Handle_Field& field, Handle_Fields& vfield, String& message,
                              bool warn) {
  fi.fieldno = c.fieldno;
  std::vector<ReportCapture::Report> reports;
  const bool found = readRecorded(
      [&] {
        if (c.scalar)
          return s.read(field, c.fieldno, fi.fieldname, fi.time, fi.fieldtype, fi.component,
                        fi.ncomponents) &&
                 field.ok();
        return s.read(vfield, c.fieldno, fi.fieldname, fi.time, fi.fieldtype) && vfield.ok();
      },
      reports);
  const char* ds = ps.dataset.c_str();
  if (how == Chosen::byTime)
    fi.fieldname = ps.fieldname.pureCopy();
  const char* name = fi.fieldname.c_str();
  if (found) {
    if (warn)
      replay(reports);
    const char* kind = c.scalar ? "scalar" : "vector field";
    if (how == Chosen::all)
      message = aform("%s field no. %d in dataset \"%s\" found", c.scalar ? "scalar" : "vector",
                      c.fieldno, ds);
    else if (how == Chosen::byNumber)
      message = c.scalar ? aform("scalar field no.%d in dataset \"%s\" found", c.fieldno, ds)
                         : aform("vector field no. %d in dataset \"%s\" found", c.fieldno, ds);
    else if (fi.time == simresStationary)
      message = aform("%s \"%s\" (stationary) in dataset \"%s\" found", kind, name, ds);
    else
      message = aform("%s \"%s\" at t=%g in dataset \"%s\" found", kind, name, fi.time, ds);
    return true;
  }
  // The field and its time as the dataset's header gives them, the files it is read from.
  const ReportCapture::Report* fault = firstError(reports);
  const String base = simresBasePath(ps.dataset);
  const String at =
      fi.time == simresStationary ? String("(stationary)") : aform("at t=%g", fi.time);
  const std::string why =
      fault ? fault->location + ": " + firstLine(fault->text) : std::string("it was not found");
  // Before any output (the check), nothing is written, and the intact records are named.
  const String wanted = trimmedName(ps.fieldname);
  const String* ofName = how == Chosen::byNumber || ps.everything ? nullptr : &wanted;
  const std::string outcome =
      warn ? std::string("it is not written")
           : "nothing is written (" + intactRecords(s, records, ofName) + ")";
  errorFP(selectionWhere,
          "field no. %d, \"%s\" %s, of the dataset files %s and %s cannot be read (%s); %s",
          c.fieldno, name, at.c_str(), (base + field_extension).c_str(),
          (base + grid_extension).c_str(), why.c_str(), outcome.c_str());
  replay(reports);
  field.detach();
  vfield.detach();
  return false;
}

void SimResFilter::exportFound(Field* f, Fields* v, FieldInformation& fi, PlotSpecifications& ps,
                               const String& message) {
  if (!ps.quiet) {
    s_o << message << " -> " << fi.outputFilename << "\n";
    s_o->flush();
  }
  if (laterRevision()) {
    Grid* grid = f ? f->getGridBase() : v->getGridBase();
    if (grid)
      flipGrid(grid, ps);
  }
  if (f)
    exportScalarField(*f, fi, ps);
  else
    exportVectorField(*v, fi, ps);
}

bool SimResFilter::isVectorRecord(const std::vector<Stored>& records, int fieldno,
                                  const PlotSpecifications& ps) {
  const Stored& r = records[static_cast<std::size_t>(fieldno - 1)];
  if (r.ncomponents > 1)
    return true;
  errorFP("SimResFilter::readAndProcessFields",
          "field no. %d (\"%s\") of dataset \"%s\" is a scalar field, and -v asks for a "
          "vector field; nothing is written for it (-s writes it)",
          fieldno, r.name.c_str(), ps.dataset.c_str());
  return false;
}

void SimResFilter::noteStoredTime(const PlotSpecifications& ps, const Choice& c,
                                  const Stored& record) {
  if (c.otherTimes == 0)
    return;
  const int more = c.otherTimes - 1;
  if (record.time == simresStationary)
    s_e << aform("%s: \"%s\" is stored in dataset \"%s\" as a stationary field only; it is "
                 "taken for t=%g%s\n",
                 programName.c_str(), ps.fieldname.c_str(), ps.dataset.c_str(), c.otherTime,
                 more > 0 ? aform(" and %d more times asked", more).c_str() : "");
  else
    s_e << aform("%s: \"%s\" is not stored at t=%g%s in dataset \"%s\"; the nearest stored "
                 "time, t=%g, is taken\n",
                 programName.c_str(), ps.fieldname.c_str(), c.otherTime,
                 more > 0 ? aform(" (nor at %d more times asked)", more).c_str() : "",
                 ps.dataset.c_str(), record.time);
  s_e->flush();
}
