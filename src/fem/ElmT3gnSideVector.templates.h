// Member bodies of the vector side elements (ElmT3gnSideVector.h).
#pragma once

#include "fem/ElmT3gnSideVector.h"

// Function i of the element with perSide functions per side and the given component: its value
// (what = 0) or its derivative in xi (1) or eta (2) at (xi, eta).
double t3SideVectorBasis(int perSide, int component, int i, double xi, double eta, int what);

template <int P, int C, int Type, ElmClassName Name>
ElmT3SideVector<P, C, Type, Name>::ElmT3SideVector() {
  setSeparateBasis(3 * P, P, P == 1 ? 1 : 3, P == 3, false, Type);
  mxMapping_ = true;
  // P nodes on each side, at (k / (P + 1)) of the way from its first to its second vertex,
  // running counterclockwise around the triangle.
  const double corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= P; ++k) {
      const double t = double(k) / (P + 1);
      for (int d = 0; d < 2; ++d)
        basisCoor_((s - 1) * P + k, d + 1) =
            corner[s - 1][d] + t * (corner[s][d] - corner[s - 1][d]);
    }
  setUpBasisNodesOnSide();
}

template <int P, int C, int Type, ElmClassName Name>
void ElmT3SideVector<P, C, Type, Name>::setUpBasisNodesOnSide() {
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= P; ++k)
      sideBasisNodes_(s, k) = (s - 1) * P + k;
}

template <int P, int C, int Type, ElmClassName Name>
double ElmT3SideVector<P, C, Type, Name>::evaluate(int i, const Ptv0ddouble& xi, int what) const {
  return t3SideVectorBasis(P, C, i, xi(1), xi(2), what);
}

template <int P, int C, int Type, ElmClassName Name>
void ElmT3SideVector<P, C, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble& xi) const {
  for (int i = 1; i <= 3 * P; ++i)
    N(i) = evaluate(i, xi, 0);
}

template <int P, int C, int Type, ElmClassName Name>
void ElmT3SideVector<P, C, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const {
  for (int i = 1; i <= 3 * P; ++i) {
    dN(i, 1) = evaluate(i, xi, 1);
    dN(i, 2) = evaluate(i, xi, 2);
  }
}
