// ArrayGenSimplest: the entries of a VecSimplest seen as an array of any number of indices, each
// running over its own range from a base value (1 unless set). First index fastest. It asks of
// the element type only what VecSimplest does, so it can be neither copied nor assigned.
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "templates/Ptv.h"
#include "templates/TypeName.h"
#include "templates/VecSimplest.h"

template <class T> class ArrayGenSimplest : public virtual VecSimplest<T> {
  using Vec = VecSimplest<T>;

public:
  // Storage is built by the most derived class: these constructors allocate only when the
  // array is made on its own.
  ArrayGenSimplest() : Vec() {}
  explicit ArrayGenSimplest(int len1) : Vec(len1) { init(len1); }
  ArrayGenSimplest(int len1, int len2) : Vec(len1 * len2) { init(len1, len2); }
  ArrayGenSimplest(int len1, int len2, int len3) : Vec(len1 * len2 * len3) {
    init(len1, len2, len3);
  }
  explicit ArrayGenSimplest(const Ptv0dint& n) : Vec(totalLength(n)) { init(n); }
  // Copying and assignment end the run (operator= is not required of the element type).
  ArrayGenSimplest(const ArrayGenSimplest&);
  void operator=(const ArrayGenSimplest&);
  ~ArrayGenSimplest() override = default;

  // Element access, without any check; the forms serve arrays of exactly that many indices.
  T& operator()(int i) { return at(offset + i); }
  const T& operator()(int i) const { return at(offset + i); }
  T& operator()(int i, int j) { return at(offset + i + stride2 * j); }
  const T& operator()(int i, int j) const { return at(offset + i + stride2 * j); }
  T& operator()(int i, int j, int k) { return at(offset + i + stride2 * j + stride3 * k); }
  const T& operator()(int i, int j, int k) const {
    return at(offset + i + stride2 * j + stride3 * k);
  }
  T& operator()(const Ptv0dint& index) { return at(elmNo(index, offset)); }
  const T& operator()(const Ptv0dint& index) const { return at(elmNo(index, offset)); }
  T& singleIndex1(int p) { return at(p); }
  const T& singleIndex1(int p) const { return at(p); }

  // Layout for the given lengths, every base 1; the storage is not touched.
  void init(int len1);
  void init(int len1, int len2);
  void init(int len1, int len2, int len3);
  void init(const Ptv0dint& n);
  // The layout, then storage of the product of the lengths (kept when the total is the same);
  // true when the storage was reallocated.
  bool redim(int len1);
  bool redim(int len1, int len2);
  bool redim(int len1, int len2, int len3);
  bool redim(const Ptv0dint& n);
  // Product of the components of n (1 for none).
  static int totalLength(const Ptv0dint& n);

  void setBase(int b1);
  void setBase(int b1, int b2);
  void setBase(int b1, int b2, int b3);
  void setBase(const Ptv0dint& b);
  void getBase(int& b1) const;
  void getBase(int& b1, int& b2) const;
  void getBase(int& b1, int& b2, int& b3) const;
  void getBase(Ptv0dint& b) const;
  int getNoIndices() const { return ndim; }
  void getDim(int& len1) const;
  void getDim(int& len1, int& len2) const;
  void getDim(int& len1, int& len2, int& len3) const;
  void getDim(Ptv0dint& n) const;
  void getMaxI(int& m1) const;
  void getMaxI(int& m1, int& m2) const;
  void getMaxI(int& m1, int& m2, int& m3) const;
  void getMaxI(Ptv0dint& m) const;
  // start + sum of s_k * index(k), s_1 = 1, s_(k+1) = s_k * dim(k).
  int elmNo(const Ptv0dint& index, int start) const {
    int p = start, s = 1;
    for (int k = 1; k <= ndim; ++k) {
      p += s * index(k);
      s *= dim(k);
    }
    return p;
  }
  // True when the total lengths, the lengths and the bases agree; reports the differences
  // when asked or with verbose above 0.
  bool compatible(const ArrayGenSimplest& X, bool report) const;

  // The checks report illegal indices; they return nothing.
  void indexOk1(int p, const char* check) const;
  void indexOk(int i, const char* check) const;
  void indexOk(int i, int j, const char* check) const;
  void indexOk(int i, int j, int k, const char* check) const;
  void indexOk(const Ptv0dint& index, const char* check) const;

protected:
  // Entry p of the storage (1-based running position).
  T& at(int p) {
    QV_ASSERT(p >= 1 && p <= this->length, "array position %d outside [1,%d]", p, this->length);
    return this->base1[p];
  }
  const T& at(int p) const {
    QV_ASSERT(p >= 1 && p <= this->length, "array position %d outside [1,%d]", p, this->length);
    return this->base1[p];
  }
  // Brings dim and base to nd components, all bases 1.
  void startLayout(int nd);
  // offset from all bases (the invariant).
  void computeOffset();
  // Largest legal value of index k.
  int maxI(int k) const { return base(k) + dim(k) - 1; }
  // Copies the whole layout of x.
  void copyLayout(const ArrayGenSimplest& x);
  // True when the array has at least n indices; otherwise reports "ndim=<ndim> <why>" at where.
  bool hasIndices(int n, const char* where, const char* why = "is too small!") const;

  int ndim = 0;
  Ptv0dint dim;
  Ptv0dint base;
  int stride2 = 0;
  int stride3 = 0;
  int offset = 0;
};

extern template class ArrayGenSimplest<double>;
extern template class ArrayGenSimplest<int>;
extern template class ArrayGenSimplest<char>;
extern template class ArrayGenSimplest<String>;

using ArrayGenSimplest_double = ArrayGenSimplest<double>;
using ArrayGenSimplest_int = ArrayGenSimplest<int>;
using ArrayGenSimplest_char = ArrayGenSimplest<char>;
using ArrayGenSimplest_String = ArrayGenSimplest<String>;
// Also compiled once (in the .cpp) for these element types.
template <class T> class SetDistinct;
template <class T> class VecSimple;
using ArrayGenSimplest_SetDistinct_int = ArrayGenSimplest<SetDistinct<int>>;
using ArrayGenSimplest_VecSimple_int = ArrayGenSimplest<VecSimple<int>>;
