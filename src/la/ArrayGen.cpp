/*
 * Implements copying, resizing, filling and printing of a real array that is also a dense vector.
 * Assignments between arrays of equal length go to the base class, while a larger selected source
 * is copied index by index through copyBox. That path first checks the number of indices and the
 * index ranges, because copyBox itself checks nothing. makeItSimilar prepares a vector handle with
 * the same layout and zero values.
 */
#include "la/ArrayGen.h"

#include "bt/Errors.h"
#include "la/ArrayGenSel.h"
#include "la/LaCast.h"
#include "la/Vector_prm.h"

ArrayGen_double::ArrayGen_double(const ArrayGen_double& x)
    : VecSimplest<double>(), VecSimple<double>(), Vec_double(), Gen() {
  *this = x;
}

ArrayGen_double::ArrayGen_double(const Vector_prm_double& p)
    : VecSimplest<double>(), VecSimple<double>(), Vec_double(), Gen() {
  Gen::redim(p.divisions);
  if (p.base.n > 0)
    setBase(p.base);
}

bool ArrayGen_double::redim(const Vector_prm_double& p) {
  return Vec_double::redim(p);
}

// The product of the lengths before index k: with lengths 4, 5, 6 the strides are 1, 4 and 20.
int ArrayGen_double::strideOf(int k) const {
  int s = 1;
  for (int j = 1; j < k; ++j)
    s *= dim(j);
  return s;
}

ArrayGen_double& ArrayGen_double::operator=(const ArrayGen_double& x) {
  if (this != &x)
    Gen::operator=(x);
  return *this;
}

// Counts through the box like an odometer with the first index fastest, carrying into the next
// index when one passes its end. The box must lie within both arrays and be non-empty, since an
// entry is copied before the first test.
void ArrayGen_double::copyBox(const ArrayGen_double& from, ArrayGen_double& to,
                              const ArrayGen_double& box) {
  const int nd = box.getNoIndices();
  Ptv0dint lo(nd), hi(nd), ind(nd);
  box.getBase(lo);
  box.getMaxI(hi);
  ind = lo;
  for (;;) {
    to(ind) = from(ind);
    int k = 1;
    while (k <= nd && ++ind(k) > hi(k)) {
      ind(k) = lo(k);
      ++k;
    }
    if (k > nd)
      return;
  }
}

ArrayGen_double& ArrayGen_double::operator=(const ArrayGenSel_double& x) {
  const ArrayGen_double& src = x;
  if (&src == this)
    return *this;
  // Only the total lengths are compared here, not the index ranges.
  if (x.size() == size()) {
    Gen::operator=(src);
    return *this;
  }
  const char* where = "ArrayGen(Type)::operator=(const ArrayGenSel(Type)& X)";
  if (x.size() < size()) {
    fatalerrorFP(where, "The ArrayGenSel object (X) is smaller than the\nArrayGen object (this), "
                        "hence the two arrays are notcompatible and operator= is illegal.");
    return *this;
  }
  if (x.getNoIndices() != getNoIndices()) {
    errorFP("ArrayGen(Type):: operator = (const ArrayGenSel(Type)& a)",
            "The arrays were allocated with different number of\nindices (%d vs %d). Operator= is "
            "not performed.",
            getNoIndices(), x.getNoIndices());
    return *this;
  }
  if (getNoIndices() > 3) {
    fatalerrorFP(where, "This function is not implemented for %dD arrays.", getNoIndices());
    return *this;
  }
  // x must hold this array's whole box: reading x elsewhere would leave its storage.
  Ptv0dint lo(getNoIndices()), hi(getNoIndices()), xlo(getNoIndices()), xhi(getNoIndices());
  getBase(lo);
  getMaxI(hi);
  x.getBase(xlo);
  x.getMaxI(xhi);
  for (int k = 1; k <= getNoIndices(); ++k)
    if (lo(k) < xlo(k) || hi(k) > xhi(k)) {
      errorFP("ArrayGen(Type):: operator = (const ArrayGenSel(Type)& a)",
              "index %d of this array runs over [%d,%d], outside [%d,%d] of the source; "
              "operator= is not performed",
              k, lo(k), hi(k), xlo(k), xhi(k));
      return *this;
    }
  // This array is the box, so entries of x outside it are ignored.
  copyBox(src, *this, *this);
  return *this;
}

// Returns true when the handle got a new array or the total length changed. An object of another
// type is first replaced by an empty array, so its length before the resize is 0.
bool ArrayGen_double::makeItSimilar(Handle_Vector_double& h) const {
  Ptv0dint n(getNoIndices()), b(getNoIndices());
  getDim(n);
  getBase(b);
  if (!h.ok()) {
    ArrayGen_double* a = new ArrayGen_double(n);
    a->setBase(b);
    a->fill(0.0);
    h.rebind(a);
    return true;
  }
  if (String(h->getInfo()) != "ArrayGen_double")
    h.rebind(new ArrayGen_double());
  ArrayGen_double* a = QV_CAST_PTR(*h, ArrayGen_double);
  if (!a)
    return false;
  const int before = a->size();
  a->redim(n);
  a->setBase(b);
  a->fill(0.0);
  return a->size() != before;
}

void ArrayGen_double::fill(const Vector_double& x) {
  const Vec_double* v = QV_CAST_REF(x, Vec_double);
  // A vector that is not a Vec_double leaves the array as it is, without a message.
  if (v && v != this)
    VecSort_double::operator=(*v);
}

void ArrayGen_double::print(Os os, const char* name, int perLine) const {
  // A real format without a width would leave the columns uneven, so a fixed one is set for the
  // printout and reset afterwards.
  const bool widthless = os->getFormatWidth(0.0) == 0;
  if (widthless)
    os->setRealFormat("%13e");
  Gen::print(os, name, perLine);
  if (widthless)
    os->resetRealFormat();
}

void ArrayGen_double::printAscii(Os os, const char* name, int perLine) const {
  os->setFormat(ASCII);
  print(os, name, perLine);
}

Os& operator<<(Os& os, const ArrayGen_double& a) {
  a.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, ArrayGen_double& a) {
  a.scan(is);
  return is;
}
