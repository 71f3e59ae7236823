// FieldsLattice: the finite-difference vector field, one lattice scalar field per component
// (normally all on one lattice, one per space dimension); the components are shared objects.
#pragma once
#include "fdm/FieldLattice.h"
#include "gen/FieldsWithPtValues.h"

class FieldsFunc;

class FieldsLattice : public FieldsWithPtValues {
public:
  static constexpr const char* type_info = "FieldsLattice";

  FieldsLattice() = default;
  FieldsLattice(GridLattice& g, const char* name) { redim(g, name); }
  FieldsLattice(GridLattice& g, int n, const char* name) { redim(g, n, name); }
  ~FieldsLattice() override = default;

  // n component slots (emptied only when their number changes) and the name.
  void redim(int n, const char* name) override;
  // One component per space dimension of g.
  bool redim(GridLattice& g, const char* name);
  // n components on g named "<name>_<i>", all zero (existing components are re-made in place).
  bool redim(GridLattice& g, int n, const char* name);
  // Component i becomes f itself (shared); f must be a lattice field.
  void attach(Field& f, int i) override;

  FieldLattice& component(int i) override { return components(i).getRef(); }
  const FieldLattice& component(int i) const override { return components(i).getRef(); }
  FieldLattice& operator()(int i) { return component(i); }
  const FieldLattice& operator()(int i) const { return component(i); }
  Field* getFieldBase(int i) const override {
    return const_cast<FieldLattice*>(components(i).getPtr());
  }

  bool ok() const override { return components.size() >= 1; }
  int getNoFields() const override { return components.size(); }
  int getNoValues() const override;
  // v(i): component i at x by multilinear interpolation (-99999 outside the lattice).
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override;
  void valueIndex(Ptv0ddouble& v, const Ptv0dint& index) const;
  // Every lattice point of component 1's lattice gets f there; ghost entries stay.
  void fill(const FieldsFunc& f, double t);
  // m = the Euclidean length of the vector at every stored entry (ghost entries included).
  void magnitude(FieldLattice& m);

  const char* getInfo() const override { return type_info; }
  FieldsLattice* cast2FieldsLattice() const override { return const_cast<FieldsLattice*>(this); }

private:
  VecSimplest_Handle_FieldLattice components;
};

using Handle_FieldsLattice = Handle<FieldsLattice>;
