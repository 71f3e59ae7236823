/*
 * Restricts vector arithmetic, norms and printing to the entries picked by a bound index set, and
 * falls back to the whole vector where no set is bound. The set arrives through redim, activate or
 * a copy. An operation first checks its operands with operand and the set with setOk, then
 * forEachSelected turns the set into storage positions and calls a small function on each. Because
 * operands have the same length, one position serves all the arrays. Entries outside the set keep
 * their values.
 */
#include "la/ArrayGenSel.h"

#include <cmath>
#include <memory>

#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/Vector_prm.h"
#include "la/indexset/IndexSetBox.h"
#include "la/indexset/IndexSet_prm.h"

ArrayGenSel_double::ArrayGenSel_double(const ArrayGenSel_double& x)
    : VecSimplest<double>(), VecSimple<double>(), ArrayGen_double() {
  ArrayGen_double::operator=(static_cast<const ArrayGen_double&>(x));
  if (x.set.ok())
    x.set->getIndexIterator(set);
}

// Calls f with one-based storage positions, one run of the iterated component at a time, which
// avoids working out a position for each entry. The walk lives in the set object itself, hence the
// cast, so f must not start another walk over the same set.
template <class F> void ArrayGenSel_double::forEachSelected(const IndexSet& s, F&& f) const {
  IndexSet& it = const_cast<IndexSet&>(s);
  Ptv0dint ind(getNoIndices());
  it.startIterator(ind);
  while (it.iterate()) {
    // The whole run of the iterated component is visited here; the set's own step then ends it.
    const int c = it.itDim(), top = it.top(), step = it.getStep();
    // In an array of lengths 4 and 5, a run along the second index with step 1 moves 4 places per
    // entry.
    const int stride = strideOf(c) * step;
    int pos = position(ind);
    int v = ind(c);
    for (; v <= top; v += step, pos += stride)
      f(pos);
    // Leaves the component at the last visited index so that the set's next step goes past the
    // end. From 2 to 7 with step 2 the run visits 2, 4, 6 and leaves 6.
    ind(c) = v - step;
  }
}

// The set must have as many indices as the array and its extreme indices must lie inside the
// array's ranges. An empty set passes on the number of indices alone.
bool ArrayGenSel_double::compatible(const IndexSet& s) const {
  const int nd = getNoIndices();
  if (s.dim() != nd)
    return false;
  Ptv0dint lo(nd), hi(nd);
  getBase(lo);
  getMaxI(hi);
  for (int k = 1; k <= nd; ++k)
    if (s.size() > 0 && (s.minIndex(k) < lo(k) || s.maxIndex(k) > hi(k)))
      return false;
  return true;
}

// Asked again before each operation, as the array may have been resized after the set was bound.
// Needs a bound set.
bool ArrayGenSel_double::setOk(const char* where) const {
  if (compatible(*set))
    return true;
  errorFP(where, "internal index set not compatible with array size !");
  return false;
}

// Gives the dense vector behind x, or null when x is of another kind or length; callers then leave
// without writing. The text must hold two %d, for this length and that of x.
const Vec_double* ArrayGenSel_double::operand(const Vector_double& x, const char* where,
                                              const char* text) const {
  const Vec_double* v = QV_CAST_REF(x, Vec_double);
  if (!v)
    return nullptr;
  if (v->size() != size()) {
    errorFP(where, text, size(), v->size());
    return nullptr; // read at this array's positions it would leave its storage
  }
  return v;
}

bool ArrayGenSel_double::redim(const IndexSet& s, int layers) {
  Ptv0dint g(s.dim());
  g.fill(layers);
  return redim(s, g);
}

// Sizes the array to the range of the set plus extra layers on both sides. A set over 1..10 with
// one layer gives base 0 and length 12, that is 0..11. Indices for which layers has no entry get
// none.
bool ArrayGenSel_double::redim(const IndexSet& s, const Ptv0dint& layers) {
  s.getIndexIterator(set);
  const int nd = s.dim();
  Ptv0dint n(nd), b(nd);
  for (int k = 1; k <= nd; ++k) {
    const int g = k <= layers.n ? layers(k) : 0;
    b(k) = s.minIndex(k) - g;
    n(k) = s.maxIndex(k) - s.minIndex(k) + 2 * g + 1;
  }
  const int before = size();
  ArrayGen_double::redim(n);
  setBase(b);
  return size() != before;
}

// Builds the index set from the parameters first. Given divisions then fix the layout; otherwise
// it follows from the set and maxoffset. Without a usable set the array stays as it was and the
// result is false.
bool ArrayGenSel_double::redim(const Vector_prm_double& p) {
  std::unique_ptr<IndexSet_prm> ip(IndexSet_prm::construct());
  if (!ip)
    return false;
  ip->index_set_storage = p.index_set_storage;
  ip->index_set_string = p.index_set_string;
  ip->nsd = p.nsd;
  Handle_IndexSet made(ip->create());
  if (!made.ok())
    return false;
  if (p.divisions.n > 0) {
    made->getIndexIterator(set);
    const int before = size();
    ArrayGen_double::redim(p.divisions);
    if (p.base.n > 0)
      setBase(p.base);
    // A mismatch is reported but the set stays bound; setOk then stops the operations that use it.
    if (!compatible(*set))
      errorFP("ArrayGenSel:: Constructor (prm(Vector)) ",
              "Index set not compatible with array size !");
    return size() != before;
  }
  return redim(*made, p.maxoffset);
}

// Binds a set covering the array's whole index box, so that each entry is selected.
void ArrayGenSel_double::activate() {
  const int nd = getNoIndices();
  Ptv0dint lo(nd), hi(nd);
  getBase(lo);
  getMaxI(hi);
  set.rebind(new IndexSetBox(lo, hi));
}

void ArrayGenSel_double::activate(const IndexSet& s) {
  // A set that does not fit is refused and the one bound before remains.
  if (!compatible(s)) {
    errorFP("ArrayGenSel(Type)::activate", "index set is not compatible with array allocation !");
    return;
  }
  s.getIndexIterator(set);
}

const IndexSet* ArrayGenSel_double::getIndexSet() const {
  if (!set.ok()) {
    errorFP("ArrayGenSel(Type)::getIndexSet", "Sorry, no index set in this ArrayGenSel object!");
    return nullptr;
  }
  return set.getPtr();
}

void ArrayGenSel_double::attach(ArrayGen_double& a) {
  Ptv0dint n(a.getNoIndices()), b(a.getNoIndices());
  a.getDim(n);
  a.getBase(b);
  // The layout is set before the storage is handed over. storage1 is one-based, so its entry 1 is
  // the first value of a. The bound index set is not touched.
  ArrayGenSimplest<double>::init(n);
  setBase(b);
  VecSimplest<double>::redim(a.storage1() + 1, a.size(), 1);
  reset();
}

// Takes the layout and values of a but keeps the bound index set, which may therefore no longer
// fit.
void ArrayGenSel_double::pureCopy(const ArrayGen_double& a) {
  Ptv0dint n(a.getNoIndices()), b(a.getNoIndices());
  a.getDim(n);
  a.getBase(b);
  ArrayGen_double::redim(n);
  setBase(b);
  // Copies by storage position, which is valid because both arrays now have the same layout.
  for (int p = 1; p <= size(); ++p)
    storage1()[p] = a.storage1()[p];
  reset();
}

ArrayGenSel_double& ArrayGenSel_double::operator=(const ArrayGenSel_double& x) {
  if (this == &x)
    return *this;
  ArrayGen_double::operator=(static_cast<const ArrayGen_double&>(x));
  // If x has no set, the one bound here stays.
  if (x.set.ok())
    x.set->getIndexIterator(set);
  return *this;
}

ArrayGenSel_double& ArrayGenSel_double::operator=(const ArrayGen_double& x) {
  if (&x == this)
    return *this;
  if (x.size() == size()) {
    ArrayGen_double::operator=(x);
    return *this;
  }
  const char* where = "ArrayGenSel(Type)::operator=(const ArrayGen(Type)& X)";
  if (size() < x.size()) {
    fatalerrorFP(where, "The ArrayGenSel object (this) is smaller than the\nArrayGen object (X), "
                        "hence the two arrays are notcompatible and operator= is illegal.");
    return *this;
  }
  if (x.getNoIndices() != getNoIndices()) {
    errorFP("ArrayGenSel(Type):: operator = (const ArrayGen(Type)& X)",
            "The arrays were allocated with different number of\nindices (%d vs %d). Operator= is "
            "not performed.",
            getNoIndices(), x.getNoIndices());
    return *this;
  }
  if (getNoIndices() > 3) {
    fatalerrorFP(where, "This function is not implemented for %dD arrays.", getNoIndices());
    return *this;
  }
  const int nd = getNoIndices();
  Ptv0dint lo(nd), hi(nd), xlo(nd), xhi(nd);
  getBase(lo);
  getMaxI(hi);
  x.getBase(xlo);
  x.getMaxI(xhi);
  // Each range of the source must lie within this array, since copyBox writes at the source's
  // indices.
  for (int k = 1; k <= nd; ++k)
    if (xlo(k) < lo(k) || xhi(k) > hi(k)) {
      errorFP("ArrayGenSel(Type):: operator = (const ArrayGen(Type)& X)",
              "index %d of the source runs over [%d,%d], outside [%d,%d] of this array; "
              "operator= is not performed",
              k, xlo(k), xhi(k), lo(k), hi(k));
      return *this;
    }
  copyBox(x, *this, x);
  return *this;
}

// Works on the given set s, not on the bound one, and so needs no bound set.
void ArrayGenSel_double::fillSel(const IndexSet& s, double v) {
  if (!compatible(s)) {
    errorFP("ArrayGenSel::fillSel", "index set not compatible with array size!");
    return;
  }
  double* a = storage1();
  forEachSelected(s, [a, v](int p) { a[p] = v; });
}

void ArrayGenSel_double::reset() {
  norm_work = 0;
  inner_work = 0;
}

// Counts the selected entries, or all of them when no set is bound.
int ArrayGenSel_double::getNoEntries() const {
  return set.ok() ? set->size() : size();
}

// Gives h an array of this kind with the same layout, zero values and, where one is bound here,
// the same index set. The result is true for a new object even if the lengths agree.
bool ArrayGenSel_double::makeItSimilar(Handle_Vector_double& h) const {
  Ptv0dint n(getNoIndices()), b(getNoIndices());
  getDim(n);
  getBase(b);
  bool fresh = false;
  if (!h.ok() || String(h->getInfo()) != "ArrayGenSel_double") {
    h.rebind(new ArrayGenSel_double());
    fresh = true;
  }
  ArrayGenSel_double* a = QV_CAST_PTR(*h, ArrayGenSel_double);
  if (!a)
    return false;
  const int before = a->size();
  a->ArrayGen_double::redim(n);
  a->setBase(b);
  a->fill(0.0);
  if (set.ok())
    set->getIndexIterator(a->set);
  return fresh || a->size() != before;
}

namespace {
const char* const lengthText = "this->length=%d != y.length=%d";
const char* const secondLengthText = "this->length=%d != z.length=%d";
} // namespace

// The result at each position depends on the operands at that position alone, so this array may
// itself be one of them. The other forms of add keep to this as well.
void ArrayGenSel_double::add(const Vector_double& x, const Vector_double& y) {
  if (!set.ok()) {
    Vec_double::add(x, y);
    return;
  }
  const char* where = "ArrayGenSel::add(y,z)";
  const Vec_double* a = operand(x, where, lengthText);
  const Vec_double* b = operand(y, where, "this->length=%d !=z.length=%d");
  // Both operands have been looked at by now, so two wrong lengths give two messages.
  if (!a || !b || !setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  const double *pa = a->getPtr1(), *pb = b->getPtr1();
  forEachSelected(*set, [=](int p) { t[p] = pa[p] + pb[p]; });
}

// With a set bound, a character other than '+' means subtraction.
void ArrayGenSel_double::add(const Vector_double& x, char op, const Vector_double& y) {
  if (op == '+') {
    add(x, y);
    return;
  }
  if (!set.ok()) {
    Vec_double::add(x, op, y);
    return;
  }
  const char* where = "ArrayGenSel::add(y,s,z)";
  const Vec_double* a = operand(x, where, lengthText);
  const Vec_double* b = operand(y, where, secondLengthText);
  if (!a || !b || !setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  const double *pa = a->getPtr1(), *pb = b->getPtr1();
  forEachSelected(*set, [=](int p) { t[p] = pa[p] - pb[p]; });
}

void ArrayGenSel_double::add(const Vector_double& x, double s, const Vector_double& y) {
  if (!set.ok()) {
    Vec_double::add(x, s, y);
    return;
  }
  const char* where = "ArrayGenSel::add(y,b,z)";
  const Vec_double* a = operand(x, where, lengthText);
  const Vec_double* b = operand(y, where, secondLengthText);
  if (!a || !b || !setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  const double *pa = a->getPtr1(), *pb = b->getPtr1();
  forEachSelected(*set, [=](int p) { t[p] = pa[p] + s * pb[p]; });
}

void ArrayGenSel_double::add(double ca, const Vector_double& x, double cb, const Vector_double& y) {
  if (!set.ok()) {
    Vec_double::add(ca, x, cb, y);
    return;
  }
  const char* where = "ArrayGenSel::add(a,y,b,z)";
  const Vec_double* a = operand(x, where, lengthText);
  const Vec_double* b = operand(y, where, secondLengthText);
  if (!a || !b || !setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  const double *pa = a->getPtr1(), *pb = b->getPtr1();
  forEachSelected(*set, [=](int p) { t[p] = ca * pa[p] + cb * pb[p]; });
}

// Adds f times the power of y to the present values instead of replacing them. For power 4, y = 3
// and f = 0.5 an entry grows by 0.5 * 81 = 40.5. Power 0 adds f itself.
void ArrayGenSel_double::add(const Vector_double& y, int power, double f) {
  if (!set.ok()) {
    Vec_double::add(y, power, f);
    return;
  }
  const Vec_double* b =
      operand(y, "ArrayGenSel::add(y,power,front_factor)", "this->length=%d !=y.length=%d");
  if (!b || !setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  const double* pb = b->getPtr1();
  forEachSelected(*set, [=](int p) {
    const double v = pb[p];
    double w;
    // Small powers are plain products; the rest, negative ones included, go to std::pow.
    switch (power) {
    case 1:
      w = v;
      break;
    case 2:
      w = v * v;
      break;
    case 3:
      w = v * v * v;
      break;
    case 4:
      w = (v * v) * (v * v);
      break;
    default:
      w = std::pow(v, power);
    }
    t[p] += f * w;
  });
}

void ArrayGenSel_double::add(double c) {
  if (!set.ok()) {
    Vec_double::add(c);
    return;
  }
  if (!setOk("ArrayGenSel(Type)::add"))
    return;
  double* t = storage1();
  forEachSelected(*set, [=](int p) { t[p] += c; });
}

void ArrayGenSel_double::mult(double c) {
  if (!set.ok()) {
    Vec_double::mult(c);
    return;
  }
  if (!setOk("ArrayGenSel(Type)::mult"))
    return;
  double* t = storage1();
  forEachSelected(*set, [=](int p) { t[p] *= c; });
}

// g is called once per selected entry with the old value and must be defined for it.
void ArrayGenSel_double::apply(double (*g)(double)) {
  if (!set.ok()) {
    Vec_double::apply(g);
    return;
  }
  if (!setOk("ArrayGenSel(Type)::apply"))
    return;
  double* t = storage1();
  forEachSelected(*set, [=](int p) { t[p] = g(t[p]); });
}

// A refused operand or set yields 0, the same value as for orthogonal vectors, so the message is
// what tells them apart.
double ArrayGenSel_double::inner(const Vector_double& y) const {
  if (!set.ok())
    return Vec_double::inner(y);
  const Vec_double* b = operand(y, "ArrayGenSel::inner(y)", lengthText);
  if (!b || !setOk("ArrayGenSel(Type)::inner"))
    return 0;
  const double* t = storage1();
  const double* pb = b->getPtr1();
  double s = 0;
  forEachSelected(*set, [&](int p) { s += t[p] * pb[p]; });
  return s;
}

// Shared by norm and normDiff: with other null it measures this array, otherwise the difference at
// equal positions. The caller must have checked the set and the length of other. A type that is
// not handled gives 0.
double ArrayGenSel_double::normOf(const double* other, Norm_type type, const char* where) const {
  const double* t = storage1();
  double s = 0;
  if (type == Linf) {
    s = -1.0;
    forEachSelected(*set, [&](int p) {
      const double v = std::fabs(other ? t[p] - other[p] : t[p]);
      if (v > s)
        s = v;
    });
    return s;
  }
  if (type != l1 && type != L1 && type != l2 && type != L2)
    return 0;
  const bool squares = type == l2 || type == L2;
  forEachSelected(*set, [&](int p) {
    const double v = other ? t[p] - other[p] : t[p];
    s += squares ? v * v : std::fabs(v);
  });
  // The capital types average over the number of selected entries, and this comes before the root.
  // For values 3 and 4, l1 is 7 and L1 is 3.5, while l2 is 5 and L2 is sqrt(12.5), about 3.54.
  if ((type == L1 || type == L2) && set->size() > 0) // an empty selection has norm 0
    s /= set->size();
  if (squares) {
    if (s < 0)
      warningFP(where, "sum=%g <0, something must be wrong!", s);
    s = std::sqrt(s);
  }
  return s;
}

double ArrayGenSel_double::norm(Norm_type type) const {
  if (!set.ok())
    return Vec_double::norm(type);
  if (!setOk("ArrayGenSel(Type)::norm"))
    return 0;
  return normOf(nullptr, type, "ArrayGenSel(Type)::norm");
}

double ArrayGenSel_double::normDiff(const Vector_double& y, Norm_type type) const {
  if (!set.ok())
    return Vec_double::normDiff(y, type);
  // The length is checked before the pointer is taken, as normOf reads other at the positions of
  // this array.
  const Vec_double* b =
      operand(y, "ArrayGenSel::normDiff(y, . )", "this->length=%d != y .length=%d");
  if (!b || !setOk("ArrayGenSel(Type)::norm"))
    return 0;
  return normOf(b->getPtr1(), type, "ArrayGenSel(Type)::norm");
}

// Writes a header if a name is given, then the selected entries, labelled with their indices in
// named ASCII output. Without a bound set the whole array is printed by print.
void ArrayGenSel_double::printSel(Os os, const char* name, int perLine) const {
  // The value is used as a divisor for the line breaks, so it must not be 0.
  if (perLine < 1)
    perLine = 1;
  const bool widthless = os->getFormatWidth(0.0) == 0;
  if (widthless)
    os->setRealFormat("%13e");
  if (size() <= 0 || !set.ok()) {
    if (size() <= 0)
      errorFP("ArrayGenSimple(Type)::print", "Cannot print un-ok object!");
    else
      print(os, name, perLine);
    if (widthless)
      os->resetRealFormat();
    return;
  }
  // The header is written as text in either mode, so the format is remembered here and put back at
  // the end.
  const bool binary = os->getFormat() == BINARY;
  os->setFormat(ASCII);
  if (name) {
    os << "\n[" << set->size() << "]";
    os->put(binary ? 'b' : ' ');
    os << " " << name << " $";
    if (!binary)
      os << "  \n";
  }
  const int nd = getNoIndices();
  Ptv0dint hi(nd);
  getMaxI(hi);
  int largest = 0;
  bool negative = false;
  // Finds the label width from the upper bounds: the digits of the largest absolute value, plus
  // one if a negative bound set a new maximum. Upper bounds 12 and 5 give width 2 and the format
  // %2d.
  for (int k = 1; k <= nd; ++k) {
    const int a = hi(k) < 0 ? -hi(k) : hi(k);
    if (a > largest) {
      largest = a;
      negative = negative || hi(k) < 0;
    }
  }
  int width = 1;
  for (int v = largest; v >= 10; v /= 10)
    ++width;
  if (negative)
    ++width;
  const String indexFormat = aform("%c%dd", '%', width);
  if (binary) {
    os->put('@');
    os->setFormat(BINARY);
    os->put(size());
    os->put(8);
  }
  const bool labels = name && !binary;
  const double* t = storage1();
  int count = 0;
  // Steps entry by entry instead of using forEachSelected, because the labels need the full
  // multi-index and not just the storage position.
  IndexSet& it = *set;
  Ptv0dint ind(nd);
  it.startIterator(ind);
  while (it.iterate()) {
    if (labels) {
      os->setIntFormat(indexFormat);
      os << "(";
      for (int d = 1; d <= nd; ++d) {
        if (d > 1)
          os << ",";
        os << ind(d);
      }
      os << ")";
      // The label format is reset after each label, so it applies to the indices alone.
      os->resetIntFormat();
      os << "=";
    }
    if (binary)
      os->put(t[position(ind)]);
    else
      os << t[position(ind)];
    if (!binary) {
      os << "  ";
      // Counts entries across the whole set, so line breaks do not follow the rows of the array.
      if (++count % perLine == 0)
        os << "\n";
    }
  }
  if ((labels && !binary) || (!binary && nd > 1))
    os << "\n";
  os->flush();
  os->setFormat(binary ? BINARY : ASCII);
  if (widthless)
    os->resetRealFormat();
}

// Leaves the stream in ASCII, since printSel restores the format it finds on entry.
void ArrayGenSel_double::printSelAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  printSel(os, name, 3);
}
