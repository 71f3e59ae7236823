// ElmMatVec: the element-level linear system of finite-element assembly: the element matrix A
// (local equations x local unknowns) and vector b of the current element, the maps from local
// to global unknowns and equations, and the element-level treatment of essential conditions.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "fem/DegFreeFE.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "templates/VecSimple.h"

class ElmMatVec : public HandleId {
public:
  ElmMatVec() = default;
  explicit ElmMatVec(DegFreeFE& dof) { attach(dof); }
  // Element systems are passed by reference, never copied.
  ElmMatVec(const ElmMatVec&) = delete;
  ElmMatVec& operator=(const ElmMatVec&) = delete;
  ~ElmMatVec() override;

  // Binds the numbering (the second one is kept) and loads element 1 afresh.
  void attach(DegFreeFE& dof);
  // Binds a numbering of the equations and one of the unknowns and loads element 1 afresh.
  void attach(DegFreeFE& eqs, DegFreeFE& unknowns);
  void detach() { dof.detach(); }
  DegFreeFE* getDegFreeFE(bool second = false) { return second ? dof2.getPtr() : dof.getPtr(); }
  int getNoDofInElm() const { return nedof; }
  int getNoEqsInElm() const { return neeqs; }
  int getElmNo() const { return elm_no; }

  // Loads element e: sizes and zeroes A and b, fills the maps. False (nothing done) when e is
  // already the current element or not an element of the grid (reported).
  bool refill(int e);
  bool refill2dofs(int e);
  // Applies the prescribed values of the (first) numbering to A and b.
  void enforceEssBC();
  // Zeroes the rows of the prescribed equations (two numberings).
  void enforceEssBC2dofs();
  // Prescribes local unknown i (also local equation i) to value.
  void modify(int i, double value);
  void fill(const ElmMatVec& elmat);
  void print(Os os, int level = 0) const;
  bool ok() const;

  Mat_double A;
  Vec_double b;
  VecSimple_int loc2glob_u; // global unknown of each local unknown
  VecSimple_int loc2glob_e; // global equation of each local equation

private:
  void resize(int nd, int ne, bool correction);
  // Whether e is an element of d's grid; reported when not.
  bool elementExists(int e, const DegFreeFE& d) const;
  int elm_no = 0;
  int nedof = 0;
  int neeqs = 0;
  Handle_DegFreeFE dof;  // equations (and unknowns with one numbering)
  Handle_DegFreeFE dof2; // unknowns of the two-numbering form
  Vec_double bcorr;      // right-hand-side corrections while the vector is not modified
};

using Handle_ElmMatVec = Handle<ElmMatVec>;
