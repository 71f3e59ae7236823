// FactStrategy: the parameter record handed to every factorize (factorization type, reordering,
// pivoting, fill-in level, relaxation), with its own menu.
#pragma once

#include "bt/EnumTables.h"
#include "bt/HandleId.h"

class MenuSystem;

class FactStrategy : public HandleId {
public:
  FactType fact_tp = LU_FACT;
  ReordType reord_tp = NO_REORD;
  PivotType pivot_tp = NO_PIVOT;
  bool zero_up = true;
  int fillin_level = 0;
  double relax_RILU = 0.0;
  double MILUperturb = 0.0;
  // The factors' room only, for a matrix whose numbers are assembled again before its first
  // solve: a storage that makes its factors' workspace and structure apart from their numbers
  // (the sparse LU) makes those, writes their pages and leaves the matrix unfactorized (a solve
  // then reports that it is not factorized); the others factorize as without it. Not a menu item.
  bool structure_only = false;

  FactStrategy() = default;
  ~FactStrategy() override;

  static void defineStatic(MenuSystem& menu, int level);
  void scan(MenuSystem& menu);
};
