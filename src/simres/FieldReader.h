// FieldReader: random access to the records of a simres dataset: the numbers of fields and
// grids, the header data of a field or grid by number, the field with a name at the exact or
// nearest time, and the reading of a field (with its grid when the field lacks it) into a
// handle, creating fields and grids of the stored classes by name. The index tables follow the
// index files at every lookup, so a reader sees what a writer of the same process appended.
#pragma once

#include <string>
#include <vector>

#include "bt/Is.h"
#include "bt/String.h"
#include "gen/Field.h"
#include "templates/VecSimple.h"

class FieldReader {
public:
  FieldReader();
  explicit FieldReader(const String& name);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // Binds the reader to a dataset (closing it when the name changes) and loads both indexes.
  void setDatasetName(const String& name);
  const String& getDatasetName() const { return datasetName; }
  // Opens the ".field" and ".grid" files (a missing one ends the run).
  void open();
  void close();
  bool isOpen() const { return openFlag; }

  int getNoFields();
  int getNoGrids();
  // The byte offset of a record; -1 when the index has no such record.
  long findFieldAddress(int k);
  long findGridAddress(int g);

  // Header data of field k and of its grid; a number the index lacks ends the run. Null
  // pointers are not filled; nsd and gridtype stay unchanged for a field without grid.
  void getFieldInfo(int k, String* name, double* time, int* nsd, String* description,
                    int* component, int* ncomponents, String* fieldtype, String* gridtype);
  // The field named name at *time (exact, or nearest with ties to the lower number; any time
  // when time is null or -99999); its number goes to *fieldno, and the other outputs are filled
  // from it. Nothing is touched when no field has the name.
  void getFieldInfo(String name, int* fieldno, double* time, int* nsd, String* description,
                    int* component, int* ncomponents, String* fieldtype, String* gridtype);
  void getGridInfo(int g, int* checknum, int* nsd, String* gridtype);
  // The number of the grid record field k refers to: 0 for a field without grid, -1 when the
  // index has no field k.
  int getGridNumber(int k);
  // Reads field k into h: a field of the stored class is made when h is empty, and a grid is
  // read and attached when the field's grid is not the stored one. Errors leave h and its
  // field as they were.
  void readField(Handle_Field& h, int k, String* name, double* time, String* description,
                 int* component, int* ncomponents);

  // The name and time the dataset's map (the writer's list of the fields) gives field k, for a
  // record whose header cannot be read; false when the map has no line for it.
  bool mapListing(int k, String& name, double& time) const;

  void loadFieldIndexFile();
  void loadGridIndexFile();
  // Parse a header at the stream's position; absent lines give their defaults, and a component
  // line that names no component (c OF n with n >= 1 and 1 <= c <= n) is reported and read as
  // 1 OF 1.
  void readFieldHeader(int& fieldnum, String& name, double& time, String& description, int& gridnum,
                       String& fieldtype, int& component, int& ncomponents);
  void readGridHeader(int& gridnum, int& checknum, String& gridtype, int& nsd);
  // Skips input until the characters of s have been read in a row; false at the end of input.
  static bool ignoreString(Is& is, const String& s);

private:
  struct FieldHeader {
    int fieldnum, gridnum, component, ncomponents;
    double time;
    String name, description, fieldtype;
    bool readable; // the header of the record asked for begins at its offset and names its class
  };
  // Parses the header of field k at the byte offset at; a record whose header is not there (the
  // offset lies past the end of a cut file, or another record's header or other data begins
  // there) or is cut short before its field type is reported, and its header is then not
  // readable.
  FieldHeader fieldHeaderAt(int k, long at);
  // "; the map <file> lists it as "<name>" at t=<time>" from the line of field k in the dataset's
  // map file (the writer's list of the fields), for a report on a record that cannot be read;
  // empty when the map has no such line.
  String mapEntry(int k) const;
  // The name and time text of the map's line of field k; false when there is none.
  bool mapLine(int k, std::string& name, std::string& time) const;
  // Fills the non-null outputs from h.
  static void give(const FieldHeader& h, String* name, double* time, String* description,
                   int* component, int* ncomponents);
  // Reads the index file into table: (number of integers)/2 entries, -1 where no line sets an
  // entry; lines with a number outside 1..entries are ignored.
  void loadIndex(const String& file, VecSimple_long& table);
  // What loadIndex read of an index file, so that the next load reads only what a writer has
  // appended since (a line per record): the numbers of the words ended by a blank, where those
  // end, and the bytes just before that end, which must be found unchanged in the same file.
  struct IndexRead {
    std::string file;
    unsigned long device = 0, inode = 0;
    long end = 0;
    std::string before;
    std::vector<long> numbers;
    bool stopped = false; // a word that is no number ended the reading there
  };
  std::vector<IndexRead> indexReads;
  // The numbers of the index file's words up to the first that is no number.
  std::vector<long> indexNumbers(const char* file);
  long address(VecSimple_long& table, int k, const char* what);
  // Opens when closed; tells whether it did.
  bool openForOperation();
  // Positions the grid stream at grid g and reads its header; false when g has no offset.
  bool gridHeaderAt(int g, int& gridnum, int& checknum, String& gridtype, int& nsd);
  // Reads the stored grid gridnum (class gridtype) and attaches it to f; false (reported) when
  // the grid could not be read, and then f is unchanged.
  bool readGridInto(Field& f, const String& gridtype, int gridnum, int checknum);
  // The bytes of the ".field" file after the field stream's position.
  long fieldBytesLeft();

  String datasetName;
  String basePath;
  Is fieldStream;
  Is gridStream;
  VecSimple_long gridOffsets;
  VecSimple_long fieldOffsets;
  bool openFlag = false;
  bool xdr = false;
};
