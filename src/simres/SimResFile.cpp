/*
 * Finds, reads and writes the fields of one dataset by handing the record work to a FieldReader
 * and a FieldWriter, which are made on first use and kept until close(). A search by name ends in
 * a record number, and the reading is then done by that number; a vector field is a run of
 * consecutive records, one per component. The static functions wrap an existing field object in a
 * handle, send it through the member functions and, after a read, check that the handle still
 * points to that object.
 */
#include "simres/SimResFile.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldsLattice.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fvm/FieldsFV.h"
#include "gen/Field_prm.h"
#include "simres/FieldReader.h"
#include "simres/FieldWriter.h"
#include "simres/SimResFormat.h"

namespace {
// ok() looks for the part DUMMY_NAME of this text, so the two must be changed together.
const char* const dummyName = "SimResFile_DUMMY_NAME";
} // namespace

SimResFile::SimResFile() : datasetName(dummyName) {}

// An empty name becomes the dummy name: construction stays silent, and checkState() reports it at
// the first locateField() or write().
SimResFile::SimResFile(const String& name, bool app)
    : datasetName(name.empty() ? String(dummyName) : name.pureCopy()), append(app) {}

SimResFile::~SimResFile() {
  close();
}

// The old reader and writer go first: they were made with the previous name, and new ones are made
// only when the pointers are null.
void SimResFile::open(const String& name, bool app) {
  close();
  append = app;
  datasetName = name.empty() ? String(dummyName) : name.pureCopy();
}

// Null pointers make a repeated close() harmless and let the next access build new objects. The
// failure texts come from the writer, so getFailedFile() and getFailure() give "" afterwards.
void SimResFile::close() {
  delete reader;
  delete writer;
  reader = nullptr;
  writer = nullptr;
}

// The test is on a substring, so any name that contains DUMMY_NAME counts as unnamed.
bool SimResFile::ok() const {
  return !datasetName.contains(String("DUMMY_NAME"));
}

void SimResFile::checkState() const {
  if (!ok())
    errorFP("SimResFile::checkState", "SimResFile object is not initialized. Use \"open\".");
}

// Without a writer the formats wait in the members until updateWriter() passes them on.
void SimResFile::setStorageMode(Format_type field, Format_type grid) {
  fieldFormat = field;
  gridFormat = grid;
  if (writer)
    writer->setStorageMode(field, grid);
}

void SimResFile::getStorageMode(Format_type& field, Format_type& grid) const {
  field = fieldFormat;
  grid = gridFormat;
}

void SimResFile::updateReader() {
  if (!reader)
    reader = new FieldReader(datasetName);
}

// The append flag counts only when the writer is made, whereas the formats are handed over at each
// call.
void SimResFile::updateWriter() {
  if (!writer)
    writer = new FieldWriter(datasetName, append);
  writer->setStorageMode(fieldFormat, gridFormat);
}

int SimResFile::getNoFields() {
  updateReader();
  return reader->getNoFields();
}

String SimResFile::getFailedFile() const {
  return writer ? writer->getFailedFile() : String("");
}

String SimResFile::getFailure() const {
  return writer ? writer->getFailure() : String("");
}

int SimResFile::locateField(const String& name, double& time, int& nsd, String& fieldtype,
                            int& component, int& ncomponents) {
  checkState();
  updateReader();
  // Still 0 after the search when no field fits; that is also the return value for a miss.
  int n = 0;
  // Kept because time is also an output of the search, and the report must name the time asked
  // for.
  const double wanted = time;
  reader->getFieldInfo(name, &n, &time, &nsd, nullptr, &component, &ncomponents, &fieldtype,
                       nullptr);
  if (n == 0)
    reportNotFound(name, wanted);
  return n;
}

// simresStationary is a marker compared exactly, not a time worth printing, hence the separate
// text.
void SimResFile::reportNotFound(const String& name, double time) {
  if (time == simresStationary)
    errorFP("SimResFile::locateField", "Could not find stationary field \"%s\"", name.c_str());
  else
    errorFP("SimResFile::locateField", "Could not find \"%s\" at t=%g", name.c_str(), time);
}

bool SimResFile::mapListing(int n, String& name, double& time) {
  updateReader();
  return reader->mapListing(n, name, time);
}

int SimResFile::locateField(int n, String& name, double& time, int& nsd, String& fieldtype,
                            int& component, int& ncomponents) {
  checkState();
  updateReader();
  // With 5 fields in the dataset, n = 6 gives the warning and 0, and the output arguments keep
  // their values.
  if (reader->getNoFields() < n) {
    warningFP("SimResFile:: locateField", "incorrect field number");
    return 0;
  }
  reader->getFieldInfo(n, &name, &time, &nsd, nullptr, &component, &ncomponents, &fieldtype,
                       nullptr);
  return n;
}

// On entry component is a request, on return it is the number stored with the record. True means
// that a record was located; whether a field arrived is told by h.ok().
bool SimResFile::read(Handle_Field& h, const String& name, double& time, String& fieldtype,
                      int& component, int& ncomponents) {
  const int wanted = component;
  int nsd = 0;
  int n = locateField(name, time, nsd, fieldtype, component, ncomponents);
  // The located record is taken as component 1 and the others as following it. With component 3
  // requested, record 7 located and ncomponents 3, record 7 + 3 - 1 = 9 is read. A request of 0,
  // or one above ncomponents, keeps the located record.
  if (n > 0 && wanted > 0 && ncomponents >= wanted) {
    String stored;
    n = locateField(n + wanted - 1, stored, time, nsd, fieldtype, component, ncomponents);
  }
  if (n <= 0)
    return false;
  reader->readField(h, n, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (h.ok())
    h->setFieldname(name.c_str());
  return true;
}

// Here component is output only: the number already picks the record, be it a scalar or one
// component of a vector field.
bool SimResFile::read(Handle_Field& h, int n, String& name, double& time, String& fieldtype,
                      int& component, int& ncomponents) {
  int nsd = 0;
  if (locateField(n, name, time, nsd, fieldtype, component, ncomponents) <= 0)
    return false;
  reader->readField(h, n, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (h.ok())
    h->setFieldname(name.c_str());
  return true;
}

bool SimResFile::read(Handle_Fields& h, const String& name, double& time, String& fieldtype) {
  int nsd = 0, c = 1, nc = 1;
  const int n = locateField(name, time, nsd, fieldtype, c, nc);
  if (n <= 0)
    return false;
  String stored;
  // The numbered form sets the stored name on the field, so the requested name is set after it.
  const bool result = read(h, n, stored, time, fieldtype);
  if (h.ok())
    h->setFieldname(name.c_str());
  return result;
}

// A filled h is read in place, an empty one gets a new vector field. The range and grid checks
// come before any change to the object, so a read refused there leaves it as it was.
bool SimResFile::read(Handle_Fields& h, int n, String& name, double& time, String& fieldtype) {
  int nsd = 0, c = 1, nc = 1;
  if (locateField(n, name, time, nsd, fieldtype, c, nc) <= 0)
    return false;
  bool result = true;
  if (c != 1)
    warningFP("SimResFile:: read", "%s",
              aform("component %d of original field is first to be read", c).c_str());
  // The components to read: those the header announces, as far as the dataset holds them.
  const int k = nc - c + 1;
  // With nc = 3 and c = 2, k is 2: records n and n + 1. In a dataset of 10 fields, n = 9 leaves 10
  // - 9 + 1 = 2 records, so k = 2 passes and k = 3 is refused. k < 1 means a component number
  // above the announced count.
  if (k < 1 || k > reader->getNoFields() - n + 1) {
    errorFP("SimResFile::read",
            "field no. %d is component %d of %d, the dataset holds %d fields; the vector field "
            "is not read",
            n, c, nc, reader->getNoFields());
    return false;
  }
  // The components of one vector field lie on one grid: each is read and drawn there.
  const int grid = reader->getGridNumber(n);
  // All grid numbers are compared before reading, because the loop below attaches the later
  // components to the grid of the first.
  for (int i = 2; i <= k; ++i) {
    const int other = reader->getGridNumber(n + i - 1);
    if (other != grid) {
      errorFP("SimResFile::read",
              "field no. %d is component %d of a vector field on grid no. %d, field no. %d "
              "its component %d on grid no. %d; the vector field is not read",
              n, c, grid, n + i - 1, c + i - 1, other);
      return false;
    }
  }
  // v shares the object of a filled h. For an empty h it gets its own, and h is set only at the
  // end, so an early return leaves h empty.
  Handle_Fields v(h);
  if (!v.ok()) {
    Handle_Fields_prm prm(Fields_prm::construct());
    prm->classname = fieldtype;
    v.rebind(prm->create());
    if (!v.ok())
      return false;
  }
  v->redim(k, name.c_str());
  for (int i = 1; i <= k; ++i) {
    // Component 1 is not made here: if it is missing, an empty handle goes to readField() and the
    // field that comes back is attached below. Later components are made from the stored class
    // name beforehand, so that they can get their grid before their values.
    if (i > 1 && !v->getFieldBase(i)) {
      Handle_Field_prm prm(Field_prm::construct());
      prm->classname = fieldtype;
      Handle_Field f(prm->create());
      if (!f.ok())
        return false;
      v->attach(f.getRef(), i);
    }
    // Component 1 has been read by now, so its grid object can be shared; this is why the loop
    // must run upwards from 1.
    if (i > 1 && v->getFieldBase(1) && v->getFieldBase(1)->getGridBase() && v->getFieldBase(i))
      v->getFieldBase(i)->attach(*v->getFieldBase(1)->getGridBase());
    Handle_Field fh(v->getFieldBase(i));
    reader->readField(fh, n + i - 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!v->getFieldBase(i) && fh.ok())
      v->attach(fh.getRef(), i);
    // The values must land in the object that v holds; another pointer means that they went
    // elsewhere.
    if (fh.getPtr() != v->getFieldBase(i))
      errorFP("SimResFile::read", "FieldReader created a NEW field");
    // A bad component turns the result to false, but the remaining ones are still read.
    if (!v->getFieldBase(i) || !v->getFieldBase(i)->ok())
      result = false;
  }
  // Components sharing one object would overwrite each other's values. The later ones are compared
  // with the first, and one report is enough.
  for (int i = 2; i <= k; ++i)
    if (v->getFieldBase(i) == v->getFieldBase(1)) {
      errorFP("SimResFile::read", "All components of the vector field have identical memory!");
      break;
    }
  if (!h.ok())
    h = v;
  if (!h.ok())
    return false;
  h->setFieldname(name.c_str());
  return result;
}

int SimResFile::write(Field& f, const String& name, double time, const String& description,
                      int component, int ncomponents) {
  checkState();
  updateWriter();
  return writer->writeField(f, name, time, description, component, ncomponents);
}

// The result speaks for the first component only: if the second of three fails, the number of the
// first is returned, not 0. A failed later record has to be looked up with getFailedFile(). A
// field without components gives 0.
int SimResFile::write(Fields& f, const String& name, double time, const String& description) {
  checkState();
  updateWriter();
  const int n = f.getNoFields();
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    Field* c = f.getFieldBase(i);
    if (!c) {
      errorFP("SimResFile::write", "component %d of the vector field \"%s\" is missing", i,
              name.c_str());
      return first;
    }
    // The pair i, n is what read() later gets back as component and ncomponents, from which it
    // works out how many records belong together.
    const int k = writer->writeField(*c, name, time, description, i, n);
    if (k == 0)
      return first;
    if (i == 1)
      first = k;
  }
  return first;
}

// Component 1 of 1 marks a scalar; readInto() warns when a record says otherwise.
int SimResFile::writeField(FieldFE& f, SimResFile& s, const String& name, double time,
                           const String& description) {
  s.checkState();
  return s.write(f, name, time, description, 1, 1);
}

int SimResFile::writeField(FieldLattice& f, SimResFile& s, const String& name, double time,
                           const String& description) {
  s.checkState();
  return s.write(f, name, time, description, 1, 1);
}

int SimResFile::writeField(FieldPiWisConst& f, SimResFile& s, const String& name, double time,
                           const String& description) {
  s.checkState();
  return s.write(f, name, time, description, 1, 1);
}

int SimResFile::writeFields(FieldsPiWisConst& f, SimResFile& s, const String& name, double time,
                            const String& description) {
  s.checkState();
  return s.write(f, name, time, description);
}

int SimResFile::writeFields(FieldsFE& f, SimResFile& s, const String& name, double time,
                            const String& description) {
  s.checkState();
  return s.write(f, name, time, description);
}

int SimResFile::writeFields(FieldsLattice& f, SimResFile& s, const String& name, double time,
                            const String& description) {
  s.checkState();
  return s.write(f, name, time, description);
}

namespace {

// The report locations of the static reads of one field class.
struct ReadPlaces {
  // Only a start value, since the search has fieldtype among its outputs.
  const char* type;     // the class name the read starts from
  const char* notFound; // location and text of a failed read
  // A format that must take a string and then a double: the name and the wanted time.
  const char* notFoundText;
  const char* state;     // location of the empty-handle, not-ok and new-field reports
  const char* newField;  // location of the new-field report
  const char* component; // location of the component warning
  const char* vectorNew; // location and text of a replaced vector field
  const char* vectorNewText;
};

// A field found at another time is read all the same: with 1.0 wanted and 1.5 the nearest, f holds
// the values of 1.5, time becomes 1.5 and the result is false.
template <class F>
bool readInto(F& f, SimResFile& s, const String& name, double& time, bool warn,
              const ReadPlaces& at) {
  s.checkState();
  Handle_Field h(f);
  String fieldtype(at.type);
  const double wanted = time;
  // Component 0 makes no request, so the located record itself is read; afterwards both hold the
  // header's numbers for the test below.
  int component = 0, ncomponents = 1;
  const bool found = s.read(h, name, time, fieldtype, component, ncomponents);
  if (!found)
    errorFP(at.notFound, at.notFoundText, name.c_str(), wanted);
  const bool sameTime = eq(time, wanted, comparison_tolerance);
  if (found && !sameTime && warn)
    warningFP("readField", "searched for \"%s\" in dataset \"%s\" at t=%g, found t=%g",
              name.c_str(), s.getDatasetName().c_str(), wanted, time);
  if (!h.ok())
    errorFP(at.state, "No field were found, the handle is still empty");
  else if (!h->ok())
    errorFP(at.state, "The field read is not ok");
  // The caller knows only f, so values in another object would be lost to it.
  if (h.getPtr() != &f)
    errorFP(at.newField, "SimResFile::read created a NEW field");
  if (found && (component != 1 || ncomponents != 1))
    warningFP(at.component, "this scalar is actually component %d of %dD vector", component,
              ncomponents);
  return found && sameTime;
}

// The time rule is that of readInto(), but a miss is reported by locateField() alone, and found is
// also false when a component is not ok. A replaced object is a fatal error here.
template <class F>
bool readVectorInto(F& f, SimResFile& s, const String& name, double& time, bool warn,
                    const ReadPlaces& at) {
  s.checkState();
  Handle_Fields h(f);
  String fieldtype(at.type);
  const double wanted = time;
  const bool found = s.read(h, name, time, fieldtype);
  const bool sameTime = eq(time, wanted, comparison_tolerance);
  if (found && !sameTime && warn)
    warningFP("readField", "searched for \"%s\" in dataset \"%s\" at t=%g, found t=%g",
              name.c_str(), s.getDatasetName().c_str(), wanted, time);
  if (h.getPtr() != &f)
    fatalerrorFP(at.vectorNew, "%s", at.vectorNewText);
  return found && sameTime;
}

// A read by number has no wanted time to compare, so the stored name and time are dropped and the
// result is that of read(). Starting at a later component's record gives only the components from
// there on.
template <class F> bool readVectorInto(F& f, SimResFile& s, int n, const char* where) {
  s.checkState();
  Handle_Fields h(f);
  String name, fieldtype;
  double time = 0;
  const bool result = s.read(h, n, name, time, fieldtype);
  if (h.getPtr() != &f)
    fatalerrorFP(where, "SimResFile::read created a NEW Fields");
  return result;
}

// Filled by position: the order must follow the members of ReadPlaces.
const ReadPlaces fePlaces{"FieldFE",
                          "SimResFile::readField",
                          "Could not find \"%s\" at t=%g",
                          "SimResFile::readField",
                          "SimResFile::readField",
                          "SimResFile::readField",
                          "FieldsFE::readField",
                          "SimResFile::read created a NEW Fields object"};

const ReadPlaces piecewisePlaces{"FieldPiWisConst",
                                 "readField(FieldPiWisConst",
                                 "did not find \"%s\" at t=%g",
                                 "readField(FieldPiWisConst)",
                                 "readField(FieldPiWisConst",
                                 "readField(FieldPiWisConst",
                                 "readField(FieldsPiWisConst",
                                 "SimResFile::read created a NEW Fields"};

const ReadPlaces fvPlaces{"FieldFV",
                          "SimResFile::readField",
                          "Could not find \"%s\" at t=%g",
                          "SimResFile::readField",
                          "SimResFile::readField",
                          "SimResFile::readField",
                          "FieldsFV::readField",
                          "SimResFile::read created a NEW Fields object"};

} // namespace

int SimResFile::writeField(FieldFV& f, SimResFile& s, const String& name, double time,
                           const String& description) {
  s.checkState();
  return s.write(f, name, time, description, 1, 1);
}

int SimResFile::writeFields(FieldsFV& f, SimResFile& s, const String& name, double time,
                            const String& description) {
  s.checkState();
  return s.write(f, name, time, description);
}

// The class of f picks only the template instance and the table; search, reading and checks are
// shared with the other field classes.
bool SimResFile::readField(FieldFV& f, SimResFile& s, const String& name, double& time, bool warn) {
  return readInto(f, s, name, time, warn, fvPlaces);
}

bool SimResFile::readFields(FieldsFV& f, SimResFile& s, const String& name, double& time,
                            bool warn) {
  return readVectorInto(f, s, name, time, warn, fvPlaces);
}

bool SimResFile::readFields(FieldsFV& f, SimResFile& s, int n) {
  return readVectorInto(f, s, n, "FieldsFV::readField");
}

bool SimResFile::readField(FieldPiWisConst& f, SimResFile& s, const String& name, double& time,
                           bool warn) {
  return readInto(f, s, name, time, warn, piecewisePlaces);
}

bool SimResFile::readFields(FieldsPiWisConst& f, SimResFile& s, const String& name, double& time,
                            bool warn) {
  return readVectorInto(f, s, name, time, warn, piecewisePlaces);
}

bool SimResFile::readFields(FieldsPiWisConst& f, SimResFile& s, int n) {
  return readVectorInto(f, s, n, "readField(FieldsPiWisConst");
}

// A false warn silences just the warning about a differing time; the other reports and the false
// result remain.
bool SimResFile::readField(FieldFE& f, SimResFile& s, const String& name, double& time, bool warn) {
  return readInto(f, s, name, time, warn, fePlaces);
}

bool SimResFile::readFields(FieldsFE& f, SimResFile& s, const String& name, double& time,
                            bool warn) {
  return readVectorInto(f, s, name, time, warn, fePlaces);
}

// f is resized to the number of components read, whatever count it came with.
bool SimResFile::readFields(FieldsFE& f, SimResFile& s, int n) {
  return readVectorInto(f, s, n, "FieldsFE::readField");
}
