// FieldsPiWisConst: the vector form of FieldPiWisConst, one piecewise-constant component per
// space dimension or per requested component (shared by handle).
#pragma once

#include "fem/FieldPiWisConst.h"
#include "gen/FieldsWithPtValues.h"
#include "templates/VecSimplest.h"

extern template class VecSimplest<Handle_FieldPiWisConst>;
using VecSimplest_Handle_FieldPiWisConst = VecSimplest<Handle_FieldPiWisConst>;

class FieldsPiWisConst : public FieldsWithPtValues {
public:
  static constexpr const char* type_info = "FieldsPiWisConst";

  FieldsPiWisConst() = default;
  FieldsPiWisConst(int n, const char* name) { redim(n, name); }
  FieldsPiWisConst(const GridFE& g, bool overElms, const char* name) { redim(g, overElms, name); }
  FieldsPiWisConst(int n, const GridFE& g, bool overElms, const char* name) {
    redim(n, g, overElms, name);
  }
  // Refused: fields are passed by reference or handle (ends the run).
  FieldsPiWisConst(const FieldsPiWisConst&);
  FieldsPiWisConst& operator=(const FieldsPiWisConst&);
  ~FieldsPiWisConst() override;

  // n component slots (all emptied when the count changes) and the name.
  void redim(int n, const char* name) override;
  // One new component per space dimension of g.
  void redim(const GridFE& g, bool overElms, const char* name);
  // n new components on g named "<name>_<i>".
  void redim(int n, const GridFE& g, bool overElms, const char* name);
  void attach(FieldPiWisConst& f, int i);
  void attach(Field& f, int i) override;
  void attach(FieldsPiWisConst& other);

  FieldPiWisConst& component(int i) override { return components(i).getRef(); }
  const FieldPiWisConst& component(int i) const override { return components(i).getRef(); }
  FieldPiWisConst& operator()(int i) { return component(i); }
  const FieldPiWisConst& operator()(int i) const { return component(i); }
  Field* getFieldBase(int i) const override {
    return const_cast<FieldPiWisConst*>(components(i).getPtr());
  }
  int getNoFields() const override { return components.size(); }
  int getNoValues() const override;
  Grid* getGridBase() override;

  void valueElm(Ptv0ddouble& v, int e) const;
  void valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t = -99999) override;
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = -99999) override;
  void setValueElm(int e, const Ptv0ddouble& v);
  void fill(double v);
  // One element field per stored component, the element means of the stored values.
  void fill(const FieldsFEatItgPt& f);

  bool ok() const override;
  const char* getInfo() const override { return type_info; }
  FieldsPiWisConst* cast2FieldsPiWisConst() const override {
    return const_cast<FieldsPiWisConst*>(this);
  }

private:
  VecSimplest_Handle_FieldPiWisConst components;
};

using Handle_FieldsPiWisConst = Handle<FieldsPiWisConst>;
