// ProjInterp: exchanges values between two numberings of matching grids through a list of
// (fine, coarse) index pairs: every fine node that coincides with a coarse node pairs their
// unknowns. Prolongation copies coarse values to their fine partners, restriction the reverse.
#pragma once

#include "multilevel/proj/Proj.h"
#include "templates/VecSimple.h"

class GridFE;

class ProjInterp : public Proj {
protected:
  double eps = 2.220446049250313e-16; // 2^-52
  int ndpn = 0;                       // unknowns per node of the coarse numbering
  int inode = 0;                      // the fine node being processed
  int ipos = 1;                       // next free pair position
  int npairs = 0;                     // number of recorded pairs
  VecSimple_int fine_index;           // per pair: the fine unknown
  VecSimple_int coarse_index;         // per pair: the coarse unknown

public:
  explicit ProjInterp(const char* descr);
  ProjInterp(const Proj_prm& prm, const char* descr);
  ~ProjInterp() override;

  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  bool ok() const override { return fine_index.size() > 0 && coarse_index.size() > 0; }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) override;
  void scale(const LinEqVector& v, TransposeMode mode) override;
  void scale(double s) override;
  int getWork() const override { return 0; }
  double getStorage() const override { return 0.0; }
  LinEqMatrix& A() override;
  String description() const override { return "Projection operator between matching grids"; }
  const char* getInfo() const override { return "ProjInterp"; }

  // Records the pairs of every fine node that matches a coarse node.
  virtual void interpolate(GridFE& coarse, GridFE& fine);
  // Locates x in the coarse grid and records the pairs when it is a coarse node.
  virtual void valuePt(GridFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x);

  int getNoPairs() const { return npairs; }
};
