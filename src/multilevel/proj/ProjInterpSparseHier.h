// ProjInterpSparseHier: the interpolation projection between two consecutive levels of a
// refined simplex hierarchy (MLGridFEAdT): row k of P holds the coarse basis functions at fine
// node k, evaluated in the parent of an element around the node from its barycentric
// coordinates (a fine node that keeps its coarse number and place gets the single entry 1).
// Linear and quadratic intervals, triangles and tetrahedra, one unknown per node.
#pragma once

#include "multilevel/proj/ProjMatrix.h"

class GridFE;
class MLGridFEAdT;

class ProjInterpSparseHier : public ProjMatSparse {
public:
  explicit ProjInterpSparseHier(const char* descr);
  ProjInterpSparseHier(const Proj_prm& prm, const char* descr);
  ~ProjInterpSparseHier() override;

  // Builds P from the coarse and the fine level's numberings (the fine level refined from the
  // coarse one); false, unbound, when the levels are not parent and child.
  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  void init(bool) override {}
  String description() const override { return "SparseMat Interpolation Projector (hier version)"; }
  const char* getInfo() const override { return "ProjInterpSparseHier"; }

  // The rows of P, fine node after fine node (rebindDOF has started the matrix).
  virtual void interpolate(GridFE& coarse, GridFE& fine);

protected:
  double eps = 2.220446049250313e-16; // 2^-52; the build's tolerance is eps * 10^6
  int ndpn = 0;                       // unknowns per node of the coarse numbering

private:
  // The entries of fine node k at x in parent element t of the coarse level.
  void parentEntries(const MLGridFEAdT& gc, int k, int t, const double* x, bool quadratic);
  void store(int column, double value);
  int reserved = 0;
  int* build_irow = nullptr;
  int* build_jcol = nullptr;
  double* build_val = nullptr;
};
