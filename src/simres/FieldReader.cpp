/*
 * Reads fields and grids of a simres dataset: two data files, for fields and for grids, and for
 * each an index of byte offsets by record number. A request opens the data files if they are
 * closed, refreshes the index, moves the stream to the record and reads its keyword header;
 * readField then loads the values from where the header ended. The grid number in a field header
 * leads through the second index to the grid record. A request closes the files it opened itself
 * and leaves those the caller opened. Index reading resumes where it stopped, so a dataset may
 * grow meanwhile.
 */
#include "simres/FieldReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "fdm/GridLattice.h"
#include "gen/Field_prm.h"
#include "gen/GridWithPts.h"
#include "simres/SimResFormat.h"

namespace {

// The longest HEADER or DESCRIPTION value and rest of a DESCRIPTION line.
constexpr int textCapacity = 8999;
// The longest keyword or class name read as one word.
constexpr int wordCapacity = 300;

// Reads characters up to and including the next c; false at the end of input.
bool skipPast(Is& is, char c) {
  char x;
  while (is->get(x))
    if (x == c)
      return true;
  return false;
}

// One whitespace-delimited word of at most wordCapacity-1 characters (a longer one is cut
// there); empty at the end of input.
String readWord(Is& is) {
  // Starting from a blank makes input that is already at its end give the empty word, by the test
  // after the loop.
  char c = ' ';
  while (is->get(c) && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
  }
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
    return String("");
  std::string w(1, c);
  // The length is tested before the next character is read, so a word cut at 299 characters leaves
  // its 300th in the input.
  while (static_cast<int>(w.size()) < wordCapacity - 1 && is->get(c)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // The blank goes back so that whoever reads next still finds the end of the line or word.
      is->putback(c);
      break;
    }
    w += c;
  }
  return String(w.c_str());
}

// The keyword after the next '>'; empty at the end of input.
String nextKeyword(Is& is) {
  if (!skipPast(is, '>'))
    return String("");
  return readWord(is);
}

// Characters up to the delimiter (consumed, not kept), at most textCapacity-1 of them.
String readUpTo(Is& is, char delimiter) {
  std::string t;
  char c;
  // At 8998 characters the loop stops before reading on, so the delimiter has not been consumed
  // then; the rest stays for the next reader.
  while (static_cast<int>(t.size()) < textCapacity - 1 && is->get(c) && c != delimiter)
    t += c;
  return String(t.c_str());
}

String stripped(const String& s) {
  // strip works in place, so it is given a copy and the caller's text keeps its blanks.
  String t = s.pureCopy();
  t.strip();
  return t;
}

template <class T> void readNumber(Is& is, T& value, const char* keyword, const char* where) {
  // The number is read into a local variable, so a failed reading leaves the default that the
  // caller has set.
  T v{};
  if (is->get(v))
    value = v;
  else
    errorFP(where, "the value of %s is not a number; %s is taken as unknown", keyword, keyword);
}

} // namespace

FieldReader::FieldReader() : datasetName("DIDIVUTION"), basePath("DIDIVUTION") {}

FieldReader::FieldReader(const String& name) : FieldReader() {
  setDatasetName(name);
}

FieldReader::~FieldReader() {
  close();
}

void FieldReader::setDatasetName(const String& name) {
  basePath = simresBasePath(name);
  // Another name makes the open streams useless, so they are closed and the next request opens the
  // new files. The indexes are loaded in either case, as the same dataset may have new records.
  if (name != datasetName) {
    close();
    datasetName = name.pureCopy();
  }
  loadFieldIndexFile();
  loadGridIndexFile();
}

void FieldReader::open() {
  if (datasetName.empty()) {
    warningFP("FieldReader::open()", "Name of dataset is empty");
    return;
  }
  if (openFlag)
    return;
  xdr = simresUsesXdr();
  const String field = basePath + field_extension;
  const String grid = basePath + grid_extension;
  // Both files must be there before either is opened; a dataset with fields but no grid file is
  // refused.
  if (!OpSysUtil::fileExists(field) || !OpSysUtil::fileExists(grid)) {
    fatalerrorFP("FieldReader::FieldReader", "could not open input files with base name \"%s\"",
                 datasetName.c_str());
    return;
  }
  fieldStream.rebind(field, ASCII, INFILE, xdr);
  gridStream.rebind(grid, ASCII, INFILE, xdr);
  // Set before the streams are tested, because close() does nothing while the flag is false and
  // would leave a half-opened pair attached.
  openFlag = true;
  if (!fieldStream->ok() || !gridStream->ok()) {
    close();
    fatalerrorFP("FieldReader::FieldReader", "could not open input files with base name \"%s\"",
                 datasetName.c_str());
  }
}

void FieldReader::close() {
  if (!openFlag)
    return;
  fieldStream.detach();
  gridStream.detach();
  openFlag = false;
}

bool FieldReader::openForOperation() {
  // True just when this call did the opening, which tells the caller to close at its end. After a
  // failure the result is false as well, so callers test openFlag to know whether they can go on.
  const bool wasOpen = openFlag;
  open();
  return !wasOpen && openFlag;
}

// Returns the whole numbers of an index file up to the first word that is none, reading just what
// was added since the last call. Per file name it keeps the numbers that are final, the position
// after them and the bytes before that position. For "1 0 2 51" without a blank at the end, 1, 0
// and 2 are final and the position is 6; 51 is returned too but read again next time, when it may
// have become 512.
std::vector<long> FieldReader::indexNumbers(const char* file) {
  IndexRead* known = nullptr;
  for (IndexRead& r : indexReads)
    if (r.file == file)
      known = &r;
  if (!known) {
    known = &indexReads.emplace_back();
    known->file = file;
  }
  IndexRead& r = *known;
  // Drops what was read but keeps the name, so the next call finds this entry instead of adding
  // another.
  const auto forget = [&] {
    r = IndexRead();
    r.file = file;
  };
  std::FILE* f = std::fopen(file, "r");
  struct stat st;
  // A file that cannot be opened also loses its remembered numbers; if it comes back it is read
  // from the start.
  if (!f || ::fstat(fileno(f), &st) != 0) {
    if (f)
      std::fclose(f);
    forget();
    return {};
  }
  // The bytes before where the last reading ended, as the file holds them now.
  const auto bytesBefore = [&](long end) {
    // At most 64 bytes that end at the given position. pread does not move the position of the
    // stream, and a short reading shortens the string, so the comparison with the remembered bytes
    // fails.
    std::string bytes(std::size_t(std::min(end, 64L)), '\0');
    const ssize_t got = ::pread(fileno(f), bytes.data(), bytes.size(), end - long(bytes.size()));
    bytes.resize(got > 0 ? std::size_t(got) : 0);
    return bytes;
  };
  // The old numbers are kept if device and inode agree, the file has not become shorter than what
  // was read, and the bytes before the position are unchanged. The last test notices a file
  // rewritten in place, which keeps its inode. With nothing final yet, end is 0 and reading starts
  // afresh.
  const bool sameFile = r.end > 0 && r.device == st.st_dev && r.inode == st.st_ino &&
                        st.st_size >= r.end && bytesBefore(r.end) == r.before;
  if (!sameFile) {
    forget();
    r.device = st.st_dev;
    r.inode = st.st_ino;
  } else {
    std::fseek(f, r.end, SEEK_SET);
  }
  std::vector<long> pending; // numbers of words that may go on past the file's end
  char token[32];
  while (!r.stopped && std::fscanf(f, "%31s", token) == 1) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(token, &end, 10);
    const bool number = end != token && *end == '\0' && errno != ERANGE;
    const int next = std::fgetc(f);
    if (next != EOF && std::isspace(next)) {
      // A word ended by a blank is read for good, with the words before it.
      r.numbers.insert(r.numbers.end(), pending.begin(), pending.end());
      pending.clear();
      if (number)
        r.numbers.push_back(v);
      // A word that is complete and no number ends the index: later calls return the numbers
      // before it without reading on, until the file is found to be another one.
      r.stopped = !number;
      // The position lies after the blank just read, so the next call begins with a new word.
      r.end = std::ftell(f);
      continue;
    }
    // A non-number without a blank after it does not set stopped, since it may be unfinished: a
    // "-" at the end of the file can turn into "-1" by the next call.
    if (!number)
      break;
    pending.push_back(v);
    if (next == EOF)
      break;
    std::ungetc(next, f);
  }
  // Taken while the file is still open, for the comparison at the next call.
  if (r.end > 0)
    r.before = bytesBefore(r.end);
  std::fclose(f);
  // The pending numbers go into the returned copy and not into r, or the next call would hold them
  // twice.
  std::vector<long> numbers = r.numbers;
  if (!r.stopped)
    numbers.insert(numbers.end(), pending.begin(), pending.end());
  return numbers;
}

// Turns the pairs "number offset" of an index into a table by number. The table has as many places
// as there are pairs, -1 marks a number without an offset, a later pair replaces an earlier one,
// and numbers outside the table are passed over. "1 0 2 512 2 900" gives three places: 0, 900 and
// -1.
void FieldReader::loadIndex(const String& file, VecSimple_long& table) {
  const std::vector<long> numbers = indexNumbers(file.c_str());
  // The division drops a last number that has no partner yet, as when the writer is between the
  // two.
  const int entries = static_cast<int>(numbers.size() / 2);
  VecSimple_long fresh(entries);
  if (entries > 0)
    fresh.fill(-1);
  for (int i = 0; i < entries; ++i) {
    const long k = numbers[2 * static_cast<size_t>(i)];
    if (k >= 1 && k <= entries)
      fresh(static_cast<int>(k)) = numbers[2 * static_cast<size_t>(i) + 1];
  }
  table = fresh;
}

void FieldReader::loadFieldIndexFile() {
  loadIndex(basePath + field_ix_extension, fieldOffsets);
}

void FieldReader::loadGridIndexFile() {
  loadIndex(basePath + grid_ix_extension, gridOffsets);
}

// The index is refreshed first, so the count follows a dataset that is still being written. It
// counts index pairs, and some of those places may hold -1.
int FieldReader::getNoFields() {
  loadFieldIndexFile();
  return fieldOffsets.size();
}

int FieldReader::getNoGrids() {
  loadGridIndexFile();
  return gridOffsets.size();
}

// Gives the offset of record k, or -1 when k is outside the table or has no offset. The message
// depends on verbose; whether a miss is an error is left to the callers.
long FieldReader::address(VecSimple_long& table, int k, const char* what) {
  if (k >= 1 && k <= table.size() && table(k) >= 0)
    return table(k);
  if (verbose >= 1)
    s_o << "could not find " << what << " no. " << k << " in simres dataset " << datasetName
        << "\n";
  return -1;
}

long FieldReader::findFieldAddress(int k) {
  loadFieldIndexFile();
  return address(fieldOffsets, k, "field");
}

long FieldReader::findGridAddress(int g) {
  loadGridIndexFile();
  return address(gridOffsets, g, "grid");
}

// Reads through the first occurrence of s and returns false if the input ends before it. In "OOF"
// the second O breaks the match begun by the first, is tested again as a beginning and then
// matches with F. That is enough for "OF", whose first letter does not come again in it.
bool FieldReader::ignoreString(Is& is, const String& s) {
  const int n = s.size();
  if (n == 0)
    return true;
  char c;
  if (!is->get(c))
    return false;
  for (;;) {
    if (c != s[0]) {
      if (!is->get(c))
        return false;
      continue;
    }
    int i = 1;
    while (i < n) {
      if (!is->get(c))
        return false;
      if (c != s[i])
        break;
      ++i;
    }
    if (i == n)
      return true;
    // c mismatched: it is tested again as a possible first character
  }
}

// Reads the header from the current position of the field stream. Keywords are expected in the
// order of the tests below and each may be missing: kw holds the keyword read last, and a test
// that does not match leaves it for the next one. If TIME follows FIELDNUM directly, the name
// stays empty and the time is still read. A keyword out of its order matches no later test, so the
// rest keeps its defaults.
void FieldReader::readFieldHeader(int& fieldnum, String& name, double& time, String& description,
                                  int& gridnum, String& fieldtype, int& component,
                                  int& ncomponents) {
  const char* where = "FieldReader::readFieldHeader";
  FormatFor<Is> ascii(fieldStream, ASCII);
  Is& is = fieldStream;
  // The defaults come first because a missing keyword or a bad number leaves its variable
  // untouched. 0 for fieldnum and gridnum then means that there was none.
  fieldnum = 0;
  name = "";
  time = simresStationary;
  description = "";
  gridnum = 0;
  fieldtype = "";
  component = 1;
  ncomponents = 1;
  String kw = nextKeyword(is);
  if (kw == "FIELDNUM") {
    readNumber(is, fieldnum, "FIELDNUM", where);
    kw = nextKeyword(is);
  }
  if (kw == "HEADER") {
    name = stripped(readUpTo(is, '$'));
    kw = nextKeyword(is);
  }
  if (kw == "TIME") {
    readNumber(is, time, "TIME", where);
    kw = nextKeyword(is);
  }
  if (kw == "DESCRIPTION") {
    description = stripped(readUpTo(is, '$'));
    // The rest of the line after the '$' tells how binary values were written. An empty rest is
    // accepted; otherwise the presence of "xdr" must agree with the setting taken when the files
    // were opened, as values of the other kind would be misread.
    const String note = readUpTo(is, '\n');
    if (!note.empty()) {
      if (note.contains(String("xdr")) && !xdr)
        fatalerrorFP(where,
                     "The simres file was written in binary xdr format, but this\nversion of "
                     "Quvera does not support xdr. Please use \nrecodex to export the simres "
                     "data to ASCII format\nand then back to (plain C file) binary format. Check "
                     "the FAQ.");
      else if (!note.contains(String("xdr")) && xdr)
        fatalerrorFP(where,
                     "The simres file was written in plain C file binary format,\nbut this "
                     "version of Quvera applies xdr for binary storage\nin simres databases. "
                     "Please use recodex to export\nthe simres data to ASCII format and then back "
                     "to\n(xdr) binary format. Check the FAQ.");
    }
    kw = nextKeyword(is);
  }
  if (kw == "GRIDREFNUM") {
    readNumber(is, gridnum, "GRIDREFNUM", where);
    kw = nextKeyword(is);
  }
  if (kw == "FIELDTYPE") {
    fieldtype = readWord(is);
    kw = nextKeyword(is);
  }
  if (kw == "COMPONENT") {
    readNumber(is, component, "COMPONENT", where);
    if (ignoreString(is, String("OF")))
      readNumber(is, ncomponents, "COMPONENT", where);
    // The numbers must satisfy 1 <= component <= ncomponents. "COMPONENT 3 OF 2" is reported and
    // becomes 1 OF 1, so callers do not get an index beyond the number of components.
    if (ncomponents < 1 || component < 1 || component > ncomponents) {
      errorFP(where,
              "field no. %d of simres dataset %s: \"COMPONENT %d OF %d\" names no component of "
              "a field; the record is taken as a scalar field (1 OF 1)",
              fieldnum, datasetName.c_str(), component, ncomponents);
      component = ncomponents = 1;
    }
  }
}

// Works like readFieldHeader, with the same fixed order and defaults. No keyword is sought after
// DIM, so the stream stays right behind the dimension, where the loading of the grid goes on.
void FieldReader::readGridHeader(int& gridnum, int& checknum, String& gridtype, int& nsd) {
  const char* where = "FieldReader::readGridHeader";
  FormatFor<Is> ascii(gridStream, ASCII);
  Is& is = gridStream;
  gridnum = 0;
  checknum = 0;
  gridtype = "";
  nsd = 0;
  String kw = nextKeyword(is);
  if (kw == "GRIDNUM") {
    readNumber(is, gridnum, "GRIDNUM", where);
    kw = nextKeyword(is);
  }
  if (kw == "CHECKNUM") {
    readNumber(is, checknum, "CHECKNUM", where);
    kw = nextKeyword(is);
  }
  if (kw == "GRIDTYPE") {
    gridtype = readWord(is);
    kw = nextKeyword(is);
  }
  if (kw == "DIM")
    readNumber(is, nsd, "DIM", where);
}

// Moves the field stream to the offset and reads the header there. The record counts as readable
// if the header carries the number asked for and names a class; otherwise the report adds what the
// map file says about the field, and the defaults or partial values are returned with readable
// false.
FieldReader::FieldHeader FieldReader::fieldHeaderAt(int k, long at) {
  fieldStream->setPosition(at);
  FieldHeader h;
  readFieldHeader(h.fieldnum, h.name, h.time, h.description, h.gridnum, h.fieldtype, h.component,
                  h.ncomponents);
  // A header cut short before its field type names no record that can be read.
  h.readable = h.fieldnum == k && !h.fieldtype.empty();
  if (h.fieldnum != k)
    errorFP("FieldReader::readFieldHeader",
            "field no. %d of simres dataset %s cannot be read: its index places it at byte %ld of "
            "%s, where its header does not begin (the file is cut short or damaged)%s",
            k, datasetName.c_str(), at, (basePath + field_extension).c_str(), mapEntry(k).c_str());
  else if (!h.readable)
    errorFP("FieldReader::readFieldHeader",
            "field no. %d of simres dataset %s cannot be read: its header at byte %ld of %s ends "
            "before it names the field's class (the file is cut short or damaged)%s",
            k, datasetName.c_str(), at, (basePath + field_extension).c_str(), mapEntry(k).c_str());
  return h;
}

// Looks for the line of field k in the map file. name and time are overwritten by the lines passed
// on the way, so they hold the entry just when the result is true. Lines that do not begin with a
// number and two words are passed over.
bool FieldReader::mapLine(int k, std::string& name, std::string& time) const {
  std::ifstream in((basePath + mapfile_extension).c_str());
  std::string line;
  // A line "<number>  <name>  <time or 'stationary'>  ..." per field, in the order written.
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int number = 0;
    if (words >> number >> name >> time && number == k)
      return true;
  }
  return false;
}

String FieldReader::mapEntry(int k) const {
  std::string name, time;
  if (!mapLine(k, name, time))
    return String("");
  // The last two pieces belong together: a stationary field gives "(stationary)" and nothing more,
  // another one "at t=" followed by the time as the map spells it.
  return aform(
      "; the map %s lists it as \"%s\" %s%s", (basePath + mapfile_extension).c_str(), name.c_str(),
      time == "stationary" ? "(stationary)" : "at t=", time == "stationary" ? "" : time.c_str());
}

bool FieldReader::mapListing(int k, String& name, double& time) const {
  std::string n, t;
  if (!mapLine(k, n, t))
    return false;
  double value = simresStationary;
  if (t != "stationary") {
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    // The whole word must be a finite number: "0.5x" or "inf" is refused, and name and time are
    // not touched then.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(value))
      return false;
  }
  name = n.c_str();
  time = value;
  return true;
}

// Copies what the caller asked for; a null pointer means that the value is not wanted.
void FieldReader::give(const FieldHeader& h, String* name, double* time, String* description,
                       int* component, int* ncomponents) {
  if (name)
    *name = h.name;
  if (time)
    *time = h.time;
  if (description)
    *description = h.description;
  if (component)
    *component = h.component;
  if (ncomponents)
    *ncomponents = h.ncomponents;
}

// Leaves the grid stream behind the header, ready for loading the grid. True says that the index
// had an offset, not that the right record was found: the callers compare gridnum with g
// themselves.
bool FieldReader::gridHeaderAt(int g, int& gridnum, int& checknum, String& gridtype, int& nsd) {
  const long at = findGridAddress(g);
  if (at < 0)
    return false;
  gridStream->setPosition(at);
  readGridHeader(gridnum, checknum, gridtype, nsd);
  return true;
}

void FieldReader::getFieldInfo(int k, String* name, double* time, int* nsd, String* description,
                               int* component, int* ncomponents, String* fieldtype,
                               String* gridtype) {
  const char* where = "FieldReader::getFieldInfo";
  const bool opened = openForOperation();
  if (!openFlag)
    return;
  const long at = findFieldAddress(k);
  if (at < 0) {
    // The files are closed before the fatal report, because that report may not come back here.
    if (opened)
      close();
    fatalerrorFP(where,
                 "Field no. %d cannot be properly read from simres file %s\nProbably incompatible "
                 "binary file formats in the _ix files.",
                 k, datasetName.c_str());
    return;
  }
  const FieldHeader h = fieldHeaderAt(k, at);
  give(h, name, time, description, component, ncomponents);
  if (fieldtype)
    *fieldtype = h.fieldtype;
  // A grid number of 0 belongs to a field without a grid; nsd and gridtype are then left as the
  // caller set them.
  const int gnum = h.gridnum;
  if (gnum > 0) {
    int got, check, dim;
    String gtype;
    if (!gridHeaderAt(gnum, got, check, gtype, dim)) {
      if (opened)
        close();
      fatalerrorFP(where,
                   "Grid no. %d cannot be properly read from simres file %s\nProbably "
                   "incompatible binary file formats in the _ix files.",
                   gnum, datasetName.c_str());
      return;
    }
    if (gridtype)
      *gridtype = gtype;
    if (nsd)
      *nsd = dim;
    if (got != gnum)
      errorFP(where, "attempt to read wrong grid (got no. %d, want no. %d)", got, gnum);
  }
  if (opened)
    close();
}

// Finds a field by name. Without a time, or with the stationary mark, the first readable field of
// that name is taken; otherwise an equal time ends the search, and failing that the nearest one
// wins. With fields at 0, 0.5 and 1 and a request for 0.7 the distances are 0.7, 0.2 and 0.3, so
// the second is chosen. If no field fits, nothing is reported and the caller's variables stay as
// they were.
void FieldReader::getFieldInfo(String name, int* fieldno, double* time, int* nsd,
                               String* description, int* component, int* ncomponents,
                               String* fieldtype, String* gridtype) {
  const bool opened = openForOperation();
  if (!openFlag)
    return;
  const int n = getNoFields();
  String wanted = stripped(name);
  double best = 1e30;
  int found = 0;
  for (int k = 1; k <= n; ++k) {
    // The name and time of field k; a record the index does not locate, or whose header is not
    // where the index says (reported), is no candidate.
    if (fieldOffsets(k) < 0)
      continue;
    const FieldHeader h = fieldHeaderAt(k, fieldOffsets(k));
    String stored = stripped(h.name);
    const double t = h.time;
    if (!h.readable || stored != wanted)
      continue;
    if (!time || *time == simresStationary || t == *time) {
      found = k;
      break;
    }
    const double d = t > *time ? t - *time : *time - t;
    // The strict comparison gives a tie to the field with the lower number.
    if (d < best) {
      best = d;
      found = k;
    }
  }
  if (found > 0) {
    // The time found replaces the one asked for. The files are open already, so this inner call
    // leaves them open and they are closed below if this call opened them.
    getFieldInfo(found, nullptr, time, nsd, description, component, ncomponents, fieldtype,
                 gridtype);
    if (fieldno)
      *fieldno = found;
    else
      warningFP("FieldReader::getFieldInfo", "fieldnumber not returned");
  }
  if (opened)
    close();
}

int FieldReader::getGridNumber(int k) {
  const bool opened = openForOperation();
  if (!openFlag)
    return -1;
  const long at = findFieldAddress(k);
  // -1 stands for a field that is not in the index, 0 for a header that names no grid.
  const int g = at < 0 ? -1 : fieldHeaderAt(k, at).gridnum;
  if (opened)
    close();
  return g;
}

void FieldReader::getGridInfo(int g, int* checknum, int* nsd, String* gridtype) {
  const bool opened = openForOperation();
  // A number of 0 or less, as getGridNumber gives for a field without a grid, returns without a
  // report and without touching the results.
  if (!openFlag || g <= 0) {
    if (opened)
      close();
    return;
  }
  int got, check, dim;
  String gtype;
  if (!gridHeaderAt(g, got, check, gtype, dim)) {
    if (opened)
      close();
    fatalerrorFP("FieldReader::getFieldInfo",
                 "Grid no. %d cannot be properly read from simres file %s\nProbably incompatible "
                 "binary file formats in the _ix files.",
                 g, datasetName.c_str());
    return;
  }
  if (checknum)
    *checknum = check;
  if (nsd)
    *nsd = dim;
  if (gridtype)
    *gridtype = gtype;
  if (got != g)
    errorFP("FieldReader::getFieldInfo", "attempt to read wrong grid");
  if (opened)
    close();
}

namespace {
// A new field of the stored class; null (reported by the factory) for an unknown class.
Field* newField(const String& fieldtype) {
  Handle_Field_prm prm(Field_prm::construct());
  prm->classname = fieldtype;
  return prm->create();
}
} // namespace

// Bytes from the current position to the end of the field file. Any failure counts as 0, which
// makes the lattice test in readGridInto refuse the grid rather than let it through.
long FieldReader::fieldBytesLeft() {
  struct stat st;
  if (::stat((basePath + field_extension).c_str(), &st) != 0)
    return 0;
  const long at = fieldStream->getPosition();
  return at >= 0 && at <= static_cast<long>(st.st_size) ? static_cast<long>(st.st_size) - at : 0;
}

// Makes a grid of the stored class, loads it and attaches it to f. The grid stream must stand
// behind the grid's header and the field stream behind the field's header, as the size test
// measures from there. The tests for an empty or oversized grid come before attach, so a grid they
// refuse does not reach the field.
bool FieldReader::readGridInto(Field& f, const String& gridtype, int gridnum, int checknum) {
  Handle_Grid_prm prm(Grid_prm::construct());
  prm->classname = gridtype;
  Handle_Grid grid(prm->create());
  if (!grid.ok())
    return false;
  grid->loadData(gridStream, datasetName, gridnum, checknum);
  const GridWithPts* pts = grid->cast2GridWithPts();
  if (grid->getNoSpaceDim() <= 0 || (pts && pts->getNoPoints() <= 0)) {
    errorFP("FieldReader::readField",
            "grid no. %d of simres dataset %s could not be read; the field is not changed", gridnum,
            datasetName.c_str());
    return false;
  }
  // A lattice record names its size in a few characters, and attaching it sizes the field's
  // values: the value block, one character a value at the least, must be in the file first.
  if (const GridLattice* lattice = grid->cast2GridLattice()) {
    const long left = fieldBytesLeft();
    // With 99 divisions in both directions and 5000 bytes left, the product goes from 100 to 10000
    // and the grid is refused.
    long long points = 1; // stops growing once beyond left
    for (int d = 1; d <= lattice->getNoSpaceDim() && points <= left; ++d)
      points *= static_cast<long long>(lattice->getDivisions(d)) + 1;
    if (points > left) {
      errorFP("FieldReader::readField",
              "grid no. %d of simres dataset %s is a lattice of more points than the %ld bytes "
              "of the field's value block can hold; the field is not changed",
              gridnum, datasetName.c_str(), left);
      return false;
    }
  }
  f.attach(grid.getRef());
  // Whether the field took the grid shows in the grid it holds afterwards, so the pointers are
  // compared.
  if (f.getGridBase() != grid.getPtr()) {
    errorFP("FieldReader::readField",
            "a %s field cannot take the stored %s grid no. %d; the field is not changed",
            f.getInfo(), gridtype.c_str(), gridnum);
    return false;
  }
  // Recorded after the grid is attached; readField asks the register about a held grid before it
  // uses that grid again without loading.
  simres_register::remember(datasetName, gridnum, checknum, grid.getPtr());
  return true;
}

// Reads field k into the field of h, or into a new one of the stored class if h is empty. The
// header comes first, then the grid if the header names one, then the values. The field stream
// must not be moved between header and values, which holds because the grid is read through its
// own stream.
void FieldReader::readField(Handle_Field& h, int k, String* name, double* time, String* description,
                            int* component, int* ncomponents) {
  const char* where = "FieldReader::readField";
  const bool opened = openForOperation();
  if (!openFlag)
    return;
  // Closes the files at whichever return is taken, and also when a loading step throws, provided
  // this call opened them.
  struct CloseAtEnd {
    FieldReader& r;
    bool on;
    ~CloseAtEnd() {
      if (on)
        r.close();
    }
  } closeAtEnd{*this, opened};

  const long at = findFieldAddress(k);
  if (at < 0) {
    errorFP(where, "field with fieldnumber=%d can not be found", k);
    return;
  }
  const FieldHeader hd = fieldHeaderAt(k, at);
  if (!hd.readable)
    return;
  // Given before the grid and the class are checked, so the caller gets these values even if the
  // field is then refused.
  give(hd, name, time, description, component, ncomponents);
  const int gnum = hd.gridnum;
  const String& ftype = hd.fieldtype;

  if (gnum > 0) {
    int got, check, dim;
    String gtype;
    if (!gridHeaderAt(gnum, got, check, gtype, dim)) {
      errorFP(where, "grid with grid_address<0 can not be found");
      return;
    }
    if (got != gnum) {
      errorFP(where, "grid mismatch, field has grid no %d while that\ngrid header has no %d", gnum,
              got);
      return;
    }
    // A second handle to the caller's field. A newly made field is passed to h after its values
    // are loaded, so an empty h stays empty when something is refused on the way.
    Handle_Field f(h);
    if (!f.ok()) {
      f.rebind(newField(ftype));
      if (!f.ok())
        return;
    } else if (ftype != f->getInfo()) {
      errorFP(where,
              "field no. %d of simres dataset %s is a %s, the field to read it into a %s; it is "
              "not read",
              k, datasetName.c_str(), ftype.c_str(), f->getInfo());
      return;
    }
    Grid* held = f->getGridBase();
    // The grid the field holds is kept if its type is the stored one, it is listed as a member of
    // this dataset with the same check number, and the register trusts it. Otherwise the stored
    // grid is loaded, since the values would belong to other points.
    bool newGrid = !held || gtype != simresGridType(*held);
    if (!newGrid) {
      newGrid = true;
      String ds;
      int gn, cn;
      for (int i = 1; held->getMember_idList(i, ds, gn, cn); ++i)
        if (ds == datasetName && cn == check &&
            simres_register::trusts(datasetName, got, check, held)) {
          newGrid = false;
          break;
        }
    }
    if (newGrid && !readGridInto(f.getRef(), gtype, got, check))
      return;
    // The stream still stands where the field header ended, so the values are next.
    f->loadData(fieldStream);
    if (!h.ok())
      h = f;
    return;
  }

  Handle_Field f(h);
  // Without a grid, a field of another class is replaced by a new one and h is rebound to it; with
  // a grid, such a field is refused above.
  if (!f.ok() || ftype != f->getInfo()) {
    f.rebind(newField(ftype));
    if (!f.ok())
      return;
  }
  f->loadData(fieldStream);
  h = f;
}
