// Vector side elements on the linear triangle: the Cartesian components of vector basis
// functions attached to the sides, one function per side (ElmT3gn3bn2Du/v) or three
// (ElmT3gn9bn2Du/v). Function i of the u element and function i of the v element are the two
// components of one vector function phi_i, built around its normal component on the sides.
// Geometry and everything geometric are the triangle's; the mixed mapping evaluates them.
#pragma once

#include "fem/ElmT3n2D.h"

// PerSide functions on each side (1 or 3); Component 1 (u) or 2 (v).
template <int PerSide, int Component, int Type, ElmClassName Name>
class ElmT3SideVector : public ElmT3n2D {
public:
  ElmT3SideVector();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  // Reported as zero (basis functions x 2 x 2), although the functions are not linear.
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override {
    ElmDef::d2LocBasisFunc(d2N, xi);
  }
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;

protected:
  // Row s of the basis side table holds the basis nodes of side s.
  void setUpBasisNodesOnSide();

private:
  // The value (what = 0) or the derivative in xi (1) or eta (2) of function i.
  double evaluate(int i, const Ptv0ddouble& xi, int what) const;
};

using ElmT3gn3bn2Du = ElmT3SideVector<1, 1, 18, "ElmT3gn3bn2Du">;
using ElmT3gn3bn2Dv = ElmT3SideVector<1, 2, 19, "ElmT3gn3bn2Dv">;
using ElmT3gn9bn2Du = ElmT3SideVector<3, 1, 31, "ElmT3gn9bn2Du">;
using ElmT3gn9bn2Dv = ElmT3SideVector<3, 2, 32, "ElmT3gn9bn2Dv">;
extern template class ElmT3SideVector<1, 1, 18, "ElmT3gn3bn2Du">;
extern template class ElmT3SideVector<1, 2, 19, "ElmT3gn3bn2Dv">;
extern template class ElmT3SideVector<3, 1, 31, "ElmT3gn9bn2Du">;
extern template class ElmT3SideVector<3, 2, 32, "ElmT3gn9bn2Dv">;
