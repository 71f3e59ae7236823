// GridLatticeC: one point set of a staggered lattice in the C arrangement: vector component c lies
// at whole indices only in its own direction c (at the centres of the cell faces normal to c when
// the scalar lies at cell centres).
#pragma once
#include "fdm/GridLattice.h"

class GridLatticeC : public GridLattice {
public:
  static constexpr const char* type_info = "GridLatticeC";

  explicit GridLatticeC(int nsd = 1, bool scalarInHalfIndex = true);
  GridLatticeC(int nsd, bool scalarInHalfIndex, const Ptv0dint& halfShiftInMin,
               const Ptv0dint& halfShiftInMax);

  void computeCgrid(const GridLattice& base, Component c);

  const char* getInfo() const override { return type_info; }
  void setIndexBase() override { staggeredIndexBase(); }
  bool indexCheckOk(double i) const override;
  bool indexCheckOk(double i, double j) const override;
  bool indexCheckOk(double i, double j, double k) const override;
  void changeGridSize() override;
  GridLatticeC* cast2GridLatticeC() const override { return const_cast<GridLatticeC*>(this); }

protected:
  bool halfDirection(int i) const override;
};
