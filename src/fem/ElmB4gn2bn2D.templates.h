// Member bodies of the one-direction two-function elements (ElmB4gn2bn2D.h).
#pragma once

#include "fem/ElmB4gn2bn2D.h"

template <int Dir, int Type, ElmClassName Name> ElmB4gn2bnDir<Dir, Type, Name>::ElmB4gn2bnDir() {
  setSeparateBasis(2, 1, 1, true, true, Type);
  // Only the Dir coordinate is written; the other one stays as setSeparateBasis left it.
  basisCoor_(1, Dir) = -1;
  basisCoor_(2, Dir) = 1;
  setUpBasisNodesOnSide();
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::setUpBasisNodesOnSide() {
  sideBasisNodes_.redim(4, 1);
  // A 0 marks a side without a basis node; with Dir = 2, sides 2 and 4 get nodes 2 and 1.
  sideBasisNodes_.fill(0);
  sideBasisNodes_(Dir, 1) = 2;
  sideBasisNodes_(2 + Dir, 1) = 1;
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble& xi) const {
  // The two values sum to 1 everywhere: xi(Dir) = 0.5 gives 0.25 and 0.75.
  N(1) = 0.5 - xi(Dir) / 2;
  N(2) = 0.5 + xi(Dir) / 2;
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble&) const {
  // Both functions are linear, so their derivatives are constants and the point is not used.
  for (int d = 1; d <= 2; ++d) {
    dN(1, d) = d == Dir ? -0.5 : 0;
    dN(2, d) = d == Dir ? 0.5 : 0;
  }
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble&) const {
  d2N.redim(2, 2, 2);
  d2N.fill(0.0);
}
