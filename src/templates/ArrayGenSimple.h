// ArrayGenSimple: the multi-index array with value semantics; the vector operations of
// VecSimple and the multi-index operations of ArrayGenSimplest share one storage. It prints in
// the vector format with every entry labelled by its multi-index.
#pragma once
#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/ArrayGenSimplest.h"
#include "templates/VecSimple.h"

template <class T> class ArrayGenSimple : public virtual VecSimple<T>, public ArrayGenSimplest<T> {
  using Vec = VecSimplest<T>;
  using Gen = ArrayGenSimplest<T>;

public:
  ArrayGenSimple() : Vec(), VecSimple<T>(), Gen() {}
  explicit ArrayGenSimple(int len1) : Vec(len1), VecSimple<T>(), Gen(len1) {}
  ArrayGenSimple(int len1, int len2) : Vec(len1 * len2), VecSimple<T>(), Gen(len1, len2) {}
  ArrayGenSimple(int len1, int len2, int len3)
      : Vec(len1 * len2 * len3), VecSimple<T>(), Gen(len1, len2, len3) {}
  explicit ArrayGenSimple(const Ptv0dint& n) : Vec(Gen::totalLength(n)), VecSimple<T>(), Gen(n) {}
  // Storage of its own with x's entries; x's lengths and bases.
  ArrayGenSimple(const ArrayGenSimple& x);
  // Copies the layout, then the entries (fresh storage when the lengths differ).
  ArrayGenSimple& operator=(const ArrayGenSimple& x);
  ~ArrayGenSimple() override = default;

  using Gen::operator();
  using Gen::compatible;
  using Gen::indexOk;
  using Gen::redim;
  using VecSimple<T>::operator=;

  // The vector format with multi-index labels (ASCII with a name), k entries per line.
  void print(Os os, const char* name, int k) const;
  void printAscii(Os os, const char* name, int k) const {
    os->setFormat(ASCII);
    print(os, name, k);
  }
  // Reads the entries as VecSimple::scan does; the layout is not changed.
  void scan(Is is) { VecSimple<T>::scan(is); }

private:
  int labelWidth() const;
};

template <class T> Os& operator<<(Os& os, const ArrayGenSimple<T>& a) {
  a.print(os, nullptr, 3);
  return os;
}

extern template class ArrayGenSimple<double>;
extern template class ArrayGenSimple<int>;
extern template class ArrayGenSimple<char>;
extern template class ArrayGenSimple<String>;

using ArrayGenSimple_double = ArrayGenSimple<double>;
using ArrayGenSimple_int = ArrayGenSimple<int>;
using ArrayGenSimple_char = ArrayGenSimple<char>;
using ArrayGenSimple_String = ArrayGenSimple<String>;
// Also compiled once (in the .cpp) for these element types.
using ArrayGenSimple_SetDistinct_int = ArrayGenSimple<SetDistinct<int>>;
using ArrayGenSimple_VecSimple_int = ArrayGenSimple<VecSimple<int>>;
