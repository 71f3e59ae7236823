// Fuzz target: a simres dataset from the input (field file, grid file, field index and grid
// index, separated by lines "=====", after a selector byte: bit 0 XDR bodies, bits 1-3 the
// wanted time, bits 4-5 the forms of the copy). Reads every record's header, the fields with
// their grids into handles, a vector field from each of the first three records, the map's line
// of each record and the search by name and time; evaluates and prints what was read; writes it
// to a second dataset and reads that back (its map lists each record under its name and time),
// writes the read-back to a third and reads it again, which must give the same names, times,
// components and printed values; then runs the filter driver over the whole dataset ("-E") with
// the gnuplot filter writing its files.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DatasetInput.h"
#include "FuzzSupport.h"
#include "bt/Format.h"
#include "gen/Field.h"
#include "gen/GridWithPts.h"
#include "simres/Curvewright.h"
#include "simres/FieldReader.h"
#include "simres/SimResFile.h"

namespace {

// What one record read back holds.
struct SimResRecord {
  std::string name, description, printed;
  double time;
  int component, ncomponents;
};

// The print of a field.
std::string printedField(const Field& f) {
  Os os(String(""));
  f.print(os);
  return os.getString().c_str();
}

// Reads every record of the dataset into a new handle; a record that does not read is a finding
// (it was written by the library itself).
std::vector<SimResRecord> readBack(const std::string& dataset, std::vector<Handle_Field>& fields) {
  FieldReader r{String(dataset.c_str())};
  std::vector<SimResRecord> records;
  for (int k = 1; k <= r.getNoFields(); ++k) {
    Handle_Field h;
    String name, descr;
    double t = 0;
    int c = 0, n = 0;
    r.readField(h, k, &name, &t, &descr, &c, &n);
    if (!h.ok())
      __builtin_trap();
    records.push_back({name.c_str(), descr.c_str(), printedField(h.getRef()), t, c, n});
    fields.push_back(h);
  }
  return records;
}

// Evaluates and prints a field that was read.
void use(Field& f) {
  double lo = 0, hi = 0;
  f.minmax(lo, hi);
  if (Grid* g = f.getGridBase()) {
    Ptv0ddouble a, b;
    g->getMinMaxCoord(a, b);
    if (a.ok() && a.n == b.n)
      f.valuePt((a + b) * 0.5, 0);
  }
  Os os(String(""));
  f.print(os);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t selector = data[0];
  const std::string dir = qvfuzz::privateFolder();
  const std::string in = dir + "/in", out = dir + "/out", again = dir + "/again";
  qvfuzz::putDataset(
      dir, "in",
      qvfuzz::datasetParts(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
  for (const char* ext : {".field", ".grid", ".field_ix", ".grid_ix", ".simres"}) {
    ::unlink((dir + "/.out" + ext).c_str());
    ::unlink((dir + "/.again" + ext).c_str());
  }
  if (selector & 1)
    setenv("QV_BINARY_FORMAT", "xdr", 1);
  else
    unsetenv("QV_BINARY_FORMAT");
  const double wanted = 0.25 * ((selector >> 1) & 7);

  qvfuzz::run(
      [&] {
        FieldReader r(String(in.c_str()));
        const int nfields = r.getNoFields() < 8 ? r.getNoFields() : 8;
        const int ngrids = r.getNoGrids() < 8 ? r.getNoGrids() : 8;
        for (int g = 1; g <= ngrids; ++g) {
          int check = 0, nsd = 0;
          String type;
          r.getGridInfo(g, &check, &nsd, &type);
        }
        SimResFile copy(String(out.c_str()), false);
        copy.setStorageMode((selector & 16) ? BINARY : ASCII, (selector & 32) ? BINARY : ASCII);
        std::vector<int> written;
        for (int k = 1; k <= nfields; ++k) {
          String name, descr, ftype, gtype;
          double t = 0;
          int nsd = 0, c = 0, n = 0;
          r.getFieldInfo(k, &name, &t, &nsd, &descr, &c, &n, &ftype, &gtype);
          // What the map says of the record, used as a damaged record's name and time.
          String listedName;
          double listedTime = 0;
          if (r.mapListing(k, listedName, listedTime) &&
              (listedName.empty() || !std::isfinite(listedTime)))
            __builtin_trap();
          Handle_Field h;
          r.readField(h, k, &name, &t, &descr, &c, &n);
          if (!h.ok() || !h->ok())
            continue;
          use(h.getRef());
          written.push_back(copy.write(h.getRef(), name, t, descr, c, n));
        }
        // What was written reads back as the same number of records; written once more, the
        // read-back reads back exactly: names, times, components and printed values.
        std::vector<Handle_Field> backFields, againFields;
        const std::vector<SimResRecord> first = readBack(out, backFields);
        if (first.size() != written.size())
          __builtin_trap();
        // The map of the copy lists each record under its name and time (a name of one word).
        const FieldReader copied{String(out.c_str())};
        for (std::size_t i = 0; i < first.size(); ++i) {
          const SimResRecord& w = first[i];
          String name;
          double t = 0;
          const bool listed = copied.mapListing(static_cast<int>(i) + 1, name, t);
          bool oneWord = !w.name.empty() && std::isfinite(w.time);
          for (char ch : w.name)
            oneWord = oneWord && !std::isspace(static_cast<unsigned char>(ch));
          if (oneWord && (!listed || w.name != name.c_str() ||
                          std::fabs(t - w.time) > 1e-5 * std::fabs(w.time) + 1e-300))
            __builtin_trap();
        }
        {
          SimResFile copy2(String(again.c_str()), false);
          copy2.setStorageMode((selector & 16) ? BINARY : ASCII, (selector & 32) ? BINARY : ASCII);
          for (std::size_t i = 0; i < first.size(); ++i)
            copy2.write(backFields[i].getRef(), first[i].name.c_str(), first[i].time,
                        first[i].description.c_str(), first[i].component, first[i].ncomponents);
        }
        const std::vector<SimResRecord> second = readBack(again, againFields);
        if (second.size() != first.size())
          __builtin_trap();
        for (std::size_t i = 0; i < first.size(); ++i) {
          const SimResRecord &a = first[i], &b = second[i];
          if (a.name != b.name || a.description != b.description || a.component != b.component ||
              a.ncomponents != b.ncomponents || a.printed != b.printed ||
              !(a.time == b.time || (a.time != a.time && b.time != b.time)))
            __builtin_trap();
        }
        if (nfields > 0) {
          SimResFile s(String(in.c_str()), false);
          String name;
          double t = 0;
          int nsd = 0, c = 0, n = 0;
          String type;
          s.locateField(1, name, t, nsd, type, c, n);
          double at = wanted;
          int fieldno = 0;
          r.getFieldInfo(name, &fieldno, &at, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
          // A vector field from each of the first records: the components from there on, on
          // one grid (the components of later records are read as scalar fields above).
          for (int k = 1; k <= nfields && k <= 3; ++k) {
            Handle_Fields v;
            if (!s.read(v, k, name, t, type) || !v.ok())
              continue;
            Grid* grid = v->getFieldBase(1) ? v->getFieldBase(1)->getGridBase() : nullptr;
            for (int i = 1; i <= v->getNoFields(); ++i)
              if (Field* f = v->getFieldBase(i)) {
                if (f->getGridBase() != grid)
                  __builtin_trap();
                use(*f);
              }
          }
        }
      },
      true);
  // The filter driver over every record, the gnuplot filter writing beside the dataset.
  qvfuzz::run(
      [&] {
        Curvewright filter;
        filter.setRevisionCheck(false);
        const char* argv[] = {"curvewright", "-f", in.c_str(), "-E", "-q", "-a"};
        filter.driver(6, argv);
      },
      true);
  return 0;
}
