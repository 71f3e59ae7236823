// The stored, packed and printed forms of a lattice field. The stored form is the value array's
// print form with the header "Nodal values in finite difference mesh" (ASCII: every value
// labelled by its multi-index, three a line; binary: the count, the value size and the values);
// the packed form is one record per lattice point: its indices as ints, then its value.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/FieldLattice.h"
#include "gen/StoredValues.h"

void FieldLattice::unloadData(Os os) const {
  values().print(os, "Nodal values in finite difference mesh", 3);
}

void FieldLattice::loadData(Is is) {
  if (!vals.ok()) {
    errorFP("FieldLattice::loadData",
            "the field \"%s\" has no value array to load into: attach it to its grid first",
            fieldname.c_str());
    return;
  }
  if (loadStoredValues(is, *vals, "FieldLattice::loadData"))
    nsd = vals->getNoIndices();
}

void FieldLattice::print(Os os) const {
  os->setFormat(ASCII);
  os << "\n\n";
  os->resetFormat();
  grid().print(os);
  const String header = aform("Finite difference field \"%s\", point values", fieldname.c_str());
  values().print(os, header.c_str(), 3);
}

void FieldLattice::scan(Is is) {
  const char* where = "FieldLattice::scan";
  if (!vals.ok()) {
    errorFP(where, "the field \"%s\" has no value array to read into", fieldname.c_str());
    return;
  }
  // The storage is not made again: a lattice it does not fit is refused; the grid is restored
  // unless both the lattice and the values are taken.
  GridLattice before;
  before = grid();
  grid().scan(is);
  if (!arrayFits(grid(), *vals)) {
    errorFP(where,
            "the lattice read, %s, does not fit the %d values of the field \"%s\"; the grid "
            "is left as it was and nothing was loaded",
            grid().print().c_str(), vals->size(), fieldname.c_str());
    grid() = before;
    return;
  }
  if (!loadStoredValues(is, *vals, where))
    grid() = before; // the values were refused (reported): the field stays as it was
}

void FieldLattice::pack(CharPack& cp) {
  GridLattice& g = grid();
  const int n = values().size();
  const int bytes = n * 8 + n * nsd * 4;
  if (cp.size() != bytes)
    cp.redim(bytes);
  cp.position = 1;
  cp.itemCount = 0;
  ArrayGenSel_double& a = values();
  Ptv0dint index;
  g.startIterator();
  while (g.nextPt(index)) {
    for (int d = 1; d <= nsd; ++d)
      cp.pack(index(d));
    cp.pack(a(index));
  }
}

void FieldLattice::unpack(CharPack& cp, int nbytes) {
  const char* where = "FieldLattice::unpack(CharPack& package)";
  const int recordBytes = nsd * 4 + 8;
  if (nsd <= 0 || nbytes < 0) {
    errorFP(where, "cannot unpack %d bytes into a field of %d dimensions", nbytes, nsd);
    return;
  }
  const int records = nbytes / recordBytes;
  ArrayGenSel_double& a = values();
  Ptv0dint index(nsd);
  for (int r = 1; r <= records; ++r) {
    double v = 0;
    bool complete = true;
    for (int d = 1; d <= nsd; ++d)
      complete = complete && cp.unpack(index(d));
    complete = complete && cp.unpack(v);
    if (!complete) {
      errorFP(where, "the package ends in record %d of %d", r, records);
      return;
    }
    if (!inArray(index)) {
      errorFP(where, "record %d names the point %s, which the field does not have", r,
              index.printAsIndex().c_str());
      continue;
    }
    a(index) = v;
  }
}
