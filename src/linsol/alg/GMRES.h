// GMRES: the restarted generalized minimal residual method GMRES(k) for general systems. Every
// cycle builds k orthonormal vectors of the Krylov space of C_L A C_R from s = C_L r, solves the
// small least-squares problem min ||beta e1 - H y|| by Givens rotations and adds C_R V y to x.
// niterations counts whole cycles of k steps.
#pragma once

#include <vector>

#include "la/Vec.h"
#include "linsol/alg/LinEqVecVec.h"
#include "linsol/gen/IterativeSolver.h"
#include "templates/MatSimple.h"

class GMRES : public KrylovItSolver {
protected:
  double beta = 0.0; // ||s|| at the start of the current cycle
  int searchAsked;   // k as asked for
  int nsearch;       // k in use: at most the system's size (-1: refused)
  int ncols = 0;     // columns of H built in the current cycle (k unless the space ran out)
  LinEqVecVec krylovBasis;
  LinEqVector wvec, tvec;
  Handle_LinEqVector correction; // receives C_R w: w itself, or t with a right preconditioner
  MatSimple_double hessenberg;   // (k+1) x k
  MatSimple_double triangular;   // H reduced to upper triangular form by the rotations
  Vec_double coeffs;             // y
  std::vector<double> rotCos, rotSin, rotRhs; // the rotations and the rotated beta e1
  std::vector<double> projections;            // Gram-Schmidt coefficients of one column
  std::vector<double*> blockViews; // the basis vectors' entries of one block (no allocation)

  void sizeSmallSystem();
  // w = sum_m V_m y(m), block by block on the raw entries where the blocks are dense.
  void combineBasis();

public:
  explicit GMRES(int k);
  explicit GMRES(const LinEqSolver_prm& prm);
  ~GMRES() override;

  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String prm2name() const override;
  void name2prm(LinEqSolver_prm& prm, const String& name) const override;
  String description() const override { return "Generalized Minimal Residuals"; }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "GMRES"; }
  // The coefficients y of one cycle: the least-squares solution of min ||beta e1 - H y|| over
  // the first ncols columns (the others 0).
  virtual void solveY(const MatSimple_double& H, double beta, Vec_double& y);
  virtual GMRES* cast2GMRES() const { return const_cast<GMRES*>(this); }
  int getNoSearchVectors() const { return nsearch; }
};
