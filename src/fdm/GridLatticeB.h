// GridLatticeB: one point set of a staggered lattice in the B arrangement (all vector components
// on the same points), made from a base lattice and a component: the scalar at cell centres and
// the vector components at the base lattice's points when the scalar lies at half indices.
#pragma once
#include "fdm/GridLattice.h"

class GridLatticeB : public GridLattice {
public:
  static constexpr const char* type_info = "GridLatticeB";

  explicit GridLatticeB(int nsd = 1, bool scalarInHalfIndex = true);
  GridLatticeB(int nsd, bool scalarInHalfIndex, const Ptv0dint& halfShiftInMin,
               const Ptv0dint& halfShiftInMax);

  // This lattice becomes the point set of component c of the staggered grid over base.
  void computeBgrid(const GridLattice& base, Component c);

  const char* getInfo() const override { return type_info; }
  void setIndexBase() override { staggeredIndexBase(); }
  bool indexCheckOk(double i) const override;
  bool indexCheckOk(double i, double j) const override;
  bool indexCheckOk(double i, double j, double k) const override;
  void changeGridSize() override;
  GridLatticeB* cast2GridLatticeB() const override { return const_cast<GridLatticeB*>(this); }

protected:
  bool halfDirection(int i) const override;
};
