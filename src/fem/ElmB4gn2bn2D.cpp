#include "fem/ElmB4gn2bn2D.h"

template <int Dir, int Type, ElmClassName Name> ElmB4gn2bnDir<Dir, Type, Name>::ElmB4gn2bnDir() {
  setSeparateBasis(2, 1, 1, true, true, Type);
  basisCoor_(1, Dir) = -1;
  basisCoor_(2, Dir) = 1;
  setUpBasisNodesOnSide();
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::setUpBasisNodesOnSide() {
  sideBasisNodes_.redim(4, 1);
  sideBasisNodes_.fill(0);
  sideBasisNodes_(Dir, 1) = 2;
  sideBasisNodes_(2 + Dir, 1) = 1;
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::basisFunc(Vec_double& N, const Ptv0ddouble& xi) const {
  N(1) = 0.5 - xi(Dir) / 2;
  N(2) = 0.5 + xi(Dir) / 2;
}

template <int Dir, int Type, ElmClassName Name>
void ElmB4gn2bnDir<Dir, Type, Name>::dLocBasisFunc(Mat_double& dN, const Ptv0ddouble&) const {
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

template class ElmB4gn2bnDir<1, 20, "ElmB4gn2bn2Du">;
template class ElmB4gn2bnDir<2, 21, "ElmB4gn2bn2Dv">;

const char* ElmB1s0t2D::type_info = "ElmB1s0t2D";

ElmB1s0t2D::ElmB1s0t2D() {
  elementType_ = 29;
  basisNodesPerSide_ = 2;
  basisCoor_(1, 1) = -1;
  basisCoor_(1, 2) = 1;
  basisCoor_(2, 1) = 1;
  basisCoor_(2, 2) = 1;
  setUpBasisNodesOnSide();
}

void ElmB1s0t2D::setUpBasisNodesOnSide() {
  sideBasisNodes_.redim(4, 2);
  sideBasisNodes_.fill(0);
  sideBasisNodes_(1, 1) = 2;
  sideBasisNodes_(2, 1) = 1;
  sideBasisNodes_(2, 2) = 2;
  sideBasisNodes_(3, 1) = 1;
}

int ElmB1s0t2D::getNoBasisNodesOnSide(int side) const {
  return side == 1 || side == 3 ? 1 : side == 2 ? 2 : 0;
}
