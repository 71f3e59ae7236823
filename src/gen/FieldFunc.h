// FieldFunc and FieldsFunc: scalar and vector fields computed from a formula of the point and
// the time (analytical solutions, initial conditions, coefficients, mappings); derivatives and
// hessians by central differences with steps scaled to the point. BellFunc (a Gaussian bell) and
// FieldVecIdentity (x -> x) are ready-made members of the two families.
#pragma once
#include "gen/Field.h"
#include "gen/Fields.h"
#include "templates/VecSimple.h"

class GridWithPts;

class FieldFunc : public Field {
public:
  using Function = double (*)(const Ptv0ddouble& x, double t);
  static constexpr const char* type_info = "FieldFunc";

  explicit FieldFunc(const char* name = nullptr) : Field(name) {}
  explicit FieldFunc(Function f) : Field(nullptr), func(f) {}
  FieldFunc(const FieldFunc& f) : HandleId(), Field(nullptr), func(f.func) {}
  FieldFunc& operator=(Function f) {
    func = f;
    return *this;
  }
  FieldFunc& operator=(const FieldFunc& f) {
    func = f.func;
    return *this;
  }

  bool ok() const override { return true; }
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;
  void minmax(double& min, double& max, GridWithPts& grid, double t) const;
  double valuePt(const Ptv0ddouble& x, double t = 0) override;
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = 0) override;
  void hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double t = 0) override;
  // Inside an element: the formula at the element's global evaluation point (a scaled field is
  // reported and evaluated unscaled).
  double valueFEM(const FiniteElement& fe, double t = 0) override;
  void derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t = 0) override;
  void hessianFEM(Ptv0ddouble& h, const FiniteElement& fe, double t = 0) override;
  double divergenceFEM(const FiniteElement& fe, double t = 0) override;
  const char* getInfo() const override { return type_info; }
  FieldFunc* cast2FieldFunc() const override { return const_cast<FieldFunc*>(this); }
  virtual double operator()(const Ptv0ddouble& x, double t) const {
    return const_cast<FieldFunc*>(this)->valuePt(x, t);
  }

  // The difference step for the coordinate value c: 1e-4 |c| when |c| > 1, else 1e-4.
  static double step(double c);

private:
  Function func = nullptr;
};

class BellFunc : public FieldFunc {
public:
  BellFunc() = default;
  explicit BellFunc(const VecSimple_double& p) { setParameters(p); }
  // Centres c_1..c_d, then widths w_1..w_d.
  void setParameters(const VecSimple_double& p);
  double valuePt(const Ptv0ddouble& x, double t = 0) override;
  double operator()(const Ptv0ddouble& x, double t) const override;

private:
  VecSimple_double parameters;
};

class FieldsFunc : public Fields {
public:
  static constexpr const char* type_info = "FieldsFunc";

  explicit FieldsFunc(const char* name = nullptr) : Fields(name) {}
  FieldsFunc(const FieldsFunc&);

  bool ok() const override { return true; }
  // The number of components (given by redim).
  int getNoFields() const override { return nfields; }
  void redim(int n, const char* name) override {
    nfields = n > 0 ? n : 0;
    setFieldname(name);
  }
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override;
  // Row i: the derivatives of all components in direction i (one direction per component).
  void gradientPt(Ptm_double& g, const Ptv0ddouble& x, double t = 0) override;
  // Row k: component k's packed hessian (diagonal entries first, then the pairs i < j).
  void hessianPt(Ptm_double& h, const Ptv0ddouble& x, double t = 0) override;
  // Inside an element: the point forms at the element's global evaluation point.
  void valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t = 0) override;
  void gradientFEM(Ptm_double& g, const FiniteElement& fe, double t = 0) override;
  void hessianFEM(Ptm_double& h, const FiniteElement& fe, double t = 0) override;
  double divergenceFEM(const FiniteElement& fe, double t = 0) override;
  const char* getInfo() const override { return type_info; }
  FieldsFunc* cast2FieldsFunc() const override { return const_cast<FieldsFunc*>(this); }
  virtual Ptv0ddouble operator()(const Ptv0ddouble& x, double t) const;

private:
  int nfields = 0;
};

class FieldVecIdentity : public FieldsFunc {
public:
  FieldVecIdentity() = default;
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override;
  Ptv0ddouble operator()(const Ptv0ddouble& x, double t) const override;
};

using Handle_FieldFunc = Handle<FieldFunc>;
using Handle_FieldsFunc = Handle<FieldsFunc>;
