// VecSort: the sortable one-based vector, a VecSimple of an ordered element type with in-place
// heapsort, mixed heapsort and quicksort, the k-th smallest entry, extremes with their
// positions, an index sort with reordering by the index, and whole-vector comparisons.
#pragma once

#include "bt/Errors.h"
#include "templates/VecSimple.h"
#include "templates/VecSortAlgorithms.h"

template <class T> class VecSort : public virtual VecSimple<T> {
  using Simplest = VecSimplest<T>;

public:
  VecSort() = default;
  explicit VecSort(int n) : Simplest(n) {}
  VecSort(T* a, int n, int base) : Simplest(a, n, base) {}
  VecSort(const VecSort& x) : Simplest(x.size()), VecSimple<T>() { VecSimple<T>::operator=(x); }
  VecSort& operator=(const VecSort& x) {
    VecSimple<T>::operator=(x);
    return *this;
  }
  VecSort& operator=(const T& value) {
    this->fill(value);
    return *this;
  }

  // Ascending, in place, on entries 1..n; entries after n stay where they are.
  void heapsort(int n) { vecsort::heapsort(this->base1, n); }
  void heapsort() { heapsort(this->length); }
  void mixedheapsort(int n);
  void mixedheapsort() { mixedheapsort(this->length); }
  void quicksort(int n);
  void quicksort() { quicksort(this->length); }

  // The k-th smallest of entries 1..n (rearranges them); select(k) of all entries, where the
  // smallest and the largest are found without moving any entry.
  T select(int k, int n) { return vecsort::select(this->base1, k, n); }
  T select(int k);
  T maxValue() const { return this->base1[vecsort::maxPosition(this->base1, this->length)]; }
  T minValue() const { return this->base1[vecsort::minPosition(this->base1, this->length)]; }
  T maxValue(int& i) const {
    return this->base1[i = vecsort::maxPosition(this->base1, this->length)];
  }
  T minValue(int& i) const {
    return this->base1[i = vecsort::minPosition(this->base1, this->length)];
  }

  // index such that entry(index(1)) <= entry(index(2)) <= ...; the entries stay.
  void makeIndex(VecSimple<int>& index) const;
  // Entry i becomes the old entry index(i).
  void sortAccording2index(const VecSimple<int>& index);

  bool operator==(const VecSort& X) const;
  bool operator!=(const VecSort& X) const { return !(*this == X); }
  // Element-wise (not lexicographic); vectors of different lengths are reported and give false.
  bool operator<(const VecSort& X) const {
    return allPairs(X, [](const T& a, const T& b) { return a < b; });
  }
  bool operator>(const VecSort& X) const {
    return allPairs(X, [](const T& a, const T& b) { return a > b; });
  }
  bool operator<=(const VecSort& X) const {
    return allPairs(X, [](const T& a, const T& b) { return !(a > b); });
  }
  bool operator>=(const VecSort& X) const {
    return allPairs(X, [](const T& a, const T& b) { return !(a < b); });
  }

private:
  template <class R> bool allPairs(const VecSort& X, R relation) const {
    if (!this->compatible(X))
      return false;
    for (int i = 1; i <= this->length; ++i)
      if (!relation(this->base1[i], X.base1[i]))
        return false;
    return true;
  }
};

extern template class VecSort<double>;
extern template class VecSort<int>;
extern template class VecSort<char>;
extern template class VecSort<String>;

using VecSort_double = VecSort<double>;
using VecSort_int = VecSort<int>;
using VecSort_char = VecSort<char>;
using VecSort_String = VecSort<String>;
