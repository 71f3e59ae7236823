// SimResFile: the object through which the rest of the library uses a simres dataset: writes
// scalar fields and vector fields (as their components), finds fields by name and time or by
// number, and reads them into handles or into existing field objects. Its writer and reader
// are made when first needed.
#pragma once
#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"
#include "gen/Field.h"
#include "gen/Fields.h"

class FieldWriter;
class FieldReader;
class FieldFE;
class FieldsFE;
class FieldLattice;
class FieldsLattice;
class FieldPiWisConst;
class FieldsPiWisConst;
class FieldFV;
class FieldsFV;

class SimResFile {
public:
  SimResFile();
  SimResFile(const String& name, bool append);
  ~SimResFile();
  SimResFile(const SimResFile&) = delete;
  SimResFile& operator=(const SimResFile&) = delete;

  // Binds the object to another dataset (storage formats kept).
  void open(const String& name, bool append);
  void close();
  String getDatasetName() const { return datasetName; }
  // False for the dummy name of an object made without one.
  bool ok() const;
  // Reports an object made without a name; the caller goes on.
  void checkState() const;
  void setStorageMode(Format_type field, Format_type grid);
  void getStorageMode(Format_type& field, Format_type& grid) const;
  void updateReader();
  void updateWriter();
  int getNoFields();
  // The dataset file the last write could not write ("" when it wrote its records) and the
  // system's reason; a record that could not be written whole is not listed.
  String getFailedFile() const;
  String getFailure() const;

  // The name and time the dataset's map gives field n (for a record whose header cannot be
  // read); false when the map does not list it.
  bool mapListing(int n, String& name, double& time);
  // Reports that no field has the name at the time (simresStationary: at any time).
  static void reportNotFound(const String& name, double time);
  // The number of the field with the name at time (exact or nearest; time gets the stored
  // one), 0 (reported) when none.
  int locateField(const String& name, double& time, int& nsd, String& fieldtype, int& component,
                  int& ncomponents);
  // n with the header data of field n, 0 when n exceeds the number of fields.
  int locateField(int n, String& name, double& time, int& nsd, String& fieldtype, int& component,
                  int& ncomponents);
  // Reads the field with the name nearest to time; component > 0 picks that component of a
  // vector field stored there.
  bool read(Handle_Field& h, const String& name, double& time, String& fieldtype, int& component,
            int& ncomponents);
  bool read(Handle_Field& h, int n, String& name, double& time, String& fieldtype, int& component,
            int& ncomponents);
  // Reads a vector field whose components start at the located record.
  bool read(Handle_Fields& h, const String& name, double& time, String& fieldtype);
  bool read(Handle_Fields& h, int n, String& name, double& time, String& fieldtype);
  int write(Field& f, const String& name, double time, const String& description, int component,
            int ncomponents);
  // Writes the components of f; the number of the first. The components after one that could
  // not be written are not written.
  int write(Fields& f, const String& name, double time, const String& description);

  static int writeField(FieldFE& f, SimResFile& s, const String& name, double time,
                        const String& description);
  static int writeField(FieldLattice& f, SimResFile& s, const String& name, double time,
                        const String& description);
  static int writeField(FieldPiWisConst& f, SimResFile& s, const String& name, double time,
                        const String& description);
  static int writeFields(FieldsFE& f, SimResFile& s, const String& name, double time,
                         const String& description);
  static int writeFields(FieldsLattice& f, SimResFile& s, const String& name, double time,
                         const String& description);
  static int writeFields(FieldsPiWisConst& f, SimResFile& s, const String& name, double time,
                         const String& description);
  // Read into the existing object; true when found at the wanted time (within the tolerance).
  static bool readField(FieldFE& f, SimResFile& s, const String& name, double& time, bool warn);
  static bool readField(FieldPiWisConst& f, SimResFile& s, const String& name, double& time,
                        bool warn);
  static bool readFields(FieldsFE& f, SimResFile& s, const String& name, double& time, bool warn);
  static bool readFields(FieldsPiWisConst& f, SimResFile& s, const String& name, double& time,
                         bool warn);
  static bool readFields(FieldsFE& f, SimResFile& s, int n);
  static bool readFields(FieldsPiWisConst& f, SimResFile& s, int n);
  // The finite-volume forms (the grid stored through its grid file).
  static int writeField(FieldFV& f, SimResFile& s, const String& name, double time,
                        const String& description);
  static int writeFields(FieldsFV& f, SimResFile& s, const String& name, double time,
                         const String& description);
  static bool readField(FieldFV& f, SimResFile& s, const String& name, double& time, bool warn);
  static bool readFields(FieldsFV& f, SimResFile& s, const String& name, double& time, bool warn);
  static bool readFields(FieldsFV& f, SimResFile& s, int n);

private:
  FieldWriter* writer = nullptr;
  FieldReader* reader = nullptr;
  String datasetName;
  bool append = false;
  Format_type fieldFormat = ASCII;
  Format_type gridFormat = ASCII;
};
