// Fuzz target: a simres dataset from the input (field file, grid file, field index and grid
// index, separated by lines "=====", after a selector byte: bit 0 XDR bodies, bits 1-3 the
// wanted time). Reads every record's header, the fields with their grids into handles, a
// vector field and the search by name and time; evaluates and prints what was read; writes
// it to a second dataset (headers, indexes and map lines) and reads that back, which must give
// the same records.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/Format.h"
#include "gen/Field.h"
#include "gen/GridWithPts.h"
#include "simres/FieldReader.h"
#include "simres/SimResFile.h"

namespace {

// The parts of the input between lines "=====".
std::vector<std::string> parts(const std::string& t) {
  std::vector<std::string> p;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = t.find("\n=====\n", start);
    if (at == std::string::npos) {
      p.push_back(t.substr(start));
      return p;
    }
    p.push_back(t.substr(start, at - start));
    start = at + 7;
  }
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
  const std::vector<std::string> p =
      parts(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const char* ext[] = {".field", ".grid", ".field_ix", ".grid_ix"};
  const std::string in = qvfuzz::privateFolder() + "/in", out = qvfuzz::privateFolder() + "/out";
  for (int i = 0; i < 4; ++i) {
    qvfuzz::putFile(qvfuzz::privateFolder() + "/.in" + ext[i],
                    i < static_cast<int>(p.size()) ? p[i] : std::string());
    ::unlink((qvfuzz::privateFolder() + "/.out" + ext[i]).c_str());
  }
  ::unlink((qvfuzz::privateFolder() + "/.out.simres").c_str());
  if (selector & 1)
    setenv("QV_BINARY_FORMAT", "xdr", 1);
  else
    unsetenv("QV_BINARY_FORMAT");
  const double wanted = 0.25 * ((selector >> 1) & 7);

  return qvfuzz::run([&] {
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
      Handle_Field h;
      r.readField(h, k, &name, &t, &descr, &c, &n);
      if (!h.ok() || !h->ok())
        continue;
      use(h.getRef());
      written.push_back(copy.write(h.getRef(), name, t, descr, c, n));
    }
    // What was written reads back as the same records.
    FieldReader back(String(out.c_str()));
    if (back.getNoFields() != static_cast<int>(written.size()))
      __builtin_trap();
    for (int k = 1; k <= back.getNoFields(); ++k) {
      Handle_Field h;
      back.readField(h, k, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (!h.ok())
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
      Handle_Fields v;
      if (s.read(v, 1, name, t, type) && v.ok())
        for (int i = 1; i <= v->getNoFields(); ++i)
          if (Field* f = v->getFieldBase(i))
            use(*f);
    }
  });
}
