// Conversions from the finite-difference side to the finite-element side: a lattice becomes a
// grid of box elements whose nodes and elements are numbered like the lattice's points and
// cells (first direction fastest), so that nodal values keep the lattice's order.
#pragma once

class GridLattice;
class GridFE;

// grid becomes a box-element grid of the lattice (uniform lattices through the grid's own
// assignment; the others built here with one boundary indicator, off at every node).
void lattice2fe(const GridLattice& lattice, GridFE& grid);
