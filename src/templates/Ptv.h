// Ptv: point vectors, the library's short vectors of numbers (coordinates, gradients, lattice
// indices). Ptv0d<T> has any length and keeps up to three components inside the object;
// PtvNd<T, N> (Ptv1d.., Ptv3d..) holds exactly N components.
#pragma once

#include <climits>
#include <concepts>
#include <type_traits>

#include "bt/EnumTables.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "bt/QvList.h"
#include "bt/String.h"
#include "templates/TypeName.h"
#include "templates/VecSimple.h"

class Is;
class Os;

namespace ptv_detail {
// The component tests: tolerant for reals, exact for integers (the tolerance is not used).
template <class T> inline bool compEq(T a, T b, double tol) {
  if constexpr (std::is_integral_v<T>)
    return a == b;
  else
    return eq(double(a), double(b), tol);
}
template <class T> inline bool compLt(T a, T b, double tol) {
  if constexpr (std::is_integral_v<T>)
    return a < b;
  else
    return lt(double(a), double(b), tol);
}
template <class T> inline bool compLe(T a, T b, double tol) {
  if constexpr (std::is_integral_v<T>)
    return a <= b;
  else
    return le(double(a), double(b), tol);
}
// f(k) for k = 0..n-1, in straight-line form for the common lengths 1, 2 and 3.
template <class F> inline void forEach(int n, F&& f) {
  switch (n) {
  case 3:
    f(0);
    f(1);
    f(2);
    return;
  case 2:
    f(0);
    f(1);
    return;
  case 1:
    f(0);
    return;
  default:
    for (int k = 0; k < n; ++k)
      f(k);
  }
}
} // namespace ptv_detail

template <class T> class Ptv0d {
public:
  int n; // the length: read directly by users

  // Length 0, all three inline components 0.
  Ptv0d() : n(0), inlineComponents{T(0), T(0), T(0)}, v(inlineComponents), ownsStorage(true) {}
  // n components, all 0.
  explicit Ptv0d(int len) : inlineComponents{}, v(inlineComponents) { allocate(len); }
  // An owning copy, also of a vector that views a caller's array.
  Ptv0d(const Ptv0d& X) : inlineComponents{}, v(inlineComponents) {
    allocate(X.n);
    copyFrom(X.v, X.n);
  }
  Ptv0d(T x, T y) : n(2), inlineComponents{x, y, T(0)}, v(inlineComponents), ownsStorage(true) {}
  Ptv0d(T x, T y, T z) : n(3), inlineComponents{x, y, z}, v(inlineComponents), ownsStorage(true) {}
  // Three integer literals are three components: without this, Ptv0d(0, 5, 0) would take the
  // literal 0 for a null array pointer.
  template <std::integral I>
  requires(!std::is_same_v<I, T>) Ptv0d(I x, I y, I z) : Ptv0d(T(x), T(y), T(z)) {}
  // An owned copy of a[0..len-1] (copy true) or a view of the caller's array (copy false).
  Ptv0d(T* a, int len, bool copy);
  ~Ptv0d() {
    if (ownsStorage)
      deallocate();
  }

  // n owned components, all 0; does not free a previous heap array.
  void allocate(int len) {
    if (len < 0)
      len = negativeLength(len);
    n = len;
    ownsStorage = true;
    v = len <= 3 ? inlineComponents : new T[len];
    ptv_detail::forEach(len, [&](int k) { v[k] = T(0); });
  }
  // Frees a heap array (back to inline storage, length 0); nothing at all for inline storage.
  void deallocate() {
    if (v != inlineComponents) {
      delete[] v;
      v = inlineComponents;
      n = 0;
    }
  }
  // Length len with all components 0 (a view takes a length only while it has none).
  bool pureRedim(int len);
  bool redim(int len) { return len != n ? pureRedim(len) : false; }
  // An owned copy of the len values of a (copy true) or a view of them (copy false).
  bool redim(T* a, int len, bool copy);
  // A view of a whose length may later be taken from the first vector assigned to it, up to
  // capacity components (the row view of the small matrices).
  void view(T* a, int len, int capacity);

  bool ok() const { return v == inlineComponents ? n >= 1 && n <= 3 : v != nullptr && n > 0; }
  bool indexOk(int i) const;
  T& operator()(int i) {
    QV_ASSERT(i >= 1 && i <= n, "point index %d outside [1,%d]", i, n);
    return v[i - 1];
  }
  const T& operator()(int i) const {
    QV_ASSERT(i >= 1 && i <= n, "point index %d outside [1,%d]", i, n);
    return v[i - 1];
  }
  bool ownsComponents() const { return ownsStorage; }
  bool usesInlineStorage() const { return v == inlineComponents; }
  const T* data() const { return v; }

  void fill(T a) {
    ptv_detail::forEach(n, [&](int k) { v[k] = a; });
  }
  void fill(const T* a, int len);
  void fill(const VecSimple<T>& w);
  void fill(const Ptv0d& X);
  Ptv0d& operator=(const Ptv0d& X);
  Ptv0d& operator=(const VecSimple<T>& w);

  // Comparisons over the common part of the two lengths.
  bool operator==(const Ptv0d& X) const;
  bool operator!=(const Ptv0d& X) const { return !(*this == X); }
  bool eq(const Ptv0d& X, double tol = comparison_tolerance) const;
  bool lt(const Ptv0d& X, double tol = comparison_tolerance) const;
  bool le(const Ptv0d& X, double tol = comparison_tolerance) const;
  bool gt(const Ptv0d& X, double tol = comparison_tolerance) const;
  bool ge(const Ptv0d& X, double tol = comparison_tolerance) const;

  Ptv0d operator+(const Ptv0d& X) const;
  Ptv0d operator-(const Ptv0d& X) const;
  Ptv0d operator+(const T& a) const;
  Ptv0d operator-(const T& a) const;
  Ptv0d operator*(const T& a) const;
  Ptv0d operator/(const T& a) const;
  void add(const Ptv0d& X, const Ptv0d& Y);
  void add(T a, const Ptv0d& X, T b, const Ptv0d& Y);
  void add(const Ptv0d& X);
  void add(T a, const Ptv0d& X);
  void mult(T a) {
    ptv_detail::forEach(n, [&](int k) { v[k] *= a; });
  }
  void fillMin(const Ptv0d& X);
  void fillMax(const Ptv0d& X);
  T inner(const Ptv0d& X) const;
  void prod(const Ptv0d& X, const Ptv0d& Y);
  double distance2(const Ptv0d& X) const;
  double sqr() const;
  double norm() const;
  double norm(Norm_type type) const; // l1, L1 (l1 / n), l2, L2 (sqrt(sqr / n)), Linf
  T sum() const;

  void print(Os os) const;
  void printAsIndex(Os os) const;
  String printAsIndex() const;
  void scan(Is is);

private:
  static int negativeLength(int len); // the fatal report; 0 when the reporter returns
  void scanAnnounced(Is& is, int m);
  void copyFrom(const T* a, int len) {
    ptv_detail::forEach(len, [&](int k) { v[k] = a[k]; });
  }
  bool lengthsAgree(const Ptv0d& X, const char* location) const;
  // Reports "this(n=%d) and X(n=%d) are not compatible" at the location.
  void lengthMismatch(const Ptv0d& X, const char* location) const;
  int common(const Ptv0d& X) const { return n < X.n ? n : X.n; }

  T inlineComponents[3];
  T* v;                       // component i is v[i - 1]
  bool ownsStorage;           // false: v views a caller's array
  int viewCapacity = INT_MAX; // a view of length 0 may take at most this length
};

// ---------------------------------------------------------------- inline arithmetic of the hot
// loops

template <class T> inline void Ptv0d<T>::add(const Ptv0d& X) {
  if (X.n != n)
    lengthMismatch(X, "Ptv::add(X)");
  ptv_detail::forEach(common(X), [&](int k) { v[k] += X.v[k]; });
}

template <class T> inline void Ptv0d<T>::add(T a, const Ptv0d& X) {
  if (X.n != n)
    lengthMismatch(X, "Ptv::add(a,X)");
  ptv_detail::forEach(common(X), [&](int k) { v[k] += a * X.v[k]; });
}

template <class T> inline T Ptv0d<T>::inner(const Ptv0d& X) const {
  if (X.n != n)
    lengthMismatch(X, "Ptv::inner(X)");
  T s = T(0);
  ptv_detail::forEach(common(X), [&](int k) { s += v[k] * X.v[k]; });
  return s;
}

template <class T> inline double Ptv0d<T>::distance2(const Ptv0d& X) const {
  double s = 0;
  ptv_detail::forEach(common(X), [&](int k) {
    const double d = double(v[k]) - double(X.v[k]);
    s += d * d;
  });
  return s;
}

template <class T> inline double Ptv0d<T>::sqr() const {
  double s = 0;
  ptv_detail::forEach(n, [&](int k) { s += double(v[k]) * double(v[k]); });
  return s;
}

template <class T> inline double Ptv0d<T>::norm() const {
  return __builtin_sqrt(sqr()); // std::sqrt without <cmath> in this widely used header
}

template <class T> inline T Ptv0d<T>::sum() const {
  T s = T(0);
  ptv_detail::forEach(n, [&](int k) { s += v[k]; });
  return s;
}

template <class T> void setEqual(VecSimple<T>& w, const Ptv0d<T>& X);
// The lt / le test for every pair i = 1 to a's length (b must be at least as long).
template <class T> bool lt(Ptv0d<T> a, Ptv0d<T> b, double tol = comparison_tolerance);
template <class T> bool le(Ptv0d<T> a, Ptv0d<T> b, double tol = comparison_tolerance);
template <class T> Os& operator<<(Os& os, const Ptv0d<T>& X);
template <class T> Is& operator>>(Is& is, Ptv0d<T>& X);

// Fixed-length point vectors of N components.
template <class T, int N> class PtvNd {
public:
  static constexpr int n = N;

  PtvNd() {
    for (int k = 0; k < N; ++k)
      c[k] = T(0);
  }
  PtvNd(T x, T y);
  PtvNd(T x, T y, T z);
  PtvNd(const T* a, int len);
  PtvNd(const Ptv0d<T>& X); // the conversion from a general point vector of length N

  T& operator()(int i) {
    QV_ASSERT(i >= 1 && i <= N, "point index %d outside [1,%d]", i, N);
    return c[i - 1];
  }
  const T& operator()(int i) const {
    QV_ASSERT(i >= 1 && i <= N, "point index %d outside [1,%d]", i, N);
    return c[i - 1];
  }
  bool ok() const { return n > 0; }
  bool indexOk(int i) const { return asPtv().indexOk(i); }
  PtvNd& operator=(const VecSimple<T>& w);

  void print(Os os) const;
  void printAsIndex(Os os) const;
  String printAsIndex() const;
  void scan(Is is);

  // A general point vector viewing the components.
  Ptv0d<T> asPtv() const { return Ptv0d<T>(const_cast<T*>(c), N, false); }

private:
  T c[N];
};

template <class T, int N> void setEqual(VecSimple<T>& w, const PtvNd<T, N>& X);
template <class T, int N> bool lt(PtvNd<T, N> a, PtvNd<T, N> b, double tol = comparison_tolerance) {
  return lt(a.asPtv(), b.asPtv(), tol);
}
template <class T, int N> bool le(PtvNd<T, N> a, PtvNd<T, N> b, double tol = comparison_tolerance) {
  return le(a.asPtv(), b.asPtv(), tol);
}
template <class T, int N> Os& operator<<(Os& os, const PtvNd<T, N>& X);
template <class T, int N> Is& operator>>(Is& is, PtvNd<T, N>& X);

extern template class Ptv0d<double>;
extern template class Ptv0d<int>;
extern template class PtvNd<double, 1>;
extern template class PtvNd<double, 2>;
extern template class PtvNd<double, 3>;
extern template class PtvNd<int, 1>;
extern template class PtvNd<int, 2>;
extern template class PtvNd<int, 3>;

using Ptv0ddouble = Ptv0d<double>;
using Ptv0dint = Ptv0d<int>;
using Ptv1ddouble = PtvNd<double, 1>;
using Ptv2ddouble = PtvNd<double, 2>;
using Ptv3ddouble = PtvNd<double, 3>;
using Ptv1dint = PtvNd<int, 1>;
using Ptv2dint = PtvNd<int, 2>;
using Ptv3dint = PtvNd<int, 3>;
// The names under which the element types appear in container names ("VecSimple_Ptv_int").
using Ptv_double = Ptv0ddouble;
using Ptv_int = Ptv0dint;

// In container names and messages the point vectors are "Ptv_double" and "Ptv_int"; in the
// BINARY vector format their entries count 36 and 24 bytes.
template <> struct TypeName<Ptv0d<double>> {
  static const char* get() { return "Ptv_double"; }
};
template <> struct TypeName<Ptv0d<int>> {
  static const char* get() { return "Ptv_int"; }
};
template <> struct VecFormatSize<Ptv0d<double>> { static constexpr int value = 36; };
template <> struct VecFormatSize<Ptv0d<int>> { static constexpr int value = 24; };

// Vectors of points, compiled once in Ptv.cpp.
extern template class VecSimplest<Ptv0d<double>>;
extern template class VecSimplest<Ptv0d<int>>;
extern template class VecSimple<Ptv0d<double>>;
extern template class VecSimple<Ptv0d<int>>;
extern template class VecSimplest<VecSimple<Ptv0d<double>>>;

// In the library's lists (QvList.h) the integer points have pooled nodes and are ordered by
// their own lt, without tolerance.
template <> struct QvListPooled<Ptv0d<int>> : std::true_type {};
inline bool qvListLess(const Ptv0dint& a, const Ptv0dint& b) {
  return a.lt(b, 0);
}
using QvListInst_Ptv_int = QvListInst<Ptv0dint>;
using ItemType_Ptv_int = QvList<Ptv0dint, QvListInst<Ptv0dint>>;
// The list of integer points, compiled once in Ptv.cpp.
extern template class QvList<Ptv0dint, QvListInst<Ptv0dint>>;
