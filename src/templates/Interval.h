// Interval: a closed interval [lower,upper] of two numbers with a membership test and the
// text form [a,b]; Interval_double and Interval_int.
#pragma once
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/TypeName.h"

#include <type_traits>

template <class T> class Interval {
public:
  Interval() = default;
  Interval(T lower_, T upper_) : lower(lower_), upper(upper_) {}

  bool ok() const { return lower < upper; }
  // Membership of x: with tol 0 lower <= x <= upper; otherwise x + tol >= lower and
  // upper + tol >= x. The int interval ignores tol.
  bool in(T x, T tol) const {
    if constexpr (std::is_floating_point_v<T>) {
      if (tol == 0)
        return lower <= x && x <= upper;
      return !lt(x, lower, tol) && !lt(upper, x, tol);
    } else {
      (void)tol;
      return lower <= x && x <= upper;
    }
  }
  // "[lower,upper]" in the stream's number format, then a flush.
  void print(Os os) const;
  // Skips through "[", reads lower, skips through ",", reads upper, skips through "]".
  void scan(Is is);

  T lower{};
  T upper{};
};

template <class T> Os& operator<<(Os& os, const Interval<T>& x) {
  x.print(os);
  return os;
}
template <class T> Is& operator>>(Is& is, Interval<T>& x) {
  x.scan(is);
  return is;
}

// "Interval_double" in container names.
template <class T> struct TypeName<Interval<T>> {
  static const char* get() { return ComposedTypeName<Interval<T>, T>::make("Interval_", ""); }
};

extern template class Interval<double>;
extern template class Interval<int>;

using Interval_double = Interval<double>;
using Interval_int = Interval<int>;
