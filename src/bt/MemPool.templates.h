// QvListBin: the members' bodies. Included by MemPool.cpp, which compiles them for the chunks of
// the pools, and by code that needs an index of another item type.
#pragma once

#include "bt/MemPool.h"

template <class T> void QvListBin<T>::add(const T* c) {
  const long k = c->key();
  // Besides refusing duplicates, this failed lookup resets the cached index, which the shift below
  // could make stale.
  if (getIndex(k) != 0)
    return;
  // Entry 0 is unused, so an array of capacity_ slots holds capacity_ - 1 items; the first add
  // grows it from 1 to 2.
  if (count_ + 1 == capacity_) {
    T** bigger = new T* [2 * capacity_] {};
    for (int i = 0; i <= count_; ++i)
      bigger[i] = items_[i];
    delete[] items_;
    items_ = bigger;
    capacity_ *= 2;
  }
  int i = count_;
  while (i >= 1 && keyAt(i) > k) {
    items_[i + 1] = items_[i];
    --i;
  }
  items_[i + 1] = const_cast<T*>(c);
  ++count_;
}

template <class T> T* QvListBin<T>::remove(long key) {
  const int i = getIndex(key);
  cacheIdx_ = 0;
  cacheKey_ = -1;
  cacheBefore_ = 0;
  if (i == 0)
    return nullptr;
  T* found = items_[i];
  for (int j = i; j < count_; ++j)
    items_[j] = items_[j + 1];
  items_[count_] = nullptr;
  --count_;
  return found;
}

template <class T> int QvListBin<T>::getIndex(long key) const {
  if (key == cacheKey_)
    return cacheIdx_;
  if (count_ == 0)
    return 0;
  int lo = 1, hi = count_;
  // Stops with lo and hi adjacent or equal, so both are tested afterwards. Keys 10, 20, 30, 40 and
  // key 30: lo becomes 2, hi becomes 3, and hi matches.
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    if (keyAt(mid) < key)
      lo = mid;
    else
      hi = mid;
  }
  int r = 0;
  if (keyAt(lo) == key)
    r = lo;
  else if (keyAt(hi) == key)
    r = hi;
  cacheKey_ = r ? key : -1;
  cacheIdx_ = r;
  return r;
}

template <class T> int QvListBin<T>::getIndexBefore(long key) const {
  if (count_ == 0)
    return 0;
  const int c = cacheBefore_;
  // The cached index is checked against its neighbours, so it stays usable after an add.
  if (c != 0 && c <= count_ && keyAt(c) <= key && (c == count_ || keyAt(c + 1) > key))
    return c;
  int low = 1, high = count_;
  while (low < high - 1) {
    const int mid = (low + high) / 2;
    if (keyAt(mid) > key)
      high = mid;
    else
      low = mid;
  }
  int r = 0;
  // Keys 10, 20, 30 and key 25 end with low 2 and high 3, giving 2; a key below 10 gives 0.
  if (keyAt(low) <= key && keyAt(high) > key)
    r = low;
  else if (keyAt(high) <= key)
    r = high;
  cacheBefore_ = r;
  return r;
}
