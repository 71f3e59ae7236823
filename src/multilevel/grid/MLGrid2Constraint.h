// MLGrid2Constraint: one hanging-node constraint of a refined box-element generation as first
// found: the hanging node (dep_unknown), its parent nodes and coefficients, the generation it
// arose in and the parents' numbers in the previous grid.
#pragma once

#include "la/LinEqConstraint.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class MLGrid2Constraint : public LinEqConstraint {
public:
  int noParents = 0;
  int level = 0;
  VecSimple_int parentNodes;

  MLGrid2Constraint() = default;
  MLGrid2Constraint(const MLGrid2Constraint& c) : LinEqConstraint() { *this = c; }
  MLGrid2Constraint& operator=(const MLGrid2Constraint& c);
  ~MLGrid2Constraint() override = default;

  // Appends the parent `node` with coefficient c (the lists must be long enough).
  void putValues(const double& c, const int& node);
};

extern template class VecSimplest<MLGrid2Constraint>;
using VecSimplest_MLGrid2Constraint = VecSimplest<MLGrid2Constraint>;
