// FieldPiWisConst: a scalar field constant inside each element of a finite-element grid, or
// inside each material (subdomain) of it: material coefficients and element means of derived
// quantities. Its stored record is the value vector, whose length tells which of the two it is.
#pragma once

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "fem/GridFE.h"
#include "gen/FieldWithPtValues.h"
#include "la/Vec.h"
#include "templates/Ptv.h"

class FieldFE;
class FieldsFEatItgPt;

class FieldPiWisConst : public FieldWithPtValues {
public:
  static constexpr const char* type_info = "FieldPiWisConst";

  FieldPiWisConst();
  FieldPiWisConst(const GridFE& g, bool overElms, const char* name);
  FieldPiWisConst(const GridFE& g, const Vec_double& values, const char* name);
  // Refused: fields are passed by reference or handle (ends the run).
  FieldPiWisConst(const FieldPiWisConst&);
  ~FieldPiWisConst() override;

  // --- dimensions (true when the number of values changed); every value becomes 0
  bool redim(const GridFE& g, bool overElms, const char* name);
  // Over elements exactly when values has one entry per element; then a copy of values.
  bool redim(const GridFE& g, const Vec_double& values, const char* name);
  // The number of values follows the grid's elements or materials again, all 0.
  bool update();
  // g must be a GridFE: an element field named "FieldPiWisConst_field_made_in_attach".
  void attach(Grid& g) override;

  // --- assignment and filling
  // The values of src (same grid object expected).
  FieldPiWisConst& operator=(const FieldPiWisConst& src);
  // An element field: the finite-element field at each element's centroid.
  FieldPiWisConst& operator=(const FieldFE& f);
  // Element means of component comp of values stored at integration points.
  void fill(const FieldsFEatItgPt& f, int comp);
  void fill(const Vec_double& v);
  void fill(double a) override;
  void add(double a) override;
  void mult(double a) override;
  void apply(double (*f)(double)) override;
  // this += a * f^p value by value; f must be a FieldPiWisConst.
  void add(Field& f, int p, double a) override;

  // --- values
  void setValueElm(int e, double v);
  void setSubDomainValue(int m, double v);
  void setMaterialValue(int m, double v) { setSubDomainValue(m, v); }
  // The value of element e (through its material for a material field).
  double valueElm(int e) const;
  double valueFEM(const FiniteElement& fe, double t = -99999) override;
  double valuePt(const Ptv0ddouble& x, double t = -99999) override;
  void derivativeElm(Ptv0ddouble& g, int e) const;
  void derivativeFEM(Ptv0ddouble& g, const FiniteElement& fe, double t = -99999) override;
  Ptv0ddouble derivativePt(const Ptv0ddouble& x, double t = -99999) override;
  void hessianFEM(Ptv0ddouble& h, const FiniteElement& fe, double t = -99999) override;
  void hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double t = -99999) override;
  void minmax(double& min, double& max, GridWithPts* grid = nullptr) const override;

  // --- points: element centroids (element fields only)
  void point(Ptv0ddouble& p, int e) const;
  Ptv0ddouble getPt(int e) const override;
  int getNoPoints() const override { return getNoValues(); }
  int getNoValues() const override { return values_.ok() ? values_->size() : 0; }
  double& valuePoint(int i) override { return (*values_)(i); }
  double valuePoint(int i) const override { return (*values_)(i); }
  Vec_double& values() { return values_.getRef(); }
  const Vec_double& values() const { return values_.getRef(); }
  Vector_double& valuesVec() override { return values_.getRef(); }
  const Vector_double& valuesVec() const override { return values_.getRef(); }
  GridFE& grid() { return grid_.getRef(); }
  const GridFE& grid() const { return grid_.getRef(); }
  GridWithPts& getGridWithPts() override { return grid_.getRef(); }
  const GridWithPts& getGridWithPts() const override { return grid_.getRef(); }
  Grid* getGridBase() override { return grid_.getPtr(); }
  const GridFE* gridPtr() const { return grid_.getPtr(); }
  bool piecewiseConstOverElms() const { return over_elms; }

  // --- storage: the value vector with a heading; the grid is not written
  void print(Os os) const override;
  void scan(Is is);
  void unloadData(Os os) const override { print(os); }
  void loadData(Is is) override { scan(is); }
  Field& scale() override;
  Field& unscale() override;
  bool ok() const override;

  const char* getInfo() const override { return type_info; }
  FieldPiWisConst* cast2FieldPiWisConst() const override {
    return const_cast<FieldPiWisConst*>(this);
  }

protected:
  bool reallocate(const GridFE& g, bool overElms, const char* name);
  // The value of material m of element e, or -99999 after a report when m has no value.
  double materialValue(int m, int e) const;

  Handle_GridFE grid_;
  Handle<Vec_double> values_;
  bool over_elms = true;
};

using Handle_FieldPiWisConst = Handle<FieldPiWisConst>;
