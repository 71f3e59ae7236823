// FieldsFV: the finite-volume vector field, one FieldFV per component (shared by handle), all on
// one GridFV: values at a dof, the magnitude field, and the Fields interface.
#pragma once

#include "fvm/FieldFV.h"
#include "gen/FieldsWithPtValues.h"

class FieldsFunc;

class FieldsFV : public FieldsWithPtValues {
public:
  static constexpr const char* type_info = "FieldsFV";

  // No name and no components (the form the vector-field factory makes).
  FieldsFV() = default;
  // One component per space dimension of g.
  FieldsFV(GridFV& g, const char* name) { redim(g, name); }
  FieldsFV(GridFV& g, int n, const char* name) { redim(g, n, name); }
  FieldsFV(const FieldsFV&) = delete;
  FieldsFV& operator=(const FieldsFV&) = delete;
  ~FieldsFV() override;

  // n component slots (made anew, empty, when the count changes) and the name.
  void redim(int n, const char* name) override;
  void redim(GridFV& g, const char* name);
  // n components on g named "<name>_<i>": existing ones redimensioned, missing ones made.
  void redim(GridFV& g, int n, const char* name);
  // Component i becomes f; a field of another class is reported and left out: slot i is then
  // empty.
  void attach(Field& f, int i) override;

  FieldFV& component(int i) override { return components(i).getRef(); }
  const FieldFV& component(int i) const override { return components(i).getRef(); }
  FieldFV& operator()(int i) { return component(i); }
  const FieldFV& operator()(int i) const { return component(i); }
  Field* getFieldBase(int i) const override { return const_cast<FieldFV*>(components(i).getPtr()); }
  // The component list exists and has an entry.
  bool ok() const override { return components.size() > 0; }
  int getNoFields() const override { return components.size(); }
  // The sum of the components' numbers of values (a missing component ends the run).
  int getNoValues() const override;
  // v(i) = component i at x (which ends the run: finite-volume fields have no point values).
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override;
  // v(i) = component i at dof k.
  void valueDof(Ptv0ddouble& v, int k, double t = 0) const;
  // m := the Euclidean length of the vector at every dof; an empty m is made on component 1's
  // grid as "magnitude_<name>".
  void magnitude(FieldFV& m);
  // Does nothing.
  void fill(const FieldsFunc& f, double t);

  const char* getInfo() const override { return type_info; }
  FieldsFV* cast2FieldsFV() const override { return const_cast<FieldsFV*>(this); }

private:
  VecSimplest_Handle_FieldFV components;
};

using Handle_FieldsFV = Handle<FieldsFV>;
