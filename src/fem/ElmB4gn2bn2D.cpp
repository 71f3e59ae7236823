/*
 * Instantiates the u and v elements once for the program and moves the u element's basis nodes to
 * two corners.
 */
#include "fem/ElmB4gn2bn2D.h"

#include "fem/ElmB4gn2bn2D.templates.h"

template class ElmB4gn2bnDir<1, 20, "ElmB4gn2bn2Du">;
template class ElmB4gn2bnDir<2, 21, "ElmB4gn2bn2Dv">;

const char* ElmB1s0t2D::type_info = "ElmB1s0t2D";

ElmB1s0t2D::ElmB1s0t2D() {
  elementType_ = 29;
  basisNodesPerSide_ = 2;
  // Replaces the node positions set by the base constructor; xi stays at -1 and +1, so the
  // inherited functions still fit.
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
