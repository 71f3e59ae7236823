// ProjIm: a projection without a stored operator: prolongation interpolates the coarse vector,
// seen as a finite-element field, at the fine nodes; restriction is injection (the fine field
// sampled at the coarse nodes), not the transpose of the prolongation.
#pragma once

#include "fem/DegFreeFE.h"
#include "multilevel/proj/Proj.h"

class ProjIm : public Proj {
protected:
  Handle<DegFreeFE> coarse_dof;
  Handle<DegFreeFE> fine_dof;

public:
  explicit ProjIm(const char* descr);
  ProjIm(const Proj_prm& prm, const char* descr);
  ~ProjIm() override;

  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  bool ok() const override { return coarse_dof.ok() && fine_dof.ok(); }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) override;
  void scale(const LinEqVector& v, TransposeMode mode) override;
  void scale(double s) override;
  int getWork() const override;
  double getStorage() const override;
  LinEqMatrix& A() override;
  String description() const override { return "Algorithmic Interpolation Projector"; }
  const char* getInfo() const override { return "ProjIm"; }
};
