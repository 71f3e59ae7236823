// FieldWriter: appends fields to a simres dataset: the grid record when the dataset does not
// yet hold the field's grid, the field record, and then, once the records are written whole,
// their index lines and the field's map line. The first dataset of a name in a process is
// started anew; later writers of the same process append. The files are open only while a field
// is written.
#pragma once
#include "bt/Os.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "simres/FieldReader.h"

class Field;
class Grid;

class FieldWriter {
public:
  FieldWriter();
  FieldWriter(const String& name, bool append);
  ~FieldWriter();
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  void setDatasetName(const String& name, bool append);
  const String& getDatasetName() const { return datasetName; }
  // Takes effect at the next opening.
  void setStorageMode(Format_type field, Format_type grid);
  void open();
  void close();

  // Appends f as component `component` of `ncomponents`; time -99999 for a field without time.
  // The field's number, 0 when nothing was written.
  int writeField(Field& f, const String& name, double time, const String& description,
                 int component, int ncomponents);
  int writeField(Field& f, const String& name, double time, int component, int ncomponents);
  int writeField(Field& f, double time, int component, int ncomponents);

  void writeGridHeader(const Grid& g, int gridnum, int checknum);
  // The header lines of a field record (the map line is written once the record is complete).
  void writeFieldHeader(Field& f, int fieldnum, int gridnum, const String& name, double time,
                        const String& description, int component, int ncomponents);
  void updateGridIndex(int gridnum, long offset);
  void updateFieldIndex(int fieldnum, long offset);
  // The dataset file the last writeField could not write ("" when it wrote its record) and the
  // system's reason.
  const String& getFailedFile() const { return failedFile; }
  const String& getFailure() const { return failure; }

  static bool datasetIsManaged(const String& name);
  static void newDataset(const String& name);

private:
  // The map line of a field record.
  void writeMapLine(Field& f, int fieldnum, int gridnum, const String& name, double time,
                    const String& description, int component, int ncomponents);
  // Flushes what was written to the stream of file; false (reported, the file and the reason
  // kept) when some of it did not reach the file.
  bool written(Os& stream, const String& file);
  // The grid number under which the dataset holds g, 0 when it does not.
  int storedGridNumber(const Grid& g, int ngrids);

  String datasetName;
  String basePath;
  Os fieldStream;
  Os gridStream;
  Format_type fieldFormat = ASCII;
  Format_type gridFormat = ASCII;
  Os fieldIndexStream;
  Os gridIndexStream;
  Os mapStream;
  FieldReader reader;
  bool openFlag = false;
  FileMode indexMode = NEWFILE;
  FileMode dataMode = NEWFILE;
  bool xdr = false;
  String failedFile;
  String failure;

  static StringList dataset_names;
};
