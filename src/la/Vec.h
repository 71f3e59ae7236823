// Vec_double: the dense real vector, a one-based contiguous array of doubles (VecSort_double)
// joined with the vector interface Vector_double.
#pragma once

#include "la/Vector.h"
#include "templates/VecSort.h"

// Storage and sorting come from one base and the abstract interface from the other, so a solver
// holding a Vector_double handle reaches the same entries as code using the array directly.
class Vec_double : public VecSort_double, public Vector_double {
public:
  Vec_double() = default;
  // VecSimplest<double> is a virtual base, so this class must hand it n itself; the initializer
  // inside VecSort_double is ignored for that part.
  explicit Vec_double(int n) : VecSimplest<double>(n), VecSort_double(n) {}
  // VecSort_double(x) does the copying, while the interface part starts new, with its work
  // counters at 0.
  Vec_double(const Vec_double& x)
      : VecSimplest<double>(), VecSimple<double>(), VecSort_double(x), Vector_double() {}
  Vec_double(double* data, int n, int base) { redim(data, n, base); }
  explicit Vec_double(const Vector_prm_double& p) { redim(p); }
  ~Vec_double() override;

  using VecSort_double::redim;
  bool redim(const Vector_prm_double& p) override;
  bool redim(int n) { return VecSort_double::redim(n); }
  using VecSort_double::size;

  int getNoEntries() const override { return size(); }
  // The 8.0 makes the product a double, so a long vector cannot overflow int; 131072 entries give
  // 1.0.
  double getStorage() const override { return size() * 8.0 / 1048576.0; }
  bool makeItSimilar(Handle_Vector_double& h) const override;

  void fill(const Vector_double& x) override;
  void fill(const double& v) override;
  void fill(double start, double stop);
  void assemble(const Vec_double& ev, const VecSimple_int& idx, int) override;
  void add(const Vector_double& x, const Vector_double& y) override;
  void add(const Vector_double& x, char op, const Vector_double& y) override;
  void add(const Vector_double& x, double s, const Vector_double& y) override;
  void add(double a, const Vector_double& x, double b, const Vector_double& y) override;
  virtual void add(const Vector_double& x, int p, double s);
  virtual void add(double v);
  virtual void apply(double (*f)(double));
  void mult(double s) override;
  double norm(Norm_type t = l2) const override;
  double normDiff(const Vector_double& y, Norm_type t = l2) const override;
  double inner(const Vector_double& y) const override;
  void randomize(double low, double high, double seed) override;
  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  void save(const char* file, const char* name) const override;
  void load(const char* file, const char* name) override;
  const char* getInfo() const override { return "Vec_double"; }
  // A const query that hands out a mutable pointer: writing through the result changes this
  // vector.
  Vec_double* cast2Vec_double() const override { return const_cast<Vec_double*>(this); }

  // The array part is assigned; the work counters of Vector_double keep their values.
  Vec_double& operator=(const Vec_double& x) {
    VecSort_double::operator=(x);
    return *this;
  }
  Vec_double& operator=(const double& v) {
    fill(v);
    return *this;
  }

  double* startOfAlloc() const { return size() > 0 ? const_cast<double*>(getPtr0()) : nullptr; }
  // Points at the last entry, not one past it: for 3 entries it is startOfAlloc() + 2. Both are
  // null when the vector is empty, so test that before looping.
  double* endOfAlloc() const {
    return size() > 0 ? const_cast<double*>(getPtr0()) + size() - 1 : nullptr;
  }
  double& entry(double* p) const { return *p; }
};

Os& operator<<(Os& os, const Vec_double& v);
Is& operator>>(Is& is, Vec_double& v);
