// ArrayGenSimplest: the members' bodies. Included by ArrayGenSimplest.cpp, which compiles
// them for the library's element types, and by code that needs another element type.
#pragma once

#include "templates/ArrayGenSimplest.h"
#include "templates/VecSimplest.templates.h"

#include "bt/Os.h"
#include "bt/String.h"

namespace arraygen_detail {
// Why an index count is wrong, after "ndim=<ndim> ".
inline constexpr const char* notInitializedForThese =
    "which indicates that the object is not initialized\n"
    "(ndim=0) or initialized for a different set of indices.";
} // namespace arraygen_detail

// The virtual base is built empty: no entry is taken over from the argument, since the run ends
// here with a message that names the element type.
template <class T> ArrayGenSimplest<T>::ArrayGenSimplest(const ArrayGenSimplest&) : Vec() {
  const String where = aform("ArrayGenSimplest(%s): copy-constructor", typeName<T>());
  fatalerrorFP(where.c_str(),
               "No copy constructor can be available for this class               \n"
               "since operator= is not required for class %s. Use               \n"
               "class ArrayGenSimple instead.",
               typeName<T>());
}

template <class T> void ArrayGenSimplest<T>::operator=(const ArrayGenSimplest&) {
  const String where = aform("ArrayGenSimplest(%s)::operator=", typeName<T>());
  fatalerrorFP(where.c_str(),
               "No assignment operator can be available for this class               \n"
               "since operator= is not required for class %s. Use               \n"
               "class ArrayGenSimple instead.",
               typeName<T>());
}

// Each init goes through here first, so init and redim discard bases set earlier, and a setBase
// has to come after them. The vectors are resized only when the number of indices changes. The
// components of dim, the strides and the offset are left for the calling init to fill.
template <class T> void ArrayGenSimplest<T>::startLayout(int nd) {
  ndim = nd;
  if (dim.n != nd)
    dim.pureRedim(nd);
  if (base.n != nd)
    base.pureRedim(nd);
  base.fill(1);
}

// Chooses offset so that the entry whose indices equal their bases gets position 1. Lengths (3,4)
// with bases (0,2) give 1 - 0 - 3*2 = -5: entry (0,2) is at -5 + 0 + 3*2 = 1 and the last one,
// (2,5), at -5 + 2 + 3*5 = 12. Needs dim and base to be filled already; without indices the offset
// stays as it was.
template <class T> void ArrayGenSimplest<T>::computeOffset() {
  if (ndim < 1)
    return;
  offset = 1 - base(1);
  int prod = 1;
  for (int k = 2; k <= ndim; ++k) {
    prod *= dim(k - 1);
    offset -= prod * base(k);
  }
}

template <class T> void ArrayGenSimplest<T>::init(int len1) {
  startLayout(1);
  dim(1) = len1;
  // Kept for a single index too, because getDim(int&) reads the length from here.
  stride2 = len1;
  stride3 = 0;
  offset = 0;
}

template <class T> void ArrayGenSimplest<T>::init(int len1, int len2) {
  startLayout(2);
  dim(1) = len1;
  dim(2) = len2;
  stride2 = len1;
  stride3 = len1 * len2;
  // This is 1 - base(1) - stride2 * base(2) with both bases 1. For lengths (3,4) it is -3, so
  // (1,1) is at -3 + 1 + 3 = 1 and (3,4) at -3 + 3 + 12 = 12.
  offset = -len1;
}

template <class T> void ArrayGenSimplest<T>::init(int len1, int len2, int len3) {
  startLayout(3);
  dim(1) = len1;
  dim(2) = len2;
  dim(3) = len3;
  stride2 = len1;
  stride3 = len1 * len2;
  // The same rule with three bases of 1. Lengths (2,3,4) have strides 2 and 6 and offset -8:
  // (1,1,1) is at -8 + 1 + 2 + 6 = 1 and (2,3,4) at -8 + 2 + 6 + 24 = 24.
  offset = -len1 - len1 * len2;
}

// Takes any number of indices. Only two strides are stored, so an array of four or more indices is
// reached through the Ptv form of operator(), where elmNo multiplies up the remaining strides from
// dim.
template <class T> void ArrayGenSimplest<T>::init(const Ptv0dint& n) {
  startLayout(n.n);
  for (int k = 1; k <= ndim; ++k)
    dim(k) = n(k);
  // Without indices there are no lengths: strides and offset of an empty layout.
  stride2 = ndim >= 1 ? dim(1) : 0;
  stride3 = ndim >= 2 ? dim(1) * dim(2) : 0;
  // Has to be set before the call, as computeOffset returns without writing when there are no
  // indices.
  offset = 0;
  computeOffset();
}

// A zero length makes the total 0, while an empty n gives 1. The product is formed in int, so the
// lengths must keep it within that range.
template <class T> int ArrayGenSimplest<T>::totalLength(const Ptv0dint& n) {
  int t = 1;
  for (int k = 1; k <= n.n; ++k)
    t *= n(k);
  return t;
}

// The layout is renewed even when the result is false; false only says that the storage stayed.
// The forms with more indices work the same way: going from (2,6) to (3,4) keeps the 12 entries in
// their running order and just numbers them differently.
template <class T> bool ArrayGenSimplest<T>::redim(int len1) {
  init(len1);
  if (this->size() == len1)
    return false;
  this->makeNew(len1);
  return true;
}

template <class T> bool ArrayGenSimplest<T>::redim(int len1, int len2) {
  init(len1, len2);
  if (this->size() == len1 * len2)
    return false;
  this->makeNew(len1 * len2);
  return true;
}

template <class T> bool ArrayGenSimplest<T>::redim(int len1, int len2, int len3) {
  init(len1, len2, len3);
  if (this->size() == len1 * len2 * len3)
    return false;
  this->makeNew(len1 * len2 * len3);
  return true;
}

// With an empty n the total is 1, so the array gets storage for one entry although it has no
// indices.
template <class T> bool ArrayGenSimplest<T>::redim(const Ptv0dint& n) {
  init(n);
  const int t = totalLength(n);
  if (this->size() == t)
    return false;
  this->makeNew(t);
  return true;
}

// Asks for at least n indices, not exactly n: getDim(int&,int&) on an array of three indices
// passes and gives the first two lengths. The setters and getters return at once on false, so a
// failed call leaves the layout and the caller's arguments unchanged.
template <class T>
bool ArrayGenSimplest<T>::hasIndices(int n, const char* where, const char* why) const {
  if (ndim >= n)
    return true;
  errorFP(where, "ndim=%d %s", ndim, why);
  return false;
}

// ---- bases ----

template <class T> void ArrayGenSimplest<T>::setBase(int b1) {
  if (!hasIndices(1, "ArrayGenSimplest(Type)::setBase(int)",
                  "which indicates that the object is not initialized.\n"
                  "Call a redim function before setBase (a fake call like redim(1)\n"
                  "is sufficient)."))
    return;
  base(1) = b1;
  // For an array of one index, base 0 gives offset 1: index 0 is then at position 1 and index len1
  // - 1 at position len1.
  offset = 1 - b1;
}

template <class T> void ArrayGenSimplest<T>::setBase(int b1, int b2) {
  if (!hasIndices(2, "ArrayGenSimplest(Type)::setBase(int,int)",
                  arraygen_detail::notInitializedForThese))
    return;
  base(1) = b1;
  base(2) = b2;
  // Uses the stride left by init, so the lengths must be set first. Lengths (3,4) with bases (0,0)
  // give offset 1, which puts (0,0) at 1 and (2,3) at 1 + 2 + 3*3 = 12. No entry moves; only the
  // indices that name it change.
  offset = 1 - b1 - stride2 * b2;
}

template <class T> void ArrayGenSimplest<T>::setBase(int b1, int b2, int b3) {
  if (!hasIndices(3, "ArrayGenSimplest(Type)::setBase(int,int,int)",
                  arraygen_detail::notInitializedForThese))
    return;
  base(1) = b1;
  base(2) = b2;
  base(3) = b3;
  offset = 1 - b1 - stride2 * b2 - stride3 * b3;
}

// After a mismatch the bases beyond the length of b keep their former values.
template <class T> void ArrayGenSimplest<T>::setBase(const Ptv0dint& b) {
  if (b.n != ndim) {
    errorFP("ArrayGenSimplest(Type)::setBase(Ptv(int)&)",
            "ndim=%d which indicates that this object and the index is\n"
            "not compatible. The index has length %d.",
            ndim, b.n);
    // Only the components both have are taken; the layout keeps ndim bases.
    for (int k = 1; k <= ndim && k <= b.n; ++k)
      base(k) = b(k);
  } else {
    for (int k = 1; k <= ndim; ++k)
      base(k) = b(k);
  }
  // Done on both paths, since even a partly taken b changes bases, and element access relies on an
  // offset that matches them.
  computeOffset();
}

template <class T> void ArrayGenSimplest<T>::getBase(int& b1) const {
  if (!hasIndices(1, "ArrayGenSimplest(Type)::getBase(int)",
                  "which indicates that the object is not initialized.\n"
                  "Call a redim function before getBase."))
    return;
  b1 = base(1);
}

template <class T> void ArrayGenSimplest<T>::getBase(int& b1, int& b2) const {
  if (!hasIndices(2, "ArrayGenSimplest(Type)::getBase(int,int)",
                  arraygen_detail::notInitializedForThese))
    return;
  b1 = base(1);
  b2 = base(2);
}

template <class T> void ArrayGenSimplest<T>::getBase(int& b1, int& b2, int& b3) const {
  if (!hasIndices(3, "ArrayGenSimplest(Type)::getBase(int,int,int)",
                  arraygen_detail::notInitializedForThese))
    return;
  b1 = base(1);
  b2 = base(2);
  b3 = base(3);
}

namespace arraygen_detail {
// Brings v to n components when it has another number and fills it from f(k). A vector that
// views a caller's array keeps its length: only the components it has are written.
template <class F> void fillPtv(Ptv0dint& v, int n, F&& f) {
  if (v.n != n && v.ownsComponents())
    v.pureRedim(n);
  // The second bound protects a view shorter than n. A longer view keeps its surplus components as
  // they were.
  for (int k = 1; k <= n && k <= v.n; ++k)
    v(k) = f(k);
}
// arraygen_detail::fillPtv after reporting at where when v does not have n components.
template <class F> void fillPtvOfLength(Ptv0dint& v, int n, const char* where, F&& f) {
  // The message comes even when v owns its components and is then resized, so the caller may get
  // both an error report and the full set of values.
  if (v.n != n)
    errorFP(where, "arg.dimension (=%d) incompatible with internal dim.(=%d)", v.n, n);
  arraygen_detail::fillPtv(v, n, f);
}
} // namespace arraygen_detail

// Unlike the Ptv forms of getDim and getMaxI, this adapts an argument of another length without
// reporting it.
template <class T> void ArrayGenSimplest<T>::getBase(Ptv0dint& b) const {
  arraygen_detail::fillPtv(b, ndim, [this](int k) { return base(k); });
}

// ---- lengths ----

template <class T> void ArrayGenSimplest<T>::getDim(int& len1) const {
  if (!hasIndices(1, "ArrayGenSimplest(Type)::getDim(int)"))
    return;
  // Equals dim(1), because each init sets both to the first length.
  len1 = stride2;
}

template <class T> void ArrayGenSimplest<T>::getDim(int& len1, int& len2) const {
  if (!hasIndices(2, "ArrayGenSimplest(Type)::getDim(int,int)"))
    return;
  len1 = dim(1);
  len2 = dim(2);
}

template <class T> void ArrayGenSimplest<T>::getDim(int& len1, int& len2, int& len3) const {
  if (!hasIndices(3, "ArrayGenSimplest(Type)::getDim(int,int,int)"))
    return;
  len1 = dim(1);
  len2 = dim(2);
  len3 = dim(3);
}

template <class T> void ArrayGenSimplest<T>::getDim(Ptv0dint& n) const {
  arraygen_detail::fillPtvOfLength(n, ndim, "ArrayGenSimplest(Type):getDim(Ptv(int)&)",
                                   [this](int k) { return dim(k); });
}

template <class T> void ArrayGenSimplest<T>::getMaxI(int& m1) const {
  if (!hasIndices(1, "ArrayGenSimplest(Type)::getMaxI(int)"))
    return;
  // Length 5 from base 0 gives 4. A length of 0 gives a value one below the base, so no index
  // passes the range checks.
  m1 = maxI(1);
}

template <class T> void ArrayGenSimplest<T>::getMaxI(int& m1, int& m2) const {
  if (!hasIndices(2, "ArrayGenSimplest(Type)::getMaxI(int,int)"))
    return;
  m1 = maxI(1);
  m2 = maxI(2);
}

template <class T> void ArrayGenSimplest<T>::getMaxI(int& m1, int& m2, int& m3) const {
  if (!hasIndices(3, "ArrayGenSimplest(Type)::getMaxI(int,int,int)"))
    return;
  m1 = maxI(1);
  m2 = maxI(2);
  m3 = maxI(3);
}

template <class T> void ArrayGenSimplest<T>::getMaxI(Ptv0dint& m) const {
  arraygen_detail::fillPtvOfLength(m, ndim, "ArrayGenSimplest(Type):getMaxI(Ptv(int)&)",
                                   [this](int k) { return maxI(k); });
}

// Compares layouts only, not entries. It goes on after a difference, so that one call can report
// the total, the lengths and the bases together.
template <class T>
bool ArrayGenSimplest<T>::compatible(const ArrayGenSimplest& X, bool report) const {
  // A verbose run prints the differences even when report is false.
  const bool tell = report || verbose > 0;
  const String where = aform("ArrayGenSimplest(%s)::compatible", typeName<T>());
  bool result = true;
  if (this->size() != X.size()) {
    result = false;
    if (tell)
      errorFP(where.c_str(), "Incompatible total lengths, %d vs. %d", this->size(), X.size());
  }
  auto asIndex = [](const Ptv0dint& v) {
    s_o << "(";
    for (int k = 1; k <= v.n; ++k) {
      if (k > 1)
        s_o << ",";
      s_o << v(k);
    }
    s_o << ")";
  };
  auto twoVectors = [&asIndex](const Ptv0dint& a, const Ptv0dint& b) {
    s_o << "this array: ";
    asIndex(a);
    s_o << " argument-array: ";
    asIndex(b);
    s_o << "\n";
    s_o->flush();
  };
  // Equal totals do not settle the shape: (2,6) and (3,4) both hold 12 entries.
  if (!(dim == X.dim)) {
    result = false;
    if (tell) {
      errorFP(where.c_str(), "Incompatible lengths in each dimension");
      twoVectors(dim, X.dim);
    }
  }
  // Arrays of the same shape still differ here when their bases do, as the same index would name
  // different entries: index 1 is the second entry from base 0 but the first from base 1.
  if (!(base == X.base)) {
    result = false;
    if (tell) {
      errorFP(where.c_str(), "Incompatible base in each dimension");
      twoVectors(base, X.base);
    }
  }
  return result;
}

// ---- checks ----

template <class T> void ArrayGenSimplest<T>::indexOk1(int p, const char* check) const {
  // A running position depends neither on the bases nor on the number of indices, so the range is
  // that of the storage.
  if (p >= 1 && p <= this->size())
    return;
  const String where =
      aform("ArrayGenSimplest(%s)::indexOk1  %s", typeName<T>(), check ? check : "");
  errorFP(where.c_str(), "invalid single index i=%d, should be in [1,%d]\n", p, this->size());
}

namespace arraygen_detail {
// Replaces null by an empty text, because the result is passed to a %s conversion.
inline const char* checkText(const char* check) {
  return check ? check : "";
}
} // namespace arraygen_detail

template <class T> void ArrayGenSimplest<T>::indexOk(int i, const char* check) const {
  const String where = aform("ArrayGenSimplest(%s), array index check  %s", typeName<T>(),
                             arraygen_detail::checkText(check));
  // Has to come before the range test, which reads base(1) and dim(1); an array without indices
  // has neither.
  if (ndim != 1) {
    errorFP(where.c_str(),
            "array declared for %d indices, now accessed by single index\n"
            "(operator()(int)). Use the singleIndex1 function",
            ndim);
    return;
  }
  if (i < base(1) || i > maxI(1))
    errorFP(where.c_str(), "invalid index i=%d, should be in (%d:%d)\n", i, base(1), maxI(1));
}

template <class T> void ArrayGenSimplest<T>::indexOk(int i, int j, const char* check) const {
  const String where = aform("ArrayGenSimplest(%s), array index check  %s", typeName<T>(),
                             arraygen_detail::checkText(check));
  // The count must match exactly, because the offset includes the bases of all indices. With
  // lengths (2,3,4) the offset is -8, and the two-index form would place (1,1) at -8 + 1 + 2 = -5.
  if (ndim != 2) {
    errorFP(where.c_str(), "array declared for %d indices, now accessed by (i,j)-index.", ndim);
    return;
  }
  if (i < base(1) || i > maxI(1) || j < base(2) || j > maxI(2))
    errorFP(where.c_str(), "invalid indices i=%d, j=%d, should be in i:(%d:%d), j:(%d:%d)\n", i, j,
            base(1), maxI(1), base(2), maxI(2));
}

template <class T> void ArrayGenSimplest<T>::indexOk(int i, int j, int k, const char* check) const {
  const String where = aform("ArrayGenSimplest(%s), array index check  %s", typeName<T>(),
                             arraygen_detail::checkText(check));
  if (ndim != 3) {
    errorFP(where.c_str(), "array declared for %d indices, now accessed by (i,j,k)-index.", ndim);
    return;
  }
  // One message covers the three indices with their ranges, whichever of them is wrong.
  if (i < base(1) || i > maxI(1) || j < base(2) || j > maxI(2) || k < base(3) || k > maxI(3))
    errorFP(where.c_str(),
            "invalid indices i=%d, j=%d, k=%d, should be in\ni:(%d:%d), j:(%d:%d), k:(%d:%d)\n", i,
            j, k, base(1), maxI(1), base(2), maxI(2), base(3), maxI(3));
}

// Each component out of range gets its own message, and a wrong number of components does not stop
// the check of those that both have.
template <class T>
void ArrayGenSimplest<T>::indexOk(const Ptv0dint& index, const char* check) const {
  const String where = aform("ArrayGenSimplest(%s), array index check (Ptv index) %s",
                             typeName<T>(), arraygen_detail::checkText(check));
  if (index.n != ndim)
    errorFP(where.c_str(), "argument index(1:%d) is incompatible with declared dimension (%d)",
            index.n, ndim);
  // The components both have are checked.
  for (int k = 1; k <= ndim && k <= index.n; ++k)
    if (index(k) < base(k) || index(k) > maxI(k))
      errorFP(where.c_str(), "index(%d) = %d is out of bounds (%d:%d)", k, index(k), base(k),
              maxI(k));
}

// Takes the bases along, unlike init. The strides and the offset follow from dim and base, so they
// are copied as one set. The storage is not touched: the caller has to see that it holds as many
// entries as this layout describes.
template <class T> void ArrayGenSimplest<T>::copyLayout(const ArrayGenSimplest& x) {
  ndim = x.ndim;
  dim = x.dim;
  base = x.base;
  stride2 = x.stride2;
  stride3 = x.stride3;
  offset = x.offset;
}
