/*
 * Stores fields and their grids as numbered records in a dataset of five files: field data, grid
 * data, an index of byte offsets for each of those two, and a readable map. writeField drives the
 * work: it asks the reader for the record counts, reuses or writes the grid, writes the field's
 * header and data, then adds the index and map lines. A process-wide list of dataset names decides
 * whether the files are begun anew or appended to. The two modes derived from it take effect in
 * open and turn to append in close, so reopening does not discard records.
 */
#include "simres/FieldWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/RunSettings.h"
#include "bt/WholeFile.h"
#include "gen/Field.h"
#include "gen/Grid.h"
#include "simres/SimResFormat.h"

// Shared by every writer in the process, so a second writer given the same name appends instead of
// starting the files over.
StringList FieldWriter::dataset_names;

namespace {
// The length of a file just opened for writing: where the next record begins (a stream opened
// to append tells 0 until it has written).
long fileSize(const String& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}
} // namespace

FieldWriter::FieldWriter() {
  setDatasetName(String(""), false);
}

FieldWriter::FieldWriter(const String& name, bool append) {
  setDatasetName(name, append);
}

FieldWriter::~FieldWriter() {
  close();
}

bool FieldWriter::datasetIsManaged(const String& name) {
  return dataset_names.member(name);
}

// Registers the name and drops what simres_register held for it, because grid numbers of a new
// dataset start again from 1 and old entries could match them.
void FieldWriter::newDataset(const String& name) {
  dataset_names.append(name.pureCopy());
  simres_register::forget(name);
}

void FieldWriter::setDatasetName(const String& name, bool append) {
  basePath = simresBasePath(name);
  if (!datasetName.empty() && datasetName == name)
    return;
  // Must come before the modes are chosen: closing an open writer sets both modes to APPEND, which
  // would override the NEWFILE of a new dataset.
  close();
  datasetName = name.pureCopy();
  reader.setDatasetName(datasetName);
  if (datasetIsManaged(name)) {
    indexMode = dataMode = APPEND;
    return;
  }
  newDataset(name);
  indexMode = dataMode = NEWFILE;
  // The append argument does not change the modes: a name new to this process gets NEWFILE even
  // when append is true, with this warning.
  if (append)
    warningFP("FieldWriter::setDatasetName",
              "It doesn't make sense to\nset append to true when \"%s\" is a completely new "
              "dataset",
              name.c_str());
}

// Takes effect at the next open, where the streams are bound. writeField closes and reopens them,
// so the next field written already uses the new formats; headers and index files stay ASCII.
void FieldWriter::setStorageMode(Format_type field, Format_type grid) {
  fieldFormat = field;
  gridFormat = grid;
}

void FieldWriter::open() {
  if (datasetName.empty()) {
    warningFP("FieldWriter::open", "Name of dataset is empty!");
    return;
  }
  if (openFlag)
    return;
  // The dataset's files are written in place: a link in the place of one is replaced by a file of
  // the dataset's own, never written through.
  for (const String* ext : {&field_extension, &grid_extension, &field_ix_extension,
                            &grid_ix_extension, &mapfile_extension}) {
    // All five paths are handled before any stream is bound, so a failure here returns with
    // openFlag still false, which is how writeField notices it.
    std::string why;
    if (!wholefile::replaceLink((basePath + *ext).c_str(), why)) {
      failedFile = basePath + *ext;
      failure = wholefile::reasonAfterName(failedFile.c_str(), why).c_str();
      errorFP("FieldWriter::open", "could not write \"%s\" (%s); the dataset %s is not written",
              failedFile.c_str(), failure.c_str(), datasetName.c_str());
      return;
    }
  }
  xdr = simresUsesXdr();
  fieldStream.rebind(basePath + field_extension, fieldFormat, dataMode, xdr);
  gridStream.rebind(basePath + grid_extension, gridFormat, dataMode, xdr);
  fieldIndexStream.rebind(basePath + field_ix_extension, ASCII, indexMode, false);
  gridIndexStream.rebind(basePath + grid_ix_extension, ASCII, indexMode, false);
  mapStream.rebind(basePath + mapfile_extension, dataMode);
  if (dataMode == NEWFILE) {
    Os::describeFile(
        basePath + field_extension,
        aform("storage of field values (associated grids are in %s.grid)", basePath.c_str()));
    Os::describeFile(
        basePath + grid_extension,
        aform("storage of grid objects (associated fields are in %s.field)", basePath.c_str()));
    Os::describeFile(
        basePath + mapfile_extension,
        aform("map of the fields stored in simres format for case %s", casename.c_str()));
  }
  if (indexMode == NEWFILE) {
    Os::describeFile(basePath + field_ix_extension,
                     aform("index file for direct access in %s.field", basePath.c_str()));
    Os::describeFile(basePath + grid_ix_extension,
                     aform("index file for direct access in %s.grid", basePath.c_str()));
  }
  openFlag = true;
}

void FieldWriter::close() {
  if (!openFlag)
    return;
  fieldStream.detach();
  gridStream.detach();
  fieldIndexStream.detach();
  gridIndexStream.detach();
  mapStream.detach();
  openFlag = false;
  // Reached only if the writer was open: a new dataset that was never opened keeps NEWFILE, while
  // one already begun is extended from here on.
  indexMode = dataMode = APPEND;
}

int FieldWriter::writeField(Field& f, const String& name, double time, int component,
                            int ncomponents) {
  return writeField(f, name, time, String(""), component, ncomponents);
}

int FieldWriter::writeField(Field& f, double time, int component, int ncomponents) {
  return writeField(f, String(""), time, String(""), component, ncomponents);
}

// Finds a record of this dataset that already holds the grid, or returns 0. With ngrids 2, an
// entry numbered 3 is skipped because the index counts no such record; with ngrids 0 nothing can
// match. The check number in the file must also agree with the one the grid carries.
int FieldWriter::storedGridNumber(const Grid& g, int ngrids) {
  String ds;
  int gridnum, checknum;
  for (int i = 1; g.getMember_idList(i, ds, gridnum, checknum); ++i) {
    if (ds != datasetName || gridnum < 1 || gridnum > ngrids)
      continue;
    // Only records this process wrote or read since it started the dataset: a check number
    // of another process may equal one of ours.
    if (!simres_register::trusts(datasetName, gridnum, checknum, &g))
      continue;
    int stored = -1;
    reader.getGridInfo(gridnum, &stored, nullptr, nullptr);
    if (stored == checknum)
      return gridnum;
  }
  return 0;
}

int FieldWriter::writeField(Field& f, const String& name, double time, const String& description,
                            int component, int ncomponents) {
  if (verbose >= 2)
    s_o << "FieldWriter:: writeField : Dumping a " << f.getInfo() << " field with name "
        << f.getFieldname() << " at time t=" << time << "\n";
  if (datasetName.empty()) {
    warningFP("FieldWriter::writeField", "Name of dataset is empty!");
    return 0;
  }
  const bool wasOpen = openFlag;
  close();
  failedFile = failure = "";

  int fieldnum = 1, ngrids = 0;
  // While the mode is NEWFILE, index files left on disk by an earlier run may still exist, so
  // their counts are not used. Otherwise numbering continues: with 4 fields and 2 grids listed,
  // the next field is 5 and a new grid would be 3.
  if (datasetIsManaged(datasetName) && indexMode != NEWFILE) {
    fieldnum = reader.getNoFields() + 1;
    ngrids = reader.getNoGrids();
  }
  // A record is listed in the index files (and the field in the map) only once its data is
  // written whole: a run that ends or fails within a record leaves exactly the complete records
  // listed. The offset is where the file ended before the record.
  const auto done = [&](int number) {
    // Leaves the writer open or closed as the caller had it, on success and on failed writes
    // alike.
    if (!wasOpen)
      close();
    return number;
  };
  // Stays 0 for a field without a grid, the value the reader takes to mean that no grid is
  // attached.
  int gridnum = 0;
  if (Grid* g = f.getGridBase()) {
    gridnum = storedGridNumber(*g, ngrids);
    if (gridnum == 0) {
      gridnum = ngrids + 1;
      const int checknum = Grid::getNewChecknumber();
      open();
      if (!openFlag)
        return 0;
      const String file = basePath + grid_extension;
      const long at = fileSize(file);
      writeGridHeader(*g, gridnum, checknum);
      g->unloadData(gridStream, datasetName, gridnum, checknum);
      if (!written(gridStream, file))
        return done(0);
      // The grid is listed before the field that refers to it. If the field then fails, the grid
      // record remains listed as a complete record of its own.
      updateGridIndex(gridnum, at);
      if (!written(gridIndexStream, basePath + grid_ix_extension))
        return done(0);
      simres_register::remember(datasetName, gridnum, checknum, g);
    }
  }

  open();
  if (!openFlag)
    return 0;
  const String file = basePath + field_extension;
  // Taken before the header is written, so the offset points at the record's first byte. If field
  // 6 begins at 1000 and fails after 300 bytes reach the file, the next call uses number 6 again
  // with offset 1300, and the cut bytes stay unlisted.
  const long at = fileSize(file);
  writeFieldHeader(f, fieldnum, gridnum, name, time, description, component, ncomponents);
  f.unloadData(fieldStream);
  if (!written(fieldStream, file))
    return done(0);
  updateFieldIndex(fieldnum, at);
  if (!written(fieldIndexStream, basePath + field_ix_extension))
    return done(0);
  writeMapLine(f, fieldnum, gridnum, name, time, description, component, ncomponents);
  if (!written(mapStream, basePath + mapfile_extension))
    return done(0);
  return done(fieldnum);
}

// Flushes before testing the stream, since buffered output may fail only when it is passed on to
// the file.
bool FieldWriter::written(Os& stream, const String& file) {
  // The reason of a write that failed before is what errno says when the flush adds none.
  const int earlier = errno;
  errno = 0;
  stream->flush();
  if (stream->ok())
    return true;
  const int reason = errno ? errno : earlier;
  if (failedFile.empty()) {
    failedFile = file;
    failure = reason ? std::strerror(reason) : "the data could not be written";
  }
  errorFP("FieldWriter::writeField",
          "could not write \"%s\" (%s); the record is not listed in the dataset %s", file.c_str(),
          failure.c_str(), datasetName.c_str());
  return false;
}

void FieldWriter::writeGridHeader(const Grid& g, int gridnum, int checknum) {
  FormatFor<Os> ascii(gridStream, ASCII);
  gridStream << "\n>GRIDNUM  " << gridnum << "\n>CHECKNUM  " << checknum << "\n>GRIDTYPE  "
             << simresGridType(g) << "\n>DIM  " << g.getNoSpaceDim() << "\n";
}

// Lines for an empty name, a stationary time or an empty description are left out, and the reader
// supplies defaults for them. The grid number, field type and component lines are written every
// time.
void FieldWriter::writeFieldHeader(Field& f, int fieldnum, int gridnum, const String& name,
                                   double time, const String& description, int component,
                                   int ncomponents) {
  String descr = description.pureCopy();
  if (descr.contains('$')) {
    descr.replace('$', '_');
    warningFP("FieldWriter::writeFieldHeader",
              "a '$' ends the description in a stored field; the description of \"%s\" is "
              "stored as \"%s\"",
              name.c_str(), descr.c_str());
  }
  {
    // Keeps the header ASCII even when the field values that follow on the same stream are binary.
    FormatFor<Os> ascii(fieldStream, ASCII);
    fieldStream << "\n>FIELDNUM  " << fieldnum << "\n";
    if (!name.empty())
      fieldStream << ">HEADER  " << name << "$\n";
    if (time != simresStationary)
      fieldStream << ">TIME  " << time << "\n";
    if (!descr.empty()) {
      // The note goes after the closing '$', so it is not part of the stored description.
      const char* note = fieldFormat == ASCII ? ""
                         : xdr                ? " (xdr binary format)"
                                              : " (plain char* binary format)";
      fieldStream << ">DESCRIPTION  " << descr << " $";
      if (*note)
        fieldStream << note;
      fieldStream << "\n";
    }
    fieldStream << ">GRIDREFNUM  " << gridnum << "\n>FIELDTYPE  " << f.getInfo() << "\n>COMPONENT  "
                << component << " OF " << ncomponents << "\n";
  }
}

void FieldWriter::writeMapLine(Field& f, int fieldnum, int gridnum, const String& name, double time,
                               const String& description, int component, int ncomponents) {
  String descr = description.pureCopy();
  descr.replace('$', '_'); // as the header stores it
  // %12g keeps six significant digits, so 0.123456789 is listed as 0.123457; the map's time can
  // differ from the one passed in.
  const String timeText = time == simresStationary ? String("stationary") : aform("%12g", time);
  // Component 2 of 3 gives "3D-vector_2", 11 characters like the padded "scalar", which keeps the
  // columns aligned.
  const String kind =
      ncomponents == 1 ? String("scalar     ") : aform("%dD-vector_%d", ncomponents, component);
  mapStream << aform("%4d  %-15s %-12s %s   %-16s %d  %s\n", fieldnum, name.c_str(),
                     timeText.c_str(), kind.c_str(), f.getInfo(), gridnum, descr.c_str());
}

// Each line holds a number and an offset, as in 1 and 0 for the first grid of an empty file. The
// reader counts two integers per entry, so nothing else may go into the index files.
void FieldWriter::updateGridIndex(int gridnum, long offset) {
  gridIndexStream << gridnum << "\t\t" << offset << "\n";
  gridIndexStream->flush();
}

void FieldWriter::updateFieldIndex(int fieldnum, long offset) {
  fieldIndexStream << fieldnum << "\t\t" << offset << "\n";
  fieldIndexStream->flush();
}
