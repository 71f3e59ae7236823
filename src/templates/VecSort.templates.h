// VecSort: the members' bodies. Included by VecSort.cpp, which compiles them for the
// library's element types, and by code that sorts vectors of another element type.
#pragma once

#include "templates/VecSimple.templates.h"
#include "templates/VecSort.h"
#include "templates/VecSortAlgorithms.h"

template <class T> void VecSort<T>::mixedheapsort(int n) {
  // The algorithm itself does not know the vector's length. An n below 2 passes and ends in an
  // insertion sort with nothing to do.
  if (n > this->length) {
    fatalerrorFP("VecSort(Type)::  mixedheapsort",
                 "\nattempt to sort vector of length %d with arg. %d", this->length, n);
    return;
  }
  vecsort::mixedheapsort(this->base1, n);
}

template <class T> void VecSort<T>::quicksort(int n) {
  if (n < 2)
    return;
  if (n > this->length) {
    fatalerrorFP("VecSort(Type):: quicksort", "attempt to sort vector of length %d with arg. %d",
                 this->length, n);
    return;
  }
  vecsort::quicksort(this->base1, n,
                     [] { errorFP("VecSort:: quicksort", "error NSTACK to small"); });
}

template <class T> T VecSort<T>::select(int k) {
  // The two extremes take one scan each. With 5 entries, select(3) goes on to partition them and
  // leaves the third smallest at position 3.
  if (k == 1)
    return minValue();
  if (k == this->length)
    return maxValue();
  return select(k, this->length);
}

template <class T> void VecSort<T>::makeIndex(VecSimple<int>& index) const {
  const int n = this->length > 0 ? this->length : 0;
  // An index vector that already has the right length keeps its storage and is overwritten in
  // place.
  if (index.size() != n)
    index.makeNew(n);
  vecsort::makeIndex(this->base1, index.getPtr1(), n);
}

template <class T> void VecSort<T>::sortAccording2index(const VecSimple<int>& index) {
  // Entries are overwritten while old ones are still needed: 30, 10, 20 with index 2, 3, 1 becomes
  // 10, 20, 30, but without the copy the last step would read the new 10 at position 1.
  const VecSort copy(*this);
  for (int i = 1; i <= this->length; ++i)
    this->base1[i] = copy.base1[index(i)];
}

template <class T> bool VecSort<T>::operator==(const VecSort& X) const {
  // Unequal lengths simply mean not equal here, without the report that the ordering comparisons
  // make through compatible.
  if (this->length != X.length)
    return false;
  for (int i = 1; i <= this->length; ++i)
    if (!(this->base1[i] == X.base1[i]))
      return false;
  return true;
}
