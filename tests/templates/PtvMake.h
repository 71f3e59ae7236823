// Test helper: point vectors from lists of components.
#pragma once

#include <initializer_list>

#include "templates/Ptv.h"

// Sizes the result from the list, then fills it through the 1-based operator(), so the first list
// entry lands in component 1.
template <class T> Ptv0d<T> makePtv(std::initializer_list<T> c) {
  Ptv0d<T> v(int(c.size()));
  int i = 1;
  for (const T& x : c)
    v(i++) = x;
  return v;
}
inline Ptv0ddouble vec(std::initializer_list<double> c) {
  return makePtv<double>(c);
}
inline Ptv0dint ivec(std::initializer_list<int> c) {
  return makePtv<int>(c);
}
