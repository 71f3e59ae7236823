// ProjMat: a projection stored as a dense matrix P (fine rows, coarse columns) that the user
// gives and that can be scaled. ProjInterpMat: fills such a dense P itself with the coarse basis
// functions at the fine nodes (small grids only).
#pragma once

#include "fem/FiniteElement.h"
#include "la/Mat.h"
#include "multilevel/proj/ProjMatrix.h"

class GridFE;

class ProjMat : public ProjMatrix {
protected:
  Handle<Mat_double> dense_matrix; // the matrix that `matrix` wraps

public:
  explicit ProjMat(const char* descr);
  ProjMat(const Proj_prm& prm, const char* descr);
  ~ProjMat() override;

  bool rebindMat(Mat_double& m) override;
  void scale(const LinEqVector& v, TransposeMode mode) override;
  void scale(double s) override;
  String description() const override { return "Projection using a dense Mat"; }
  const char* getInfo() const override { return "ProjMat"; }
};

class ProjInterpMat : public ProjMat {
protected:
  int inode = 0;    // the fine node being processed
  int ndpn = 0;     // unknowns per node of the coarse numbering
  FiniteElement fe; // evaluation of the coarse basis functions

public:
  explicit ProjInterpMat(const char* descr);
  ProjInterpMat(const Proj_prm& prm, const char* descr);
  ~ProjInterpMat() override;

  bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) override;
  String description() const override { return "Dense Matrix Interpolation Projector"; }
  const char* getInfo() const override { return "ProjInterpMat"; }

  // The rows of every fine node.
  virtual void interpolate(GridFE& coarse, GridFE& fine);
  // The rows of the fine node at x.
  virtual void valuePt(GridFE& coarse, const Ptv0ddouble& x);
  virtual void valuePt(GridFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x);
  // The entries of the current fine node from element e at local point loc.
  virtual void valueElm(int e, const Ptv0ddouble& loc);
};
