// Interval: the members' bodies. Included by Interval.cpp, which compiles them for the
// library's element types, and by code that needs an interval of another type.
#pragma once

#include "templates/Interval.h"

template <class T> void Interval<T>::print(Os os) const {
  os << "[" << lower << "," << upper << "]";
  os->flush();
}

template <class T> void Interval<T>::scan(Is is) {
  is->ignore('[');
  is >> lower;
  is->ignore(',');
  is >> upper;
  is->ignore(']');
}
