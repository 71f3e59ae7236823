// ArrayGenSel_double: a multi-index array bound to an index set that selects the entries its
// vector arithmetic, norms and inner products act on (the other entries, such as ghost layers,
// keep their values). Without a bound set it behaves as ArrayGen_double. The array iterates its
// own copy of the set.
#pragma once
#include "la/ArrayGen.h"
#include "la/indexset/IndexSet.h"

class ArrayGenSel_double : public ArrayGen_double {
public:
  ArrayGenSel_double() = default;
  explicit ArrayGenSel_double(int n1) : VecSimplest<double>(n1), ArrayGen_double(n1) {}
  ArrayGenSel_double(int n1, int n2) : VecSimplest<double>(n1 * n2), ArrayGen_double(n1, n2) {}
  ArrayGenSel_double(int n1, int n2, int n3)
      : VecSimplest<double>(n1 * n2 * n3), ArrayGen_double(n1, n2, n3) {}
  explicit ArrayGenSel_double(const Ptv0dint& n)
      : VecSimplest<double>(ArrayGenSimplest<double>::totalLength(n)), ArrayGen_double(n) {}
  ArrayGenSel_double(const IndexSet& s, int layers) { redim(s, layers); }
  ArrayGenSel_double(const IndexSet& s, const Ptv0dint& layers) { redim(s, layers); }
  ArrayGenSel_double(const ArrayGenSel_double& x);
  explicit ArrayGenSel_double(const Vector_prm_double& p) { redim(p); }
  ~ArrayGenSel_double() override = default;

  using ArrayGen_double::redim;
  // Binds a copy of s; the array covers s's bounding box widened by the layers on every side.
  bool redim(const IndexSet& s, int layers);
  bool redim(const IndexSet& s, const Ptv0dint& layers);
  bool redim(const Vector_prm_double& p) override;

  void activate();
  void activate(const IndexSet& s);
  bool compatible(const IndexSet& s) const;
  using ArrayGen_double::compatible;
  bool hasIndexSet() const { return set.ok(); }
  const IndexSet* getIndexSet() const;
  void attach(ArrayGen_double& a);
  void pureCopy(const ArrayGen_double& a);

  ArrayGenSel_double& operator=(const ArrayGenSel_double& x);
  ArrayGenSel_double& operator=(const ArrayGen_double& x);
  ArrayGenSel_double& operator=(const double& v) {
    fill(v);
    return *this;
  }
  void fillSel(const IndexSet& s, double v);

  void reset() override;
  int getNoEntries() const override;
  bool makeItSimilar(Handle_Vector_double& h) const override;
  void add(const Vector_double& x, const Vector_double& y) override;
  void add(const Vector_double& x, char op, const Vector_double& y) override;
  void add(const Vector_double& x, double a, const Vector_double& y) override;
  void add(double a, const Vector_double& x, double b, const Vector_double& y) override;
  void add(const Vector_double& y, int p, double f) override;
  void add(double a) override;
  void mult(double a) override;
  void apply(double (*g)(double)) override;
  double inner(const Vector_double& y) const override;
  double norm(Norm_type t = l2) const override;
  double normDiff(const Vector_double& y, Norm_type t = l2) const override;
  void printSel(Os os, const char* name, int perLine) const;
  void printSelAscii(Os os, const char* name) const;
  const char* getInfo() const override { return "ArrayGenSel_double"; }
  ArrayGenSel_double* cast2ArrayGenSel_double() const override {
    return const_cast<ArrayGenSel_double*>(this);
  }

private:
  // f(position) for every selected storage position, run by run in the set's order.
  template <class F> void forEachSelected(const IndexSet& s, F&& f) const;
  // The bound set is compatible; otherwise reported at where.
  bool setOk(const char* where) const;
  // x as a Vec_double of this array's length; otherwise reported (message at where).
  const Vec_double* operand(const Vector_double& x, const char* where, const char* text) const;
  double normOf(const double* diff, Norm_type t, const char* where) const;

  mutable Handle_IndexSet set; // iterated by the const operations: the array's own copy
};
