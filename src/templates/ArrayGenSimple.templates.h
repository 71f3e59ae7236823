// ArrayGenSimple: the members' bodies. Included by ArrayGenSimple.cpp, which compiles them
// for the library's element types, and by code that needs another element type.
#pragma once

#include "templates/ArrayGenSimple.h"
#include "templates/ArrayGenSimplest.templates.h"
#include "templates/VecSimple.templates.h"

#include "bt/Format.h"

template <class T>
ArrayGenSimple<T>::ArrayGenSimple(const ArrayGenSimple& x) : Vec(x.size()), VecSimple<T>(), Gen() {
  // The test of base1 skips the copy when this array has no storage.
  for (int p = 1; p <= x.size() && this->base1; ++p)
    this->base1[p] = x.base1[p];
  this->copyLayout(x); // the lengths and bases as they are: a copy never reports
}

template <class T> ArrayGenSimple<T>& ArrayGenSimple<T>::operator=(const ArrayGenSimple& x) {
  if (this == &x)
    return *this;
  this->copyLayout(x);
  VecSimple<T>::operator=(x);
  return *this;
}

// Digits of the upper index with the largest magnitude, plus one for a minus sign if a negative
// one was taken on the way. Upper indices 5 and 12 give 2.
template <class T> int ArrayGenSimple<T>::labelWidth() const {
  bool negative = false;
  int taken = 0;
  for (int k = 1; k <= this->ndim; ++k) {
    const int v = this->maxI(k);
    const int mag = v < 0 ? -v : v;
    const int last = taken < 0 ? -taken : taken;
    if (k == 1 || mag > last) {
      taken = v;
      if (v < 0)
        negative = true;
    }
  }
  int x = taken < 0 ? -taken : taken;
  if (x == 0)
    x = 1;
  int w = 0;
  for (; x > 0; x /= 10)
    ++w;
  return w + (negative ? 1 : 0);
}

template <class T> void ArrayGenSimple<T>::print(Os os, const char* name, int k) const {
  const int n = this->size();
  if (this->base1 == nullptr || n <= 0) {
    errorFP("ArrayGenSimple(Type)::print", "Cannot print un-ok object!");
    return;
  }
  // Remembered here because the heading is written in ASCII even to a binary stream.
  const bool binary = os->getFormat() == BINARY;
  os->setFormat(ASCII);
  if (name) {
    os << "\n[" << n << "]";
    os->put(binary ? 'b' : ' ');
    os << " " << name << " $";
    if (!binary)
      os << "  \n";
  }
  // A width of 2 yields "%2d", which lines the labels up.
  const String indexFormat = aform("%c%dd", '%', labelWidth());
  if (binary) {
    // Binary entries follow a '@', their number and the element size.
    os->put('@');
    os->setFormat(BINARY);
    os->put(n);
    os->put(int(VecFormatSize<T>::value));
  }
  const bool labels = name && !binary;
  const int nd = this->ndim;
  // The multi-index of running position p, counted up like an odometer (first index fastest).
  Ptv0dint index(nd > 0 ? nd : 0);
  for (int d = 1; d <= nd; ++d)
    index(d) = this->base(d);
  for (int p = 1; p <= n; ++p) {
    if (labels) {
      os->setIntFormat(indexFormat);
      os << "(";
      for (int d = 1; d <= nd; ++d) {
        if (d > 1)
          os << ",";
        os << index(d);
      }
      os << ")";
      os->resetIntFormat();
      os << "=";
    }
    // Without dimensions there is no multi-index to convert, so the running position is used
    // directly.
    os << this->base1[nd > 0 ? this->elmNo(index, this->offset) : p];
    if (!binary) {
      os << "  ";
      if (k >= 1 && p % k == 0)
        os->put('\n');
    }
    // Carries like an odometer: in a 2 by 2 array with base 1, (2,1) overflows its first index,
    // which returns to 1 while the second rises, giving (1,2).
    for (int d = 1; d <= nd; ++d) {
      if (++index(d) <= this->maxI(d))
        break;
      index(d) = this->base(d);
    }
  }
  // An unlabelled array of one dimension gets no closing newline.
  if (!binary && (labels || nd != 1))
    os->put('\n');
  os->flush();
}
