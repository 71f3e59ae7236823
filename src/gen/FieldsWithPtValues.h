// FieldsWithPtValues: the abstract vector field whose components are fields with point values
// (lattice, finite-element, piecewise-constant and scattered-point vector fields).
#pragma once
#include "gen/FieldWithPtValues.h"
#include "gen/Fields.h"

class FieldsWithPtValues : public Fields {
public:
  static constexpr const char* type_info = "FieldsWithPtValues";

  explicit FieldsWithPtValues(const char* name = nullptr) : Fields(name) {}
  const char* getInfo() const override { return type_info; }
  FieldsWithPtValues* cast2FieldsWithPtValues() const override {
    return const_cast<FieldsWithPtValues*>(this);
  }

  virtual FieldWithPtValues& component(int i) = 0;
  virtual const FieldWithPtValues& component(int i) const = 0;
};

using Handle_FieldsWithPtValues = Handle<FieldsWithPtValues>;
