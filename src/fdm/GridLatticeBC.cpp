/*
 * Turns a base lattice into the point set of one component of a staggered grid. computeBgrid and
 * computeCgrid copy the base, store the component, resize through changeGridSize and set the
 * fractional index base through setIndexBase. Those steps and the index checks run in shared
 * GridLattice code, which calls back halfDirection to learn whether a direction lies at half
 * indices. The component must therefore be set before the other two steps.
 */
#include "fdm/GridLatticeB.h"
#include "fdm/GridLatticeC.h"

GridLatticeB::GridLatticeB(int n, bool s) : GridLattice(n, UNIFORM) {
  halfScalar = s;
}

GridLatticeB::GridLatticeB(int n, bool s, const Ptv0dint& smin, const Ptv0dint& smax)
    : GridLattice(n, UNIFORM) {
  halfScalar = s;
  shiftMin = smin;
  shiftMax = smax;
}

void GridLatticeB::computeBgrid(const GridLattice& baseGrid, Component c) {
  copy(baseGrid);
  setComponent(c);
  changeGridSize();
  setIndexBase();
}

bool GridLatticeB::halfDirection(int) const {
  // The direction is ignored: with halfScalar true the scalar is half in each direction and a
  // vector component whole in each.
  return component == SCALAR ? halfScalar : !halfScalar;
}

void GridLatticeB::changeGridSize() {
  staggeredChangeGridSize("GridLatticeB :: changeGridSize()", "GridLatticeB :: changeGridSize()");
}

bool GridLatticeB::indexCheckOk(double i) const {
  const double x[] = {i};
  return staggeredIndexCheck("GridLatticeB::indexCheckOk", x, 1);
}

bool GridLatticeB::indexCheckOk(double i, double j) const {
  const double x[] = {i, j};
  return staggeredIndexCheck("GridLatticeB::indexCheckOk", x, 2);
}

bool GridLatticeB::indexCheckOk(double i, double j, double k) const {
  const double x[] = {i, j, k};
  return staggeredIndexCheck("GridLatticeB::indexCheckOk", x, 3);
}

GridLatticeC::GridLatticeC(int n, bool s) : GridLattice(n, UNIFORM) {
  halfScalar = s;
}

GridLatticeC::GridLatticeC(int n, bool s, const Ptv0dint& smin, const Ptv0dint& smax)
    : GridLattice(n, UNIFORM) {
  halfScalar = s;
  shiftMin = smin;
  shiftMax = smax;
}

void GridLatticeC::computeCgrid(const GridLattice& baseGrid, Component c) {
  copy(baseGrid);
  setComponent(c);
  changeGridSize();
  setIndexBase();
}

bool GridLatticeC::halfDirection(int i) const {
  if (component == SCALAR)
    return halfScalar;
  // Component numbers double as direction numbers here. With halfScalar true, component 2 in 3D is
  // whole in direction 2 and half in directions 1 and 3.
  return i == static_cast<int>(component) ? !halfScalar : halfScalar;
}

void GridLatticeC::changeGridSize() {
  staggeredChangeGridSize("GridLatticeC :: changeGridSize()", "GridLatticeC::changeGridSize");
}

bool GridLatticeC::indexCheckOk(double i) const {
  const double x[] = {i};
  return staggeredIndexCheck("GridLatticeC::indexCheckOk", x, 1);
}

bool GridLatticeC::indexCheckOk(double i, double j) const {
  const double x[] = {i, j};
  return staggeredIndexCheck("GridLatticeC::indexCheckOk", x, 2);
}

bool GridLatticeC::indexCheckOk(double i, double j, double k) const {
  const double x[] = {i, j, k};
  return staggeredIndexCheck("GridLatticeC::indexCheckOk", x, 3);
}
