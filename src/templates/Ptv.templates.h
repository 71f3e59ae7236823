// Ptv0d and PtvNd: the bodies of the members that are not inline. Included by Ptv.cpp, which
// compiles them for double and int, and by code that needs another component type.
#pragma once

#include "templates/Ptv.h"
#include "templates/VecSimple.templates.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bt/Is.h"
#include "bt/Os.h"

// ---------------------------------------------------------------- length and storage

template <class T>
Ptv0d<T>::Ptv0d(T* a, int len, bool copy)
    : n(0), inlineComponents{}, v(inlineComponents), ownsStorage(true) {
  // The initialisers have already made an empty owning vector, so each early return below leaves
  // an object that can be destroyed or redimensioned.
  if (a == nullptr) {
    errorFP("Ptv::Ptv(Type[],int,bool)", "NULL pointer");
    return;
  }
  // A view may start with length 0 and take its length later through pureRedim; an owned copy
  // needs at least one component.
  if (len < 0 || (copy && len == 0)) {
    errorFP("Ptv(Type)::Ptv(Type)(Type a[],int n,bool copy)", "illegal length n=%d", len);
    return;
  }
  redim(a, len, copy);
}

// The value returned becomes the length in allocate, so when the report returns, allocate goes on
// with an empty vector and not with a negative array size.
template <class T> int Ptv0d<T>::negativeLength(int len) {
  fatalerrorFP("Ptv(Type)::allocate(int n)", "illegal length n=%d <0", len);
  return 0;
}

// An owning vector loses its old values: the new components are all 0. A view keeps its array and
// can only set a length while it has none. After view(a, 0, 3), redim(2) gives n = 2 over a, and a
// further redim(3) is refused with a report.
template <class T> bool Ptv0d<T>::pureRedim(int len) {
  if (ownsStorage) {
    // The old array has to go first, because allocate overwrites v without freeing what it pointed
    // to.
    deallocate();
    allocate(len);
  } else if (n == 0 && len >= 0 && len <= viewCapacity) {
    n = len;
  } else if (len != n) {
    errorFP("Ptv(Type)::redim(int)", "*this uses external storage, cannot change size %d to %d", n,
            len);
  }
  // The result is true after a refused change too, so code that depends on the new length has to
  // look at n, as prod does.
  return true;
}

template <class T> bool Ptv0d<T>::redim(T* a, int len, bool copy) {
  if (a == nullptr) {
    fatalerrorFP("Ptv::redim(Type[],int,bool)", "NULL pointer");
    return true;
  }
  // Only an owned array is released. A viewed one belongs to the caller, and v simply stops
  // pointing to it.
  if (ownsStorage)
    deallocate();
  if (copy) {
    if (len <= 0) {
      fatalerrorFP("Ptv::redim(Type[],int,bool)", "illegal length n=%d<0", len);
      n = 0;
      v = inlineComponents;
      ownsStorage = true;
      return true;
    }
    n = len;
    ownsStorage = true;
    // Three components fit inside the object, a fourth sends all of them to the heap. The zero
    // fill of allocate is left out because copyFrom sets every component.
    v = len <= 3 ? inlineComponents : new T[len];
    copyFrom(a, len);
  } else {
    n = len;
    ownsStorage = false;
    // The caller's array must outlive this vector, and writes through either one show up in the
    // other.
    v = a;
    // Drops the limit that an earlier view() may have left.
    viewCapacity = INT_MAX;
  }
  return true;
}

template <class T> void Ptv0d<T>::view(T* a, int len, int capacity) {
  redim(a, len, false);
  // Has to follow redim, which resets the capacity to INT_MAX.
  viewCapacity = capacity;
}

template <class T> bool Ptv0d<T>::indexOk(int i) const {
  if (n > 0 && i >= 1 && i <= n)
    return true;
  const String location = aform("Ptv(%s) index check", typeName<T>());
  if (n <= 0)
    errorFP(
        location.c_str(),
        "This Ptv is not declared with a length or properly redimensioned.\nLocate the variable "
        "(a core dump will probably occur and\na debugger may then find the critical source "
        "code statement)\nand call redim or the appropriate constructor with the\nappropriate "
        "length.");
  else
    errorFP(location.c_str(), "index i=%d out of range [1:%d]", i, n);
  return false;
}

// ---------------------------------------------------------------- filling and copying

template <class T> void Ptv0d<T>::fill(const T* a, int len) {
  // A wrong length is reported, but the common part is still copied. With n = 3 and len = 2,
  // components 1 and 2 are set and component 3 keeps its old value.
  if (len != n) {
    if (len != 0 && a != nullptr)
      errorFP("Ptv(Type)::fill(Type a[],int n)",
              "This Ptv has length %d, while the supplied array a has\nlength %d.", n, len);
    else
      errorFP("Ptv(Type)::fill(Type a[], int n)",
              "Unexpected NULL array or length 0. You probably try to\ncall fill(a,%d) but the C++ "
              "overloading mechanism ended\nup with the wrong routine. Run in nonoptimized mode, "
              "invoke\na debugger to see where you make the call and insert\na "
              "fill(Type(a),Type(%d)), where Type is the type in your\ndeclaration statement "
              "Ptv(Type) ....",
              len, len);
  }
  // The bound turns a negative len into 0, so nothing is read from a in that case.
  if (a != nullptr)
    copyFrom(a, len < n ? (len > 0 ? len : 0) : n);
}

template <class T> void Ptv0d<T>::fill(const VecSimple<T>& w) {
  const int m = w.size();
  if (m != n)
    errorFP("Ptv(Type)::fill", "incompatible lengths, %d, assumed %d", m, n);
  // Both lengths limit the loop, since execution continues here if the report returns.
  const int k = m < n ? m : n;
  for (int i = 1; i <= k; ++i)
    v[i - 1] = w(i);
}

// Keeps this vector's length, whereas assignment tries to take over the length of X.
template <class T> void Ptv0d<T>::fill(const Ptv0d& X) {
  if (X.n != n)
    errorFP("Ptv(Type)::fill", "incompatible lengths, %d, assumed %d", X.n, n);
  copyFrom(X.v, common(X));
}

template <class T> Ptv0d<T>& Ptv0d<T>::operator=(const Ptv0d& X) {
  if (this == &X)
    return *this;
  // An owning vector now has the length of X, so the copy below is complete. A view of another
  // nonzero length has reported the mismatch and kept its own, so only the common part is copied.
  redim(X.n);
  copyFrom(X.v, common(X));
  return *this;
}

template <class T> Ptv0d<T>& Ptv0d<T>::operator=(const VecSimple<T>& w) {
  const int m = w.size();
  redim(m);
  const int k = m < n ? m : n;
  for (int i = 1; i <= k; ++i)
    v[i - 1] = w(i);
  return *this;
}

template <class T> void setEqual(VecSimple<T>& w, const Ptv0d<T>& X) {
  // The length of w is never adapted; the caller must size it beforehand. Entries of w beyond X.n
  // keep their values.
  if (w.size() != X.n)
    errorFP("Ptv::setEqual", "incompatible lengths, %d and %d", w.size(), X.n);
  const int k = w.size() < X.n ? w.size() : X.n;
  for (int i = 1; i <= k; ++i)
    w(i) = X(i);
}

// ---------------------------------------------------------------- comparisons

namespace ptv_detail {
// True when test(a(i), b(i)) holds for every i of the common part of the two lengths.
template <class T, class Test> bool everyPair(const Ptv0d<T>& a, const Ptv0d<T>& b, Test test) {
  // Surplus components are ignored, so (1,2) == (1,2,7) is true. With an empty vector on either
  // side the loop does not run and the answer is true for every test.
  const int m = a.n < b.n ? a.n : b.n;
  for (int i = 1; i <= m; ++i)
    if (!test(a(i), b(i)))
      return false;
  return true;
}
} // namespace ptv_detail

template <class T> bool Ptv0d<T>::operator==(const Ptv0d& X) const {
  // Exact also for reals; eq is the form with a tolerance.
  return ptv_detail::everyPair(*this, X, [](T a, T b) { return a == b; });
}

template <class T> bool Ptv0d<T>::eq(const Ptv0d& X, double tol) const {
  return ptv_detail::everyPair(*this, X, [tol](T a, T b) { return ptv_detail::compEq(a, b, tol); });
}

// The order is by component and not lexicographic, hence only partial. For integers (1,5) is lt
// (2,6), but between (1,5) and (2,3) neither is lt the other.
template <class T> bool Ptv0d<T>::lt(const Ptv0d& X, double tol) const {
  return ptv_detail::everyPair(*this, X, [tol](T a, T b) { return ptv_detail::compLt(a, b, tol); });
}

template <class T> bool Ptv0d<T>::le(const Ptv0d& X, double tol) const {
  return ptv_detail::everyPair(*this, X, [tol](T a, T b) { return ptv_detail::compLe(a, b, tol); });
}

// The negation is applied to each pair, not to the result of le. For integers (1,5) against (2,3),
// both le and gt are false, so !le cannot stand in for gt.
template <class T> bool Ptv0d<T>::gt(const Ptv0d& X, double tol) const {
  return ptv_detail::everyPair(*this, X,
                               [tol](T a, T b) { return !ptv_detail::compLe(a, b, tol); });
}

template <class T> bool Ptv0d<T>::ge(const Ptv0d& X, double tol) const {
  return ptv_detail::everyPair(*this, X,
                               [tol](T a, T b) { return !ptv_detail::compLt(a, b, tol); });
}

// The free forms run over the first vector's length, as far as the second one reaches.
template <class T> bool lt(Ptv0d<T> a, Ptv0d<T> b, double tol) {
  return a.lt(b, tol);
}

template <class T> bool le(Ptv0d<T> a, Ptv0d<T> b, double tol) {
  return a.le(b, tol);
}

// ---------------------------------------------------------------- arithmetic

template <class T> void Ptv0d<T>::lengthMismatch(const Ptv0d& X, const char* location) const {
  errorFP(location, "this(n=%d) and X(n=%d) are not compatible", n, X.n);
}

template <class T> bool Ptv0d<T>::lengthsAgree(const Ptv0d& X, const char* location) const {
  if (X.n == n)
    return true;
  lengthMismatch(X, location);
  return false;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator+(const Ptv0d& X) const {
  // The result of the check is not used: after the report the sum runs over the common part and
  // the rest of this vector passes through unchanged. (1,2,3) + (10,20) gives (11,22,3).
  lengthsAgree(X, "Ptv::operator+");
  // The copy constructor makes r an owner even when *this is a view, so the caller's array is not
  // touched.
  Ptv0d r(*this);
  ptv_detail::forEach(common(X), [&](int k) { r.v[k] += X.v[k]; });
  return r;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator-(const Ptv0d& X) const {
  lengthsAgree(X, "Ptv::operator-");
  Ptv0d r(*this);
  ptv_detail::forEach(common(X), [&](int k) { r.v[k] -= X.v[k]; });
  return r;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator+(const T& a) const {
  Ptv0d r(*this);
  ptv_detail::forEach(n, [&](int k) { r.v[k] += a; });
  return r;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator-(const T& a) const {
  Ptv0d r(*this);
  ptv_detail::forEach(n, [&](int k) { r.v[k] -= a; });
  return r;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator*(const T& a) const {
  Ptv0d r(*this);
  // Since a is a reference, it may be a component of this vector; it stays constant through the
  // loop because only r changes.
  ptv_detail::forEach(n, [&](int k) { r.v[k] *= a; });
  return r;
}

template <class T> Ptv0d<T> Ptv0d<T>::operator/(const T& a) const {
  Ptv0d r(*this);
  // For int the quotient is cut towards zero, so (7,-7) / 2 gives (3,-3), and a must not be 0.
  ptv_detail::forEach(n, [&](int k) { r.v[k] /= a; });
  return r;
}

template <class T> void Ptv0d<T>::add(const Ptv0d& X, const Ptv0d& Y) {
  if (X.n != n || Y.n != n)
    errorFP("Ptv::add(X,Y)", "this(n=%d), X(n=%d) and Y(n=%d) are not compatible", n, X.n, Y.n);
  const int m = common(X) < Y.n ? common(X) : Y.n;
  // This vector may itself be X or Y, because component k is computed from components k alone
  // before it is written.
  ptv_detail::forEach(m, [&](int k) { v[k] = X.v[k] + Y.v[k]; });
}

template <class T> void Ptv0d<T>::add(T a, const Ptv0d& X, T b, const Ptv0d& Y) {
  if (X.n != n || Y.n != n)
    errorFP("Ptv::add(a,X,b,Y)", "this(n=%d), X(n=%d) and Y(n=%d) are not compatible", n, X.n, Y.n);
  const int m = common(X) < Y.n ? common(X) : Y.n;
  ptv_detail::forEach(m, [&](int k) { v[k] = a * X.v[k] + b * Y.v[k]; });
}

// Keeps the smaller value of each component separately, so the result need not equal either
// vector: (3,1) with X = (2,5) becomes (2,1), while fillMax gives (3,5).
template <class T> void Ptv0d<T>::fillMin(const Ptv0d& X) {
  lengthsAgree(X, "Ptv::fillMin(X)");
  ptv_detail::forEach(common(X), [&](int k) {
    if (X.v[k] < v[k])
      v[k] = X.v[k];
  });
}

template <class T> void Ptv0d<T>::fillMax(const Ptv0d& X) {
  lengthsAgree(X, "Ptv::fillMax(X)");
  ptv_detail::forEach(common(X), [&](int k) {
    if (X.v[k] > v[k])
      v[k] = X.v[k];
  });
}

template <class T> void Ptv0d<T>::prod(const Ptv0d& X, const Ptv0d& Y) {
  if (X.n != Y.n) {
    errorFP("Ptv::prod(X,Y)", "X(n=%d) and Y(n=%d) are not compatible", X.n, Y.n);
    return; // the product of vectors of different lengths is not defined
  }
  const int m = X.n;
  if (m < 1 || m > 3) {
    errorFP("Ptv::prod(X,Y)", "Invalid vector dimension n=%d must be in [1,3]", m);
    return;
  }
  // Read the operands first: this vector may be one of them.
  const T x1 = X.v[0], y1 = Y.v[0];
  const T x2 = m > 1 ? X.v[1] : T(0), y2 = m > 1 ? Y.v[1] : T(0);
  const T x3 = m > 2 ? X.v[2] : T(0), y3 = m > 2 ? Y.v[2] : T(0);
  if (m == 1) {
    redim(1);
    if (n >= 1)
      v[0] = x1 * y1;
    return;
  }
  redim(3);
  if (n < 3)
    return; // a view of another length that could not be changed
  // Two vectors in the plane have a product with only a third component: (1,2) and (3,4) give (0,
  // 0, 1*4 - 3*2) = (0,0,-2).
  if (m == 3) {
    v[0] = x2 * y3 - y2 * x3;
    v[1] = x3 * y1 - y3 * x1;
  } else {
    v[0] = T(0);
    v[1] = T(0);
  }
  v[2] = x1 * y2 - y1 * x2;
}

template <class T> double Ptv0d<T>::norm(Norm_type type) const {
  double s = 0;
  switch (type) {
  case l1:
  case L1:
    ptv_detail::forEach(n, [&](int k) { s += std::fabs(double(v[k])); });
    // The capital forms are averaged over the length. For (3,-4), l1 is 7 and L1 is 3.5, l2 is 5
    // and L2 is sqrt(25 / 2), about 3.54, and Linf is 4. The test on n also avoids dividing by 0
    // for an empty vector.
    return type == L1 && n > 1 ? s / n : s;
  case l2:
    return norm();
  case L2:
    return n > 0 ? std::sqrt(sqr() / n) : 0.0;
  case Linf:
    ptv_detail::forEach(n, [&](int k) {
      if (std::fabs(double(v[k])) > s)
        s = std::fabs(double(v[k]));
    });
    return s;
  default:
    return 0.0;
  }
}

// ---------------------------------------------------------------- text input and output

template <class T> void Ptv0d<T>::print(Os os) const {
  // The blank follows the last component too. The binary branch of scan reads one character after
  // each number, so the two must change together.
  for (int k = 0; k < n; ++k)
    os << v[k] << ' ';
}

template <class T> void Ptv0d<T>::printAsIndex(Os os) const {
  if (os->getFormat() == BINARY)
    warningFP("VecSimple(Type)::printAsIndex", "Os is in BINARY mode");
  os->setFormat(ASCII);
  os << '(';
  for (int k = 0; k < n; ++k) {
    if (k > 0)
      os << ',';
    os << v[k];
  }
  os << ')';
  os->resetFormat();
}

template <class T> String Ptv0d<T>::printAsIndex() const {
  // Collects the text in a string instead of a file; components 3, 1, 2 give "(3,1,2)".
  Os os(String(""));
  os << '(';
  for (int k = 0; k < n; ++k) {
    if (k > 0)
      os << ',';
    os << v[k];
  }
  os << ')';
  return os.getString();
}

template <class T> void Ptv0d<T>::scan(Is is) {
  // An empty vector takes its length from the data: "3 1.5 2.5 3.5" gives three components. A
  // vector that already has a length reads components only, so the same text would be understood
  // differently.
  if (n == 0) {
    warningFP("Ptv(Type)::scan", "n=0, must read dimension first, not good programming!");
    int m = 0;
    is >> m;
    scanAnnounced(is, m);
    return;
  }
  if (is->getFormat() == BINARY) {
    // Raw components, each followed by the blank that print writes; skipping characters here
    // would swallow bytes of the numbers.
    for (int k = 0; k < n; ++k) {
      char blank = 0;
      is >> v[k] >> blank;
    }
    return;
  }
  is->eat("\n\r\t ()");
  for (int k = 0; k < n; ++k) {
    is >> v[k];
    is->eat(",)");
  }
}

// The components after a length read from the data: they are collected as they arrive and the
// vector takes the length of what arrived, so that a corrupted length allocates nothing.
template <class T> void Ptv0d<T>::scanAnnounced(Is& is, int m) {
  // A negative length leaves the vector empty.
  if (m < 0) {
    errorFP("Ptv(Type)::scan", "illegal length %d in the data", m);
    return;
  }
  const bool binary = is->getFormat() == BINARY;
  std::vector<T> got;
  if (!binary)
    is->eat("\n\r\t ()");
  while (int(got.size()) < m) {
    T x{};
    if (!qv_detail::readEntry(is, x)) // the data ended or holds no number here
      break;
    if (binary) {
      char blank = 0;
      is->get(blank);
    } else {
      is->eat(" \n\r\t,)"); // the next component starts at a character of its own
    }
    got.push_back(x);
  }
  const int count = int(got.size());
  if (count < m)
    errorFP("Ptv(Type)::scan", "the data ends after %d of %d components", count, m);
  // Only reached with n = 0, so no old values are lost. A view accepts count up to its capacity;
  // beyond that n stays 0 and the copy below moves nothing.
  redim(count);
  copyFrom(got.data(), count < n ? count : n);
}

template <class T> Os& operator<<(Os& os, const Ptv0d<T>& X) {
  X.print(os);
  return os;
}

template <class T> Is& operator>>(Is& is, Ptv0d<T>& X) {
  X.scan(is);
  return is;
}

// ---------------------------------------------------------------- fixed-length classes

template <class T, int N> PtvNd<T, N>::PtvNd(T x, T y) : PtvNd() {
  if (N != 2) {
    errorFP("Ptv(x,y) constructor", "compiled for n=%d, used for n=2", N);
    return;
  }
  c[0] = x;
  // For N = 2 this is index 1. Writing it as N - 1 keeps the index within c for the other lengths,
  // where this line is compiled although the return above comes first.
  c[N - 1] = y;
}

template <class T, int N> PtvNd<T, N>::PtvNd(T x, T y, T z) : PtvNd() {
  if (N != 3) {
    errorFP("Ptv(x,y,z) constructor", "compiled for n=%d, used for n=3", N);
    return;
  }
  c[0] = x;
  // N / 2 is 1 for N = 3 and, as above, stays within the array for other lengths.
  c[N / 2] = y;
  c[N - 1] = z;
}

template <class T, int N> PtvNd<T, N>::PtvNd(const T* a, int len) : PtvNd() {
  if (a == nullptr || len != N) {
    const String location = aform("Ptv%dd(Type)::Ptv%dd(Type)(Type a[],int n)", N, N);
    if (a == nullptr)
      errorFP(location.c_str(), "NULL pointer");
    else
      errorFP(location.c_str(), "illegal length n=%d", len);
    return;
  }
  for (int k = 0; k < N; ++k)
    c[k] = a[k];
}

template <class T, int N> PtvNd<T, N>::PtvNd(const Ptv0d<T>& X) : PtvNd() {
  if (X.n != N) {
    const String location = aform("Ptv%dd::Ptv%dd", N, N);
    errorFP(location.c_str(), "Illegal conversion from Ptv, argument length is %d,", X.n);
  }
  // After a report the common part is still taken and the remaining components keep the 0 from
  // PtvNd().
  const int m = X.n < N ? X.n : N;
  for (int i = 1; i <= m; ++i)
    c[i - 1] = X(i);
}

template <class T, int N> PtvNd<T, N>& PtvNd<T, N>::operator=(const VecSimple<T>& w) {
  // Clearing first means a shorter w leaves zeros and no old values; a longer w is cut at N.
  // Neither case is reported.
  for (int k = 0; k < N; ++k)
    c[k] = T(0);
  const int m = w.size() < N ? w.size() : N;
  for (int i = 1; i <= m; ++i)
    c[i - 1] = w(i);
  return *this;
}

template <class T, int N> void setEqual(VecSimple<T>& w, const PtvNd<T, N>& X) {
  // The view copies no components, and the Ptv0d form does the length check.
  setEqual(w, X.asPtv());
}

template <class T, int N> void PtvNd<T, N>::print(Os os) const {
  // asPtv casts away const, so const members like this one may use the view for reading only.
  asPtv().print(os);
}

template <class T, int N> void PtvNd<T, N>::printAsIndex(Os os) const {
  asPtv().printAsIndex(os);
}

template <class T, int N> String PtvNd<T, N>::printAsIndex() const {
  return asPtv().printAsIndex();
}

template <class T, int N> void PtvNd<T, N>::scan(Is is) {
  // Reading through the view writes straight into c, and its destructor frees nothing because it
  // does not own the array. Its length is N from the start, so for N > 0 no length is read from
  // the data.
  Ptv0d<T> view(c, N, false);
  view.scan(is);
}

template <class T, int N> Os& operator<<(Os& os, const PtvNd<T, N>& X) {
  X.print(os);
  return os;
}

template <class T, int N> Is& operator>>(Is& is, PtvNd<T, N>& X) {
  X.scan(is);
  return is;
}
