// Fields: the abstract vector field of n scalar components, evaluated at a point, in a finite
// element or at a node, with gradient (row i the derivative of component i), hessians,
// divergence and flattened derivative. The base computes all of them through the component
// access getFieldBase(i).
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "gen/Field.h"
#include "templates/Ptm.h"
#include "templates/Ptv.h"

class FieldsLattice;
class FieldsFE;
class FieldsFV;
class FieldsWithPtValues;
class FieldsScatPt;
class FieldsPiWisConst;
class FieldsFunc;
class FieldsConst;
class FieldsGen;

class Fields : public virtual HandleId {
public:
  static constexpr const char* type_info = "Fields";

  explicit Fields(const char* name = nullptr);
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;
  ~Fields() override = default;

  virtual Field* getFieldBase(int i) const;
  virtual void attach(Field& f, int i);
  virtual void redim(int n, const char* name);
  virtual bool ok() const;
  virtual int getNoFields() const;
  virtual int getNoValues() const;
  virtual void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0);
  virtual void valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t = 0);
  virtual void valueNode(Ptv0ddouble& v, int node, double t = 0) const;
  virtual void gradientPt(Ptm_double& g, const Ptv0ddouble& x, double t = 0);
  virtual void gradientFEM(Ptm_double& g, const FiniteElement& fe, double t = 0);
  virtual void gradientNode(Ptm_double& g, int node, double t = 0);
  virtual void hessianPt(Ptm_double& h, const Ptv0ddouble& x, double t = 0);
  virtual void hessianFEM(Ptm_double& h, const FiniteElement& fe, double t = 0);
  virtual void hessianNode(Ptm_double& h, int node, double t = 0);
  virtual double divergencePt(const Ptv0ddouble& x, double t = 0);
  virtual double divergenceFEM(const FiniteElement& fe, double t = 0);
  virtual double divergenceNode(int node, double t = 0);
  virtual void print(Os os, const char* header = nullptr) const;
  virtual Grid* getGridBase() { return nullptr; }
  virtual const char* getInfo() const { return type_info; }

  virtual FieldsLattice* cast2FieldsLattice() const { return nullptr; }
  virtual FieldsFE* cast2FieldsFE() const { return nullptr; }
  virtual FieldsFV* cast2FieldsFV() const { return nullptr; }
  virtual FieldsWithPtValues* cast2FieldsWithPtValues() const { return nullptr; }
  virtual FieldsScatPt* cast2FieldsScatPt() const { return nullptr; }
  virtual FieldsPiWisConst* cast2FieldsPiWisConst() const { return nullptr; }
  virtual FieldsFunc* cast2FieldsFunc() const { return nullptr; }
  virtual FieldsConst* cast2FieldsConst() const { return nullptr; }
  virtual FieldsGen* cast2FieldsGen() const { return nullptr; }

  void setFieldname(const char* name) { Field::checkAndSetFieldname(fieldname, name); }
  String getFieldname() const { return fieldname; }
  bool hasFieldname() const { return !fieldname.contains("without_name"); }

  // The gradient of the same form, row after row: d((i-1)*columns + j) = g(i, j).
  void derivativePt(Ptv0ddouble& d, const Ptv0ddouble& x, double t = 0);
  void derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t = 0);
  void derivativeNode(Ptv0ddouble& d, int node, double t = 0);

protected:
  String fieldname;

private:
  // v(i) = value(component i), -99999 for a missing one (the first reported at where).
  template <class Eval> void componentValues(Ptv0ddouble& v, const char* where, Eval&& eval) const;
  // Row i of g = deriv(component i, row), rows of -99999 for missing ones.
  template <class Deriv> void componentRows(Ptm_double& g, const char* where, Deriv&& deriv) const;
};

using Handle_Fields = Handle<Fields>;
