// Conversions between the finite-difference and the finite-element side: a lattice becomes a
// grid of box elements whose nodes and elements are numbered like the lattice's points and
// cells (first direction fastest), so that nodal values keep the lattice's order; a lattice
// field becomes a nodal finite-element field, and a finite-element field on a lattice grid
// becomes a lattice field again.
#pragma once

class GridLattice;
class GridFE;
class FieldLattice;
class FieldFE;
class FieldsLattice;
class FieldsFE;

// grid becomes a box-element grid of the lattice: uniform lattices whose indices start at 1
// through the grid's own assignment (the grid keeps the lattice); the others built here with
// one boundary indicator, off at every node.
void lattice2fe(const GridLattice& lattice, GridFE& grid);

// fefield becomes a nodal field on a box-element grid of the field's lattice, with the values
// of the lattice points (ghost values left out) in lattice point order. Fields on uniform
// lattices indexed from 1 without ghost layers go through the finite-element field's own
// assignment; otherwise the field holds a new grid and a copy of the values.
void lattice2fe(const FieldLattice& field, FieldFE& fefield);

// fefields becomes a vector field with the name of fields and one nodal field per component
// (named and valued like it) on one box-element grid: the grid of component 1's conversion. A
// vector field without components, with a missing one or with one on a lattice of other points
// is reported and fefields is left as it was.
void lattice2fe(const FieldsLattice& fields, FieldsFE& fefields);

// field becomes a lattice field (plain storage, a copy of the values, the same name) on the
// lattice of fefield's grid; a field that is not on a lattice is reported and field is left as
// it was.
void fe2fd(const FieldFE& fefield, FieldLattice& field);

// fields becomes a lattice vector field with the name of fefields and the conversion of each
// component; when some component is not on a lattice, this is reported and fields is left as
// it was.
void fe2fd(const FieldsFE& fefields, FieldsLattice& fields);
