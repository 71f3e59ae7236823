/*
 * Implements dense vector arithmetic, norms and text input and output for doubles. Operations that
 * take a general vector first cast it to the dense type and return early when the cast gives null.
 * The linear combinations all end in the four-argument add, and both norm methods end in normOf.
 * Loops over startOfAlloc() count from 0, while operator() counts from 1.
 */
#include "la/Vec.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"
#include "la/LaText.h"
#include "la/UnifRandGenSimple.h"
#include "la/Vector_prm.h"

Vec_double::~Vec_double() = default;

bool Vec_double::redim(const Vector_prm_double& p) {
  return redim(p.nentries);
}

// Returns true when the handle was empty or its vector had to be resized. A vector of another type
// is replaced first and then goes through the same length test.
bool Vec_double::makeItSimilar(Handle_Vector_double& h) const {
  if (!h.ok()) {
    h.rebind(new Vec_double(size()));
    return true;
  }
  if (std::strcmp(h->getInfo(), "Vec_double") != 0)
    h.rebind(new Vec_double());
  Vec_double* v = QV_CAST_PTR(*h, Vec_double);
  if (!v)
    return false;
  if (v->size() != size()) {
    v->redim(size());
    return true;
  }
  return false;
}

void Vec_double::fill(const Vector_double& x) {
  const Vec_double* v = QV_CAST_REF(x, Vec_double);
  if (v && v != this)
    VecSort_double::operator=(*v);
}

void Vec_double::fill(const double& v) {
  double* p = startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    p[i] = v;
}

// Spaces the entries evenly: 0 to 1 over five entries gives h = 0.25 and 0, 0.25, 0.5, 0.75, 1.
// The last entry is set to stop directly, so rounding gathered by the repeated additions does not
// reach it.
void Vec_double::fill(double start, double stop) {
  const int n = size();
  if (n < 2) {
    errorFP("Vec(double)::fill(start,stop)", "Array has length %d<2, fill algorithm fails", n);
    if (n == 1)
      (*this)(1) = stop;
    return;
  }
  const double h = (stop - start) / (n - 1);
  (*this)(1) = start;
  for (int i = 2; i < n; ++i)
    (*this)(i) = (*this)(i - 1) + h;
  (*this)(n) = stop;
}

// Adds the entries of ev at the places idx names. Repeated places accumulate: values 2 and 3 both
// sent to place 4 add 5 there. A place out of range is reported and skipped, and the others are
// still added.
void Vec_double::assemble(const Vec_double& ev, const VecSimple_int& idx, int) {
  if (ev.size() != idx.size()) {
    errorFP("Vec(Type)::assemble", "ev(1:%d) and idx_trans(1:%d) are incompatible", ev.size(),
            idx.size());
    return;
  }
  const int n = size();
  for (int i = 1; i <= ev.size(); ++i) {
    const int g = idx(i);
    if (g < 1 || g > n) {
      errorFP("Vec(Type)::assemble", "index %d outside the vector (1..%d)", g, n);
      continue;
    }
    (*this)(g) += ev(i);
  }
}

namespace {

// The two operands of a two-vector operation as dense vectors of the target's length, or false.
bool operands(const Vec_double& self, const Vector_double& x, const Vector_double& y,
              const Vec_double*& px, const Vec_double*& py) {
  px = QV_CAST_REF(x, Vec_double);
  if (!px)
    return false;
  py = QV_CAST_REF(y, Vec_double);
  if (!py)
    return false;
  // Both lengths are tested before returning, so two wrong operands give two messages.
  bool good = true;
  if (self.size() != px->size()) {
    errorFP("Vec(Type)::add", "a.length=%d != b.length=%d", self.size(), px->size());
    good = false;
  }
  if (self.size() != py->size()) {
    errorFP("Vec(Type)::add", "a.length=%d != c.length=%d", self.size(), py->size());
    good = false;
  }
  return good;
}

} // namespace

void Vec_double::add(const Vector_double& x, const Vector_double& y) {
  add(1.0, x, 1.0, y);
}

// Any op other than '+' subtracts.
void Vec_double::add(const Vector_double& x, char op, const Vector_double& y) {
  add(1.0, x, op == '+' ? 1.0 : -1.0, y);
}

void Vec_double::add(const Vector_double& x, double s, const Vector_double& y) {
  add(1.0, x, s, y);
}

// The target may also be x or y, because entry i is written only after both of its inputs were
// read.
void Vec_double::add(double a, const Vector_double& x, double b, const Vector_double& y) {
  const Vec_double *px = nullptr, *py = nullptr;
  if (!operands(*this, x, y, px, py))
    return;
  double* v = startOfAlloc();
  const double* xv = px->startOfAlloc();
  const double* yv = py->startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    v[i] = a * xv[i] + b * yv[i];
}

// Adds s times the p-th power of each entry of x. Powers 1 to 4 are multiplied out; the rest,
// including 0 and negative ones, go through std::pow. With p = 4, s = 2 and an entry 3, the square
// 9 is squared to 81 and 162 is added.
void Vec_double::add(const Vector_double& x, int p, double s) {
  const Vec_double* px = QV_CAST_REF(x, Vec_double);
  if (!px)
    return;
  if (px->size() != size()) {
    errorFP("Vec(Type)::add", "a.length=%d != b.length=%d", size(), px->size());
    return;
  }
  double* v = startOfAlloc();
  const double* xv = px->startOfAlloc();
  const int n = size();
  for (int i = 0; i < n; ++i) {
    const double xi = xv[i];
    double t;
    switch (p) {
    case 1:
      t = xi;
      break;
    case 2:
      t = xi * xi;
      break;
    case 3:
      t = xi * xi * xi;
      break;
    case 4:
      t = (xi * xi) * (xi * xi);
      break;
    default:
      t = std::pow(xi, double(p));
    }
    v[i] += s * t;
  }
}

void Vec_double::add(double c) {
  double* v = startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    v[i] += c;
}

void Vec_double::apply(double (*f)(double)) {
  double* v = startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    v[i] = f(v[i]);
}

void Vec_double::mult(double s) {
  double* v = startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    v[i] *= s;
}

namespace {

// Norm of d(i) = a(i) - b(i) (b may be null: the norm of a).
double normOf(const double* a, const double* b, int n, Norm_type t) {
  // Returning here keeps the averaged norms from dividing by zero and Linf from giving back its
  // starting value -1.
  if (n <= 0)
    return 0.0;
  auto d = [&](int i) { return b ? a[i] - b[i] : a[i]; };
  double s = 0.0;
  // The lower-case norms use the plain sum, the upper-case ones the mean over n. For (3,-4), l1 is
  // 7 and L1 3.5, l2 is 5 and L2 the root of 12.5, and Linf is 4.
  switch (t) {
  case l1:
  case L1:
    for (int i = 0; i < n; ++i)
      s += std::fabs(d(i));
    return t == l1 ? s : s / n;
  case l2:
  case L2:
    for (int i = 0; i < n; ++i)
      s += d(i) * d(i);
    return t == l2 ? std::sqrt(s) : std::sqrt(s / n);
  case Linf:
    s = -1.0;
    for (int i = 0; i < n; ++i)
      if (std::fabs(d(i)) > s)
        s = std::fabs(d(i));
    return s;
  default:
    return 0.0;
  }
}

} // namespace

double Vec_double::norm(Norm_type t) const {
  return normOf(startOfAlloc(), nullptr, size(), t);
}

double Vec_double::normDiff(const Vector_double& y, Norm_type t) const {
  const Vec_double* py = QV_CAST_REF(y, Vec_double);
  if (!py)
    return 0.0;
  // A longer y is accepted; only its first size() entries take part.
  if (py->size() < size()) {
    errorFP("Vec(Type)::normDiff", "a.length=%d != b.length=%d", size(), py->size());
    return 0.0;
  }
  return normOf(startOfAlloc(), py->startOfAlloc(), size(), t);
}

// A failed cast or a length mismatch also gives 0, which the caller cannot tell from orthogonal
// vectors.
double Vec_double::inner(const Vector_double& y) const {
  const Vec_double* py = QV_CAST_REF(y, Vec_double);
  if (!py)
    return 0.0;
  if (py->size() != size()) {
    errorFP("Vec(Type)::inner", "a.length=%d != b.length=%d", size(), py->size());
    return 0.0;
  }
  const double* a = startOfAlloc();
  const double* b = py->startOfAlloc();
  double s = 0.0;
  for (int i = 0, n = size(); i < n; ++i)
    s += a[i] * b[i];
  return s;
}

// The seed is truncated to an integer and the generator is new on each call, so equal seeds repeat
// the same values. Seed 0 first draws 28411/134456, about 0.211, which the range -1 to 1 maps to
// about -0.577.
void Vec_double::randomize(double low, double high, double seed) {
  UnifRandGenSimple gen(static_cast<int>(seed));
  double* v = startOfAlloc();
  for (int i = 0, n = size(); i < n; ++i)
    v[i] = low + gen.draw() * (high - low);
}

void Vec_double::print(Os os, const char* name, int perLine) const {
  // The base class is named explicitly because a plain print would call this method again.
  qv::la::printWithDefaultRealFormat(os, [&] { VecSort_double::print(os, name, perLine); });
}

void Vec_double::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

void Vec_double::scan(Is is) {
  VecSort_double::scan(is);
}

Os& operator<<(Os& os, const Vec_double& v) {
  v.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, Vec_double& v) {
  v.scan(is);
  return is;
}

// Writes a script that load can read back: the length, a zero vector, then one line such as x(3) =
// 1.5; per entry.
void Vec_double::save(const char* file, const char* name) const {
  Os os = qv::la::openMatlabScript(file);
  os << "length = " << size() << ";\n\n";
  os << name << " = zeros(length,1);\n\n";
  os << "% Data: \n\n";
  for (int i = 1; i <= size(); ++i)
    os << oform("%s(%d) = ", name, i) << (*this)(i) << ";\n";
  qv::la::closeMatlabScript(os);
}

void Vec_double::load(const char* file, const char* /*name*/) {
  bool datatypeRead = false;
  Is is = qv::la::openMatlabInput(file, datatypeRead);
  if (!datatypeRead) {
    errorFP("Vec(Type):: load", "the file's datatype cannot be read; the vector is not changed");
    return;
  }
  int n = 0;
  is->ignore('=');
  is >> n;
  if (n < 0) {
    errorFP("Vec(Type):: load", "illegal length %d", n);
    return;
  }
  // Moves past the "Data:" line first, since the zeros(length,1) line before it also holds a
  // parenthesis that the entry loop would stop at.
  is->ignore(':');
  // Entries are collected as they come, so a wrong length line allocates nothing.
  std::vector<double> entries;
  for (int i = 1; i <= n && !is->eof(); ++i) {
    int k = 0;
    double v = 0.0;
    is->ignore('(');
    if (is->eof())
      break;
    is >> k;
    // A wrong index is only reported; the value is still taken as entry i, in file order.
    if (k != i)
      errorFP("Vec(Type):: load", "Can not read matlab file, external = %d, internal = %d", k, i);
    is->ignore('=');
    is >> v;
    entries.push_back(v);
  }
  if (int(entries.size()) < n)
    errorFP("Vec(Type):: load", "the file ends after %d of %d entries", int(entries.size()), n);
  // The length follows what was actually read: 3 entries found where 5 were announced give a
  // vector of length 3.
  redim(int(entries.size()));
  for (int i = 1; i <= size(); ++i)
    (*this)(i) = entries[std::size_t(i - 1)];
}
