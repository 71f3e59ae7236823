// BasisFuncAtPt: everything the finite-element method needs at one point of one element:
// basis-function values, local and physical first and second derivatives, the Jacobian, its
// inverse and determinant, and on a side the surface factor and outward normal. The inner
// loop of assembly: nothing is allocated per point.
#pragma once

#include "bt/Handle.h"
#include "fem/ElmDef.h"
#include "fem/HandleElmDefs.h"
#include "la/Mat.h"
#include "la/Vec.h"

// A second-derivative array that several points may share.
struct SharedD2Array : public HandleId {
  D2Array a;
};

class BasisFuncAtPt {
public:
  BasisFuncAtPt();
  // Copies would share or lose arrays half-way: there are none.
  BasisFuncAtPt(const BasisFuncAtPt&) = delete;
  BasisFuncAtPt& operator=(const BasisFuncAtPt&) = delete;

  // The highest derivative order (0, 1, 2) computed from the next redim on.
  void evalDerivatives(int order) { order_ = order < 0 ? 0 : order > 2 ? 2 : order; }
  int getDerivativeOrder() const { return order_; }
  // Sizes the arrays for the element type (nothing when it is the same and evaluated); true
  // when N or the local point changed length.
  bool redim(const ElmDef& elm);
  bool redim(const HandleElmDefs& elm) { return redim(elm.getRef()); }
  bool redim();
  // Evaluates at local point xi of an element with node coordinates X (rows = geometry
  // nodes); side > 0 names the side xi lies on.
  void initAtPoint(const Ptv0ddouble& xi, const ElmDef& elm, const Mat_double& X, int side);
  void initAtPoint(const Ptv0ddouble& xi, const HandleElmDefs& elm, const Mat_double& X, int side) {
    initAtPoint(xi, elm.getRef(), X, side);
  }
  void calcJacobiEtc(const Mat_double& X);
  void calcJacobiEtcT3n2d(const Mat_double& X);
  void calcJacobiEtcT4n3d(const Mat_double& X);
  // The Jacobian data for another element of the same type; the side quantities are cleared.
  void updateJacobi(const Mat_double& X);
  // Shares the other object's Jacobian data (linear simplices: constant over the element).
  void copyJacobiEtc(const BasisFuncAtPt& other);
  // Whether a zero or non-finite det J is reported (on by default; the data are zeroed either
  // way). A caller that turns it off checks detJ itself.
  void reportDegenerate(bool on) { reportDegenerate_ = on; }
  bool evaluatedAt(const Ptv0ddouble& xi) const { return localPt_.eq(xi); }
  void getNormalVectorOnSide(Ptv0ddouble& n) const;
  double detSideJ() const;
  bool derivOk(const char* fname, int order) const;
  bool ok() const;

  // The values at the point.
  const Vec_double& N() const { return N_; }
  double N(int i) const { return N_(i); }
  const Mat_double& dN() const { return *dN_; }
  double dN(int i, int k) const { return (*dN_)(i, k); }
  const Mat_double& dNloc() const { return *dNloc_; }
  const D2Array& d2N() const { return d2N_->a; }
  const D2Array& d2Nloc() const { return d2Nloc_->a; }
  const Mat_double& J() const { return *J_; }
  Mat_double& J() { return *J_; }
  const Mat_double& Jinv() const { return *Jinv_; }
  double detJ() const { return detJ_; }
  const Ptv0ddouble& getLocalPt() const { return localPt_; }
  int getNoBasisFunc() const { return nbf_; }
  int getNoSpaceDim() const { return nsd_; }
  int getElementType() const { return elementType_; }

  static int ncalls_initAtPoint;
  static int ncalls_calcJacobi;

private:
  // Physical derivatives from the local ones through Jinv (dN = dNloc Jinv^T, and at order 2
  // d2N_i = Jinv H_i Jinv^T); diag: J is diagonal.
  void physicalDerivatives(bool diag);
  // detJ zero or not finite: reported, and the derivative data zeroed (nothing divides by it).
  bool singular(const Mat_double& X);
  void checkDeterminant(const Mat_double& X);

  Ptv0ddouble localPt_;
  int nbf_ = 0, ngf_ = 0, nsd_ = 0;
  int order_ = 1;
  Vec_double N_;
  Handle<Mat_double> dN_, dNloc_;
  Handle<Vec_double> geomtValues_;
  Handle<Mat_double> geomtDerivs_;
  Handle<SharedD2Array> d2N_, d2Nloc_;
  Handle<Mat_double> J_, Jinv_;
  double detJ_ = 0;
  int elementType_ = 0;
  bool isoparametric_ = true;
  double detSideJ_ = 0;
  Ptv0ddouble normal_;
  Vec_double work_;
  bool evaluated_ = false;
  bool reportDegenerate_ = true;
  NumItgDomain shape_ = BOX;
};
