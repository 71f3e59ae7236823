// MxFEM: what the multigrid toolbox asks of a mixed-element simulator: the assembly of one
// level's system with the simulator's integrand object and element-matrix calculator of mixed
// elements. The simulator derives from FEM and from this class and answers cast2MxFEM with itself.
#pragma once

#include "bt/HandleId.h"

class DegFreeFE;
class Matrix_double;
class MxElmMatVec;
class MxFEM;
class MxFiniteElement;
class Vector_double;

// MxIntegrandCalc: the integrands of a mixed-element simulator.
class MxIntegrandCalc : public HandleId {
public:
  // Adds the contributions of the current integration point of mfe to the element blocks.
  virtual void integrands(MxElmMatVec& elmat, const MxFiniteElement& mfe) = 0;
};

// MxElmMatVecCalc: computes the element systems of a mixed element.
class MxElmMatVecCalc : public HandleId {
public:
  // The element blocks of element e, integrating ic over it.
  virtual void calcElmMatVec(int e, MxElmMatVec& elmat, MxFiniteElement& mfe, MxIntegrandCalc& ic,
                             MxFEM& fem) = 0;
};

class MxFEM {
public:
  virtual ~MxFEM() = default;
  // The matrix and right-hand side of the unknowns of dof (essential conditions applied).
  virtual void makeSystemMx(DegFreeFE& dof, Matrix_double& A, Vector_double& b, MxIntegrandCalc& ic,
                            MxElmMatVecCalc& ec) = 0;
  // The matrix alone.
  virtual void makeSystemMx(DegFreeFE& dof, Matrix_double& A, MxIntegrandCalc& ic,
                            MxElmMatVecCalc& ec) = 0;
};
