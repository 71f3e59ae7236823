/*
 * Keeps a field of values at the points of a lattice grid: a handle to the grid, a handle to the
 * value array, the number of ghost layers and a scale object that points at the array. The
 * constructors, redim and attach end in one of two reallocate forms, of which one copies a
 * supplied array and the other refers to it. Whatever puts another array in vals must attach
 * fieldScale to it again, or scaling would work on the old one. The array's base and point counts
 * must agree with the lattice, which ok() verifies.
 */
#include "fdm/FieldLattice.h"

#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fdm/GridLatticeB.h"
#include "fdm/GridLatticeC.h"
#include "gen/FieldFunc.h"
#include "la/LaCast.h"
#include "la/indexset/IndexSetBox.h"
#include "templates/VecSimplest.templates.h"

// Explicit instantiation: it needs the member definitions of the templates header, included above
// for this purpose.
template class VecSimplest<Handle_FieldLattice>;

namespace {
// "(a,b,c)": the entries of a list of counts.
String countList(const Ptv0dint& n) {
  // Entries are numbered from 1; counts 3 and 5 give "(3,5)", and an empty list gives "()".
  std::string s = "(";
  for (int i = 1; i <= n.n; ++i) {
    if (i > 1)
      s += ",";
    s += std::to_string(n(i));
  }
  return String((s + ")").c_str());
}
} // namespace

// ------------------------------------------------------------------ construction

FieldLattice::FieldLattice(const GridLattice& g, const char* name) : FieldWithPtValues(name) {
  // The cast gives the null pointer the type of the copying form's array; with no array to copy,
  // that form makes zeros.
  reallocate(g, static_cast<const ArrayGen_double*>(nullptr), name);
}

FieldLattice::FieldLattice(const GridLattice& g, ArrayGen_double& a, const char* name)
    : FieldWithPtValues(name) {
  reallocate(g, &a, name);
}

FieldLattice::FieldLattice(const GridLattice& g, ArrayGenSel_double& a, const char* name)
    : FieldWithPtValues(name) {
  // An ArrayGenSel is referred to, not copied: the field and the caller then work on the same
  // values.
  reallocate(g, &a, GridLattice::NONE, 0, name, false);
}

FieldLattice::FieldLattice(const GridLattice& g, int ghostLayers, const char* name)
    : FieldWithPtValues(name) {
  reallocate(g, nullptr, GridLattice::NONE, ghostLayers, name, false);
}

FieldLattice::FieldLattice(const GridLattice& g, GridLattice::Component c, const char* name,
                           bool makeGridCopy)
    : FieldWithPtValues(name) {
  reallocate(g, nullptr, c, 0, name, makeGridCopy);
}

FieldLattice::FieldLattice(const GridLattice& g, GridLattice::Component c, int ghostLayers,
                           const char* name, bool makeGridCopy)
    : FieldWithPtValues(name) {
  reallocate(g, nullptr, c, ghostLayers, name, makeGridCopy);
}

bool FieldLattice::redim(const GridLattice& g, const char* name) {
  return reallocate(g, static_cast<const ArrayGen_double*>(nullptr), name);
}

bool FieldLattice::redim(const GridLattice& g, const ArrayGen_double& a, const char* name) {
  return reallocate(g, &a, name);
}

bool FieldLattice::redim(const GridLattice& g, ArrayGenSel_double& a, const char* name) {
  return reallocate(g, &a, GridLattice::NONE, 0, name, false);
}

bool FieldLattice::redim(const GridLattice& g, int ghostLayers, const char* name) {
  return reallocate(g, nullptr, GridLattice::NONE, ghostLayers, name, false);
}

bool FieldLattice::redim(const GridLattice& g, GridLattice::Component c, const char* name,
                         bool makeGridCopy) {
  return reallocate(g, nullptr, c, 0, name, makeGridCopy);
}

bool FieldLattice::redim(const GridLattice& g, GridLattice::Component c, int ghostLayers,
                         const char* name, bool makeGridCopy) {
  return reallocate(g, nullptr, c, ghostLayers, name, makeGridCopy);
}

// Takes over only the other field's grid; the values start at zero, without ghost layers.
bool FieldLattice::redim(const FieldLattice& other, const char* name) {
  return reallocate(other.grid(), nullptr, GridLattice::NONE, 0, name, false);
}

// Finds the first index and the number of entries in direction d. An index set, where there is
// one, decides: limits 0 and 4 give lo = 0 and count = 4 - 0 + 1 = 5. Otherwise the array's own
// base and dimension are used.
void FieldLattice::arrayRange(const ArrayGenSel_double& a, int d, int& lo, int& count) {
  if (a.hasIndexSet()) {
    const IndexSet* s = a.getIndexSet();
    lo = s->minIndex(d);
    count = s->maxIndex(d) - s->minIndex(d) + 1;
    return;
  }
  Ptv0dint b(a.getNoIndices()), n(a.getNoIndices());
  a.getBase(b);
  a.getDim(n);
  lo = b(d);
  count = n(d);
}

// Sizes lo and count itself, so callers may pass empty ones. The array must have nd indices, which
// arrayFits and checkArray test before they call.
void FieldLattice::arrayShape(const ArrayGen_double& a, int nd, Ptv0dint& lo, Ptv0dint& count) {
  const ArrayGenSel_double* sel = a.cast2ArrayGenSel_double();
  lo.redim(nd);
  count.redim(nd);
  Ptv0dint b(nd), n(nd);
  if (!sel) {
    a.getBase(b);
    a.getDim(n);
  }
  for (int d = 1; d <= nd; ++d) {
    if (sel) {
      arrayRange(*sel, d, lo(d), count(d));
    } else {
      lo(d) = b(d);
      count(d) = n(d);
    }
  }
}

// Asks the same questions as checkArray but reports nothing, for callers that only want to know.
bool FieldLattice::arrayFits(const GridLattice& g, const ArrayGen_double& a) {
  const int nd = g.getNoSpaceDim();
  if (a.getNoIndices() != nd)
    return false;
  Ptv0dint lo, count;
  arrayShape(a, nd, lo, count);
  return count == g.getNoGridPoints() && lo == g.getBase();
}

void FieldLattice::checkArray(const GridLattice& g, const ArrayGen_double& a) const {
  const char* where = "FieldLattice::reallocate";
  const int nd = g.getNoSpaceDim();
  // Without the same number of indices the comparisons per direction have no meaning, so this
  // mismatch is reported alone. Counts and base are independent of each other and may both be
  // reported.
  if (a.getNoIndices() != nd) {
    errorFP(where, "%dD grid, but %d indices in the supplied coefficient array", nd,
            a.getNoIndices());
    return;
  }
  Ptv0dint lo, count;
  arrayShape(a, nd, lo, count);
  const Ptv0dint points = g.getNoGridPoints();
  if (count != points)
    errorFP(where, "Grid has %s points and coefficients array has %s", countList(points).c_str(),
            countList(count).c_str());
  if (lo != g.getBase())
    errorFP(where, "Incompatible base for grid and coefficient array.");
}

// The copying form: later changes to the caller's array do not reach the field. Returns true when
// the values are new zeros and false when they came from a. A null name keeps the present field
// name.
bool FieldLattice::reallocate(const GridLattice& g, const ArrayGen_double* a, const char* name) {
  if (name)
    setFieldname(name);
  if (!g.ok())
    errorFP("FieldLattice reallocate", "grid must be properly initialized!");
  gridH.rebind(g);
  nsd = g.getNoSpaceDim();
  bool fresh = true;
  Handle<ArrayGenSel_double> made(new ArrayGenSel_double());
  if (a) {
    checkArray(g, *a);
    Ptv0dint n(a->getNoIndices()), b(a->getNoIndices());
    a->getDim(n);
    a->getBase(b);
    made->redim(n);
    // The base is copied along with the dimensions, so that an index means the same entry in the
    // copy as in a.
    made->setBase(b);
    for (int p = 1; p <= a->size() && p <= made->size(); ++p)
      made->singleIndex1(p) = a->singleIndex1(p);
    fresh = false;
  } else {
    made->redim(g.getNoGridPoints());
    made->setBase(g.getBase());
    made->fill(0.0);
  }
  vals = made;
  ghost = 0;
  fieldScale.attach(*vals);
  return fresh;
}

// The referring form: a supplied array becomes the field's own storage, and the result is false.
// Without one, a zeroed array with ghostLayers is made to fit the lattice, and the result is true.
bool FieldLattice::reallocate(const GridLattice& g, ArrayGenSel_double* a, GridLattice::Component c,
                              int ghostLayers, const char* name, bool makeGridCopy) {
  if (name)
    setFieldname(name);
  if (!g.ok())
    errorFP("FieldLattice constructor", "grid must be properly initialized!");
  gridH.rebind(g);
  nsd = g.getNoSpaceDim();
  ghost = ghostLayers;
  gridH->setComponent(c);
  if (a) {
    checkArray(g, *a);
    vals.rebind(*a);
    fieldScale.attach(*vals);
    return false;
  }
  // A copy gives the field a lattice of its own, whose size can change without changing g. Only
  // the B and C lattice types are copied; for another type copy stays null and the field goes on
  // with g.
  if (c != GridLattice::NONE && makeGridCopy) {
    GridLattice* copy = nullptr;
    if (g.cast2GridLatticeB())
      copy = new GridLatticeB(nsd, g.scalarInHalfIndex());
    else if (g.cast2GridLatticeC())
      copy = new GridLatticeC(nsd, g.scalarInHalfIndex());
    if (copy) {
      copy->copy(g);
      copy->changeGridSize();
      gridH.rebind(copy);
    }
  }
  // Fetched after the possible change of grid, so that the array is laid out for the lattice the
  // field ends up with. The index base must be set before the box, which reads its limits from it.
  GridLattice& lattice = gridH.getRef();
  lattice.setIndexBase();
  const IndexSetBox box(lattice.getBase(), lattice.getMaxI());
  Handle<ArrayGenSel_double> made(new ArrayGenSel_double(box, ghostLayers));
  made->fill(0.0);
  vals = made;
  fieldScale.attach(*vals);
  return true;
}

// A grid that is not a lattice leaves the field as it was. A lattice replaces the values by zeros,
// with no ghost layers, and the null name keeps the field's name.
void FieldLattice::attach(Grid& g) {
  const GridLattice* lattice = QV_CAST_REF(g, GridLattice);
  if (!lattice)
    return;
  if (!lattice->ok())
    errorFP("FieldLattice::attach", "cannot use the grid (not ok)");
  reallocate(*lattice, nullptr, GridLattice::NONE, 0, nullptr, false);
}

// ------------------------------------------------------------------ access

ArrayGen_double& FieldLattice::values0() {
  // Goes through the const version, so that the ghost warning is written in one place.
  const FieldLattice& self = *this;
  return const_cast<ArrayGen_double&>(self.values0());
}

const ArrayGen_double& FieldLattice::values0() const {
  if (ghost != 0)
    warningFP("ArrayGen(NUMT)& FieldLattice:: values0 ()",
              "This field object has a ghost (fictitious) boundary. It is\nthen unsafe to "
              "extract the ArrayGen part of an ArrayGenSel.");
  return values();
}

double& FieldLattice::valueIndex(const Ptv0dint& index) {
  if (index.n != nsd)
    errorFP("FieldLattice::valueIndex", "index has incompatible length");
  return values()(index);
}

double FieldLattice::valueIndex(const Ptv0dint& index) const {
  if (index.n != nsd)
    errorFP("FieldLattice::valueIndex", "index has incompatible length");
  return values()(index);
}

// Both limits belong to the array: with base 0 and largest index 4, index 4 is inside and 5 is
// not. A different number of indices gives false, not an error.
bool FieldLattice::inArray(const Ptv0dint& index) const {
  const ArrayGenSel_double& a = values();
  const int nd = a.getNoIndices();
  if (index.n != nd)
    return false;
  Ptv0dint lo(nd), hi(nd);
  a.getBase(lo);
  a.getMaxI(hi);
  for (int d = 1; d <= nd; ++d)
    if (index(d) < lo(d) || index(d) > hi(d))
      return false;
  return true;
}

// ------------------------------------------------------------------ values and arithmetic

void FieldLattice::add(Field& f, int p, double c) {
  // The cast gives null for a field of another type, and nothing is added then.
  const FieldLattice* other = QV_CAST_REF(f, FieldLattice);
  if (other)
    values().add(other->valuesVec(), p, c);
}

// Evaluates f at the points the grid's iterator visits; other entries keep their values. The
// iterator's position belongs to the grid, so f must not start another walk over the same lattice.
void FieldLattice::fill(const FieldFunc& f, double t) {
  GridLattice& g = grid();
  ArrayGenSel_double& a = values();
  Ptv0ddouble x;
  Ptv0dint index;
  g.startIterator();
  while (g.nextPt(x, index))
    a(index) = f(x, t);
}

FieldLattice& FieldLattice::operator=(const FieldFunc& f) {
  // An assignment has no time to pass on, so f gets a fixed number as t; a function that depends
  // on time belongs in a direct call of fill.
  fill(f, -99999);
  return *this;
}

FieldLattice& FieldLattice::operator=(const FieldLattice& f) {
  if (this == &f)
    return *this;
  if (!f.ok()) {
    fatalerrorFP("FieldLattice::operator=", "argument field is not ok");
    return *this;
  }
  // Storage is replaced only when there is none or its shape differs. In the compatible case the
  // values are written into the present array, and the field keeps its own grid.
  if (!vals.ok() || !vals->compatible(f.values()))
    reallocate(f.grid(), nullptr, f.grid().getComponent(), f.ghost, nullptr, true);
  *vals = f.values();
  ghost = f.ghost;
  nsd = f.nsd;
  // The other field's name is taken only by a field that has none.
  if (!hasFieldname())
    setFieldname(f.getFieldname().c_str());
  return *this;
}

void FieldLattice::value(const ArrayGenSel_double& a) {
  if (!values().compatible(a)) {
    errorFP("FieldLattice::value", "Incompatible arrays");
    return; // another length would no longer match the lattice
  }
  // Assigns into the existing array, so fieldScale stays attached to the right object.
  values() = a;
}

void FieldLattice::copyWithoutGhostBoundary(const FieldLattice& f) {
  if (ghost != 0) {
    warningFP("void FieldLattice::copyWithoutGhostBoundary(const FieldLattice& f)",
              "This function can only be used for fields without a\nghost boundary. Use "
              "operator= instead. (I'll do that...)");
    *this = f;
    return;
  }
  // Every lattice point of this field takes f's value there (f's ghost entries are left out).
  GridLattice& g = grid();
  ArrayGenSel_double& a = values();
  Ptv0dint index;
  g.startIterator();
  while (g.nextPt(index)) {
    // The first point f cannot supply ends the copy; points visited before it already hold f's
    // values.
    if (!f.inArray(index)) {
      errorFP("FieldLattice::copyWithoutGhostBoundary",
              "the field \"%s\" has no value at the point %s of this lattice",
              f.getFieldname().c_str(), index.printAsIndex().c_str());
      return;
    }
    a(index) = f.values()(index);
  }
}

// Swaps handles, so no value is copied. Grids, nsd and names stay where they are, and both fields
// therefore need lattices that fit either array.
void FieldLattice::exchangeValues(FieldLattice& other) {
  std::swap(vals, other.vals);
  std::swap(ghost, other.ghost);
  // The value scales point at the arrays themselves: each follows its field's new array.
  if (vals.ok())
    fieldScale.attach(*vals);
  if (other.vals.ok())
    other.fieldScale.attach(*other.vals);
}

void FieldLattice::minmax(double& min, double& max, GridWithPts*) const {
  const ArrayGenSel_double& a = values();
  const int n = a.size();
  // An empty array gives 0 for both results; otherwise the first entry starts the search, which
  // goes on from the second.
  min = n > 0 ? a.singleIndex1(1) : 0;
  max = min;
  for (int p = 2; p <= n; ++p) {
    const double v = a.singleIndex1(p);
    if (v < min)
      min = v;
    if (v > max)
      max = v;
  }
}

// ------------------------------------------------------------------ consistency

bool FieldLattice::ok() const {
  const char* where = "FieldLattice::ok";
  // A bad grid does not end the check at once, so that a missing or empty value array is reported
  // in the same call. The comparisons further down need both and are reached only when both are
  // there.
  bool good = true;
  if (!gridH.ok()) {
    errorFP(where, "%s-handle is empty! You must create %s", "mesh", "mesh");
    good = false;
  } else if (!gridH->ok()) {
    errorFP(where, "%s is not ok", "mesh()");
    good = false;
  }
  if (!vals.ok()) {
    errorFP(where, "%s-handle is empty! You must create %s", "vec", "vec");
    return false;
  }
  if (vals->size() <= 0) {
    errorFP(where, "%s is not ok", "vec()");
    return false;
  }
  if (!good)
    return false;
  const GridLattice& g = *gridH;
  if (vals->getNoIndices() != nsd) {
    errorFP(where, "the value array has %d indices, the lattice %d dimensions",
            vals->getNoIndices(), nsd);
    return false;
  }
  // A direction with 4 divisions has 5 points, so count must be 5. The loop goes on after a
  // mismatch, to report the other directions too.
  for (int d = 1; d <= nsd; ++d) {
    int lo = 0, count = 0;
    arrayRange(*vals, d, lo, count);
    if (lo != g.getBase(d)) {
      errorFP(where, "base in %d-dir (=%d) is incompatible (mesh-base=%d)", d, lo, g.getBase(d));
      good = false;
    } else if (count != g.getDivisions(d) + 1) {
      errorFP(where, "%d divisions in %d-dir of the value array, but %d in the mesh", count - 1, d,
              g.getDivisions(d));
      good = false;
    }
  }
  return good;
}

// ------------------------------------------------------------------ scaling

void FieldLattice::attachValues(const char* where) {
  // reallocate and exchangeValues attach the array already; the rest is a fallback that warns and
  // then attaches, so that scaling can go on.
  if (fieldScale.hasAttachedVector())
    return;
  warningFP(where, "Unattached nodal_values, not expected");
  fieldScale.attach(values());
}

// Values and grid are scaled together to stay consistent. The grid may be shared, so other fields
// on the same lattice see its change as well.
Field& FieldLattice::scale() {
  attachValues("FieldLattice::scale");
  fieldScale.scale();
  grid().scale();
  return *this;
}

Field& FieldLattice::unscale() {
  attachValues("FieldLattice::unscale");
  fieldScale.unscale();
  grid().unscale();
  return *this;
}
