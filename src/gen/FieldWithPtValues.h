// FieldWithPtValues: the abstract scalar field whose values sit at the points of a grid
// (lattice, finite-element, piecewise-constant and scattered-point fields): direct access to the
// value and coordinates of point i, the value vector and the grid.
#pragma once
#include "gen/Field.h"

class Vector_double;

class FieldWithPtValues : public Field {
public:
  static constexpr const char* type_info = "FieldWithPtValues";

  explicit FieldWithPtValues(const char* name = nullptr) : Field(name) {}
  const char* getInfo() const override { return type_info; }
  FieldWithPtValues* cast2FieldWithPtValues() const override {
    return const_cast<FieldWithPtValues*>(this);
  }

  virtual double& valuePoint(int i) = 0;
  virtual double valuePoint(int i) const = 0;
  virtual Ptv0ddouble getPt(int i) const = 0;
  virtual int getNoPoints() const = 0;
  virtual int getNoValues() const = 0;
  virtual GridWithPts& getGridWithPts() = 0;
  virtual const GridWithPts& getGridWithPts() const = 0;
  virtual Vector_double& valuesVec() = 0;
  virtual const Vector_double& valuesVec() const = 0;
};

using Handle_FieldWithPtValues = Handle<FieldWithPtValues>;
