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

  FactStrategy() = default;
  ~FactStrategy() override;

  static void defineStatic(MenuSystem& menu, int level);
  void scan(MenuSystem& menu);
};
