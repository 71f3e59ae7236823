// VecSortAlgorithms: the in-place sorts, k-th smallest selection and index sort of VecSort,
// written once over a one-based array a[1..n] (a = pointer one before the first entry).
#pragma once

#include <utility>

namespace vecsort {

// Moves v down from position p of the heap a[1..h]; of two equal children the left one is taken.
template <class T> inline void siftDown(T* a, T v, int p, int h) {
  int c = 2 * p;
  while (c < h) {
    if (a[c + 1] > a[c])
      ++c;
    if (v < a[c]) {
      a[p] = a[c];
      p = c;
      c = 2 * p;
    } else {
      break;
    }
  }
  if (c == h && v < a[h]) {
    a[p] = a[h];
    p = h;
  }
  a[p] = v;
}

// Ascending heapsort of a[1..n]; n < 2 does nothing.
template <class T> void heapsort(T* a, int n) {
  if (n < 2)
    return;
  for (int r = n / 2; r >= 1; --r)
    siftDown(a, T(a[r]), r, n);
  for (int h = n; h >= 2; --h) {
    T v = a[h];
    a[h] = a[1];
    if (h - 1 == 1) {
      a[1] = v;
      return;
    }
    siftDown(a, v, 1, h - 1);
  }
}

// Straight (stable) insertion of a[l..r].
template <class T> inline void insertionSort(T* a, int l, int r) {
  for (int i = l + 1; i <= r; ++i) {
    T v = a[i];
    int j = i - 1;
    while (j >= l && v < a[j]) {
      a[j + 1] = a[j];
      --j;
    }
    a[j + 1] = v;
  }
}

// Shell sort of a[1..n] with the increments 1, 4, 13, 40, ... starting at the largest <= n.
template <class T> void shellsort(T* a, int n) {
  int h = 1;
  while (3 * h + 1 <= n)
    h = 3 * h + 1;
  for (; h >= 1; h /= 3) {
    for (int i = h + 1; i <= n; ++i) {
      T v = a[i];
      int j = i;
      while (a[j - h] > v) {
        a[j] = a[j - h];
        j -= h;
        if (j <= h)
          break;
      }
      a[j] = v;
    }
  }
}

// Insertion up to 13 entries, Shell sort up to 64, heapsort above (no length check here).
template <class T> void mixedheapsort(T* a, int n) {
  if (n <= 13)
    insertionSort(a, 1, n);
  else if (n <= 64)
    shellsort(a, n);
  else
    heapsort(a, n);
}

// Median-of-three pivot and partition of a[l..r] (r - l >= 2). On return the pivot is in its
// final place j, a[l..j-1] <= a[j] <= a[j+1..r], and i is the first position of the right part.
template <class T> inline void partition(T* a, int l, int r, int& i, int& j) {
  using std::swap;
  const int m = (l + r) / 2;
  swap(a[m], a[l + 1]);
  if (a[r] < a[l])
    swap(a[l], a[r]);
  if (a[r] < a[l + 1])
    swap(a[l + 1], a[r]);
  if (a[l + 1] < a[l])
    swap(a[l], a[l + 1]);
  i = l + 1;
  j = r;
  T p = a[l + 1];
  for (;;) {
    do
      ++i;
    while (a[i] < p);
    do
      --j;
    while (a[j] > p);
    if (j < i)
      break;
    swap(a[i], a[j]);
  }
  a[l + 1] = a[j];
  a[j] = p;
}

// Quicksort of a[1..n]: ranges of at most 8 entries are finished by insertion, the shorter part
// is sorted first and the longer one waits on a fixed stack of NSTACK integers whose first slot
// is never written, so (NSTACK - 2) / 2 ranges can wait. When a range would not fit, onOverflow()
// is called and that range is sorted at once by heapsort instead of being pushed, so the stack is
// never overrun and no range is lost.
template <class T, int NSTACK = 50, class Overflow>
void quicksort(T* a, int n, Overflow onOverflow) {
  static_assert(NSTACK >= 4, "quicksort needs room for one pending range");
  if (n < 2)
    return;
  constexpr int maxPending = (NSTACK - 2) / 2;
  int stack[NSTACK];
  int pending = 0; // ranges waiting; range k sits at stack[2k], stack[2k+1]
  int l = 1, r = n;
  for (;;) {
    if (r - l <= 7) {
      insertionSort(a, l, r);
      if (pending == 0)
        return;
      l = stack[2 * pending];
      r = stack[2 * pending + 1];
      --pending;
      continue;
    }
    int i, j;
    partition(a, l, r, i, j);
    int pl, pr; // the longer part waits, the shorter one is next
    if (r - i + 1 >= j - l) {
      pl = i;
      pr = r;
      r = j - 1;
    } else {
      pl = l;
      pr = j - 1;
      l = i;
    }
    if (pending >= maxPending) {
      onOverflow();
      heapsort(a + (pl - 1), pr - pl + 1);
    } else {
      ++pending;
      stack[2 * pending] = pl;
      stack[2 * pending + 1] = pr;
    }
  }
}

template <class T> void quicksort(T* a, int n) {
  quicksort(a, n, [] {});
}

// k-th smallest of a[1..n] (1 <= k <= n); rearranges a[1..n] so that no entry before k is
// greater and none after k is smaller.
template <class T> T select(T* a, int k, int n) {
  int l = 1, r = n;
  while (r > l + 1) {
    int i, j;
    partition(a, l, r, i, j);
    if (j >= k)
      r = j - 1;
    if (j <= k)
      l = i;
  }
  if (r == l + 1 && a[r] < a[l])
    std::swap(a[l], a[r]);
  return a[k];
}

// Index sort: index[1..n] such that a[index[1]] <= a[index[2]] <= ...; a is not changed.
template <class T> void makeIndex(const T* a, int* index, int n) {
  for (int j = 1; j <= n; ++j)
    index[j] = j;
  if (n < 2)
    return;
  int l = n / 2 + 1, r = n;
  for (;;) {
    int t;
    if (l > 1) {
      --l;
      t = index[l];
    } else {
      t = index[r];
      index[r] = index[1];
      --r;
      if (r == 1) {
        index[1] = t;
        return;
      }
    }
    const T q = a[t];
    int p = l, c = 2 * l;
    while (c <= r) {
      if (c < r && a[index[c]] < a[index[c + 1]])
        ++c;
      if (q < a[index[c]]) {
        index[p] = index[c];
        p = c;
        c = 2 * c;
      } else {
        break;
      }
    }
    index[p] = t;
  }
}

// Position (1-based) of the first largest / smallest entry of a[1..n], n >= 1.
template <class T> int maxPosition(const T* a, int n) {
  int pos = 1;
  for (int i = 1; i <= n; ++i)
    if (a[i] > a[pos])
      pos = i;
  return pos;
}
template <class T> int minPosition(const T* a, int n) {
  int pos = 1;
  for (int i = 1; i <= n; ++i)
    if (a[i] < a[pos])
      pos = i;
  return pos;
}

} // namespace vecsort
