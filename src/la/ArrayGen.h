// ArrayGen_double: a real array of one or more indices, each with its own length and base (first
// index fastest), that is at the same time a dense vector (Vec_double) over its entries.
// ArrayGenSel_double restricts the vector arithmetic to the indices of a bound index set (for
// instance the inner points of an array with ghost layers).
#pragma once
#include "la/Vec.h"
#include "la/indexset/IndexSet.h"
#include "templates/ArrayGenSimple.h"

class Vector_prm_double;
class ArrayGenSel_double;

class ArrayGen_double : public Vec_double, public ArrayGenSimple_double {
  using Gen = ArrayGenSimple_double;

public:
  ArrayGen_double() : VecSimplest<double>(), VecSimple<double>(), Vec_double(), Gen() {}
  explicit ArrayGen_double(int n1)
      : VecSimplest<double>(n1), VecSimple<double>(), Vec_double(), Gen(n1) {}
  ArrayGen_double(int n1, int n2)
      : VecSimplest<double>(n1 * n2), VecSimple<double>(), Vec_double(), Gen(n1, n2) {}
  ArrayGen_double(int n1, int n2, int n3)
      : VecSimplest<double>(n1 * n2 * n3), VecSimple<double>(), Vec_double(), Gen(n1, n2, n3) {}
  explicit ArrayGen_double(const Ptv0dint& n)
      : VecSimplest<double>(ArrayGenSimplest<double>::totalLength(n)), VecSimple<double>(),
        Vec_double(), Gen(n) {}
  ArrayGen_double(const ArrayGen_double& x);
  explicit ArrayGen_double(const Vector_prm_double& p);
  ~ArrayGen_double() override = default;

  using Gen::operator();
  using Gen::getBase;
  using Gen::getDim;
  using Gen::getMaxI;
  using Gen::getNoIndices;
  using Gen::setBase;
  using Vec_double::size;
  // The layout with every base 1; true when the storage was reallocated (total length changed).
  bool redim(int n1) { return Gen::redim(n1); }
  bool redim(int n1, int n2) { return Gen::redim(n1, n2); }
  bool redim(int n1, int n2, int n3) { return Gen::redim(n1, n2, n3); }
  bool redim(const Ptv0dint& n) { return Gen::redim(n); }
  bool redim(double* a, int n, int b) { return VecSimplest<double>::redim(a, n, b); }
  bool redim(const Vector_prm_double& p) override;

  bool makeItSimilar(Handle_Vector_double& h) const override;
  void fill(const Vector_double& x) override;
  void fill(const double& v) override { Vec_double::fill(v); }
  void fill(double start, double stop) { Vec_double::fill(start, stop); }
  ArrayGen_double& operator=(const double& v) {
    fill(v);
    return *this;
  }
  ArrayGen_double& operator=(const ArrayGen_double& x);
  ArrayGen_double& operator=(const ArrayGenSel_double& x);

  bool compatible(const Vec_double& x) const { return size() == x.size(); }
  bool compatible(const ArrayGen_double& x) const { return size() == x.size(); }
  bool compatible(const ArrayGenSimplest_double& x, bool report) const {
    return Gen::compatible(x, report);
  }

  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override { printAscii(os, name, 3); }
  void printAscii(Os os, const char* name, int perLine) const;
  void scan(Is is) override { Gen::scan(is); }
  const char* getInfo() const override { return "ArrayGen_double"; }
  ArrayGen_double* cast2ArrayGen_double() const override {
    return const_cast<ArrayGen_double*>(this);
  }

  // The storage position of a multi-index, and the storage distance between neighbours in
  // index k.
  int position(const Ptv0dint& ind) const { return elmNo(ind, offset); }
  int strideOf(int k) const;
  const double* storage1() const { return this->base1; }
  double* storage1() { return this->base1; }

protected:
  // Copies every multi-index of the smaller array's box between two arrays of 1 to 3 indices.
  static void copyBox(const ArrayGen_double& from, ArrayGen_double& to, const ArrayGen_double& box);
};

Os& operator<<(Os& os, const ArrayGen_double& a);
Is& operator>>(Is& is, ArrayGen_double& a);
