// Two-function elements on the bilinear square: the functions vary in one direction only
// (linear in xi for ElmB4gn2bn2Du, in eta for ElmB4gn2bn2Dv), with their basis nodes at the
// mid-points of the two sides across that direction; ElmB1s0t2D has the functions of the u
// element with both nodes at the corners of side 2 (eta = +1).
#pragma once

#include "fem/ElmTensorProd.h"

template <int Dir, int Type, ElmClassName Name> class ElmB4gn2bnDir : public ElmB4n2D {
public:
  ElmB4gn2bnDir();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  // 1 on the two sides across the direction, 0 on the others.
  int getNoBasisNodesOnSide(int side) const override {
    return side == Dir || side == 2 + Dir ? 1 : 0;
  }
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;

protected:
  // Side Dir (xi_Dir = +1) holds basis node 2, side 2 + Dir basis node 1.
  void setUpBasisNodesOnSide();
};

using ElmB4gn2bn2Du = ElmB4gn2bnDir<1, 20, "ElmB4gn2bn2Du">;
using ElmB4gn2bn2Dv = ElmB4gn2bnDir<2, 21, "ElmB4gn2bn2Dv">;
extern template class ElmB4gn2bnDir<1, 20, "ElmB4gn2bn2Du">;
extern template class ElmB4gn2bnDir<2, 21, "ElmB4gn2bn2Dv">;

class ElmB1s0t2D : public ElmB4gn2bn2Du {
public:
  ElmB1s0t2D();
  // 1 on sides 1 and 3, 2 on side 2, 0 on side 4.
  int getNoBasisNodesOnSide(int side) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

protected:
  void setUpBasisNodesOnSide();
};
