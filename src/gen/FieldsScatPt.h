// FieldsScatPt: a vector field on a scattered-point grid, one FieldScatPt per component, all on
// the same grid; like its components it has no interpolation between the points.
#pragma once
#include "gen/FieldScatPt.h"
#include "gen/FieldsWithPtValues.h"

class FieldsScatPt : public FieldsWithPtValues {
public:
  static constexpr const char* type_info = "FieldsScatPt";

  FieldsScatPt() = default;
  FieldsScatPt(int n, const char* name) { redim(n, name); }
  FieldsScatPt(GridScatPt& g, const char* name) { redim(g, name); }
  ~FieldsScatPt() override = default;

  void redim(int n, const char* name) override;
  // One component per space dimension of g, named "<name>_<i>".
  void redim(GridScatPt& g, const char* name);
  void attach(FieldScatPt& f, int i);
  void attach(Field& f, int i) override;
  // The same number of components as other, each shared with other's.
  void attach(FieldsScatPt& other);

  FieldScatPt& component(int i) override { return components(i).getRef(); }
  const FieldScatPt& component(int i) const override { return components(i).getRef(); }
  FieldScatPt& operator()(int i) { return component(i); }
  const FieldScatPt& operator()(int i) const { return component(i); }
  Field* getFieldBase(int i) const override {
    return const_cast<FieldScatPt*>(components(i).getPtr());
  }

  bool ok() const override;
  int getNoFields() const override { return components.size(); }
  int getNoValues() const override;
  void fill(double a);
  // No interpolation: reported, every entry -99999.
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override;
  void valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t = 0) override;
  const char* getInfo() const override { return type_info; }
  FieldsScatPt* cast2FieldsScatPt() const override { return const_cast<FieldsScatPt*>(this); }

private:
  // The component index lies in 1..n; otherwise reported at where.
  bool indexOk(int i, const char* where) const;
  void noInterpolation(Ptv0ddouble& v, const char* where);

  VecSimplest_Handle_FieldScatPt components;
};

using Handle_FieldsScatPt = Handle<FieldsScatPt>;
