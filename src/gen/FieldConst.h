// FieldConst and FieldsConst: a scalar (vector) field with the same value everywhere and at
// every time, so that code written against the field interfaces can take a plain number or
// vector; derivatives, hessians and divergences are zero.
#pragma once
#include "gen/Field.h"
#include "gen/Fields.h"

// A scalar field held in a single number: evaluations ignore their point, element, node and time
// arguments, which therefore need not be valid for values.
class FieldConst : public Field {
public:
  static constexpr const char* type_info = "FieldConst";

  explicit FieldConst(const char* name = nullptr);
  // Unlike the name-only constructor, this one leaves the field ready for use, unless c is -99999.
  FieldConst(double c, const char* name);

  // Writable access to the number itself; an assignment through it is seen by the next evaluation
  // and by ok().
  double& value() { return constant; }
  double value() const { return constant; }

  bool ok() const override;
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;
  double valuePt(const Ptv0ddouble&, double = 0) override { return constant; }
  double valueFEM(const FiniteElement&, double = 0) override { return constant; }
  double valueNode(int, double = 0) const override { return constant; }
  double divergencePt(const Ptv0ddouble&, double = 0) override { return 0; }
  double divergenceFEM(const FiniteElement&, double = 0) override { return 0; }
  double divergenceNode(int, double = 0) override { return 0; }
  // Nothing fills the result here, so the zeros come from the Ptv0ddouble length constructor.
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double = 0) override { return Ptv0ddouble(x.n); }
  // Only the entries d already has are cleared: the caller must size it first, since the element
  // is not asked for its dimension. The node form and the element and node hessians work the same
  // way.
  void derivativeFEM(Ptv0ddouble& d, const FiniteElement&, double = 0) override { d.fill(0.0); }
  void derivativeNode(Ptv0ddouble& d, int, double = 0) override { d.fill(0.0); }
  void hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double = 0) override;
  void hessianFEM(Ptv0ddouble& h, const FiniteElement&, double = 0) override { h.fill(0.0); }
  void hessianNode(Ptv0ddouble& h, int, double = 0) override { h.fill(0.0); }
  void fill(double v) override { constant = v; }
  // Set the constant before using add or mult. They work on whatever is stored, so add(1) on an
  // unset field gives -99998, which ok() no longer recognises as unset.
  void add(double v) override { constant += v; }
  void mult(double v) override { constant *= v; }
  void apply(double (*f)(double)) override { constant = f(constant); }
  void add(Field& f, int p, double a) override;
  Field& scale() override;
  Field& unscale() override;
  void print(Os os) const override;
  const char* getInfo() const override { return type_info; }
  FieldConst* cast2FieldConst() const override { return const_cast<FieldConst*>(this); }

private:
  // The value scale acts on the constant; attached again (with a warning) when it was not.
  void attachConstant(const char* where);

  // The number returned at every point; -99999 means not set yet.
  double constant = -99999;
};

// The vector counterpart: the length of the stored vector is the number of fields, so there is no
// separate count to keep in step.
class FieldsConst : public Fields {
public:
  static constexpr const char* type_info = "FieldsConst";

  explicit FieldsConst(const char* name = nullptr) : Fields(name) {}
  FieldsConst(const Ptv0ddouble& v, const char* name) { redim(v, name); }

  void redim(const Ptv0ddouble& v, const char* name);
  // Gives n components, all 0, and discards the earlier values; the other redim takes both length
  // and values from v.
  void redim(int n, const char* name) override;
  // Components are counted from 1, and i must lie within getNoFields().
  double& operator()(int i) { return constants(i); }
  double operator()(int i) const { return constants(i); }

  bool ok() const override;
  int getNoFields() const override { return constants.n; }
  int getNoValues() const override { return constants.n; }
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble&, double = 0) override { v = constants; }
  void valueFEM(Ptv0ddouble& v, const FiniteElement&, double = 0) override { v = constants; }
  void valueNode(Ptv0ddouble& v, int, double = 0) const override { v = constants; }
  void gradientPt(Ptm_double& g, const Ptv0ddouble& x, double = 0) override;
  // As in FieldConst, the element and node forms clear g at the size the caller gave it, while
  // gradientPt sizes it from the number of constants and x.n.
  void gradientFEM(Ptm_double& g, const FiniteElement&, double = 0) override { g.fill(0.0); }
  void gradientNode(Ptm_double& g, int, double = 0) override { g.fill(0.0); }
  void hessianPt(Ptm_double& h, const Ptv0ddouble& x, double = 0) override;
  void hessianFEM(Ptm_double& h, const FiniteElement&, double = 0) override { h.fill(0.0); }
  void hessianNode(Ptm_double& h, int, double = 0) override { h.fill(0.0); }
  double divergencePt(const Ptv0ddouble&, double = 0) override { return 0; }
  double divergenceFEM(const FiniteElement&, double = 0) override { return 0; }
  double divergenceNode(int, double = 0) override { return 0; }
  void print(Os os, const char* header = nullptr) const override;
  const char* getInfo() const override { return type_info; }
  FieldsConst* cast2FieldsConst() const override { return const_cast<FieldsConst*>(this); }

private:
  Ptv0ddouble constants;
};

using Handle_FieldConst = Handle<FieldConst>;
using Handle_FieldsConst = Handle<FieldsConst>;
