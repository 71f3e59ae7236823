// What the super-element generators share: placing a reference lattice point (graded, then
// mapped through the super element's geometry functions) as a grid node, and entering elements.
#pragma once

#include <initializer_list>

#include "prep/GeometrySupEl.h"
#include "prep/PartitionSupEl.h"
#include "templates/Ptv.h"

class GridFE;

namespace supel_mapping {

// Places reference points of one super element as grid nodes.
class Placer {
public:
  Placer(const GeometrySupEl& geo, const PartitionSupEl& part);
  // Node n of the grid := the image of the graded reference point (xi, eta[, zeta]).
  void store(GridFE& grid, int n, double xi, double eta, double zeta);

private:
  const GeometrySupEl& geo;
  Ptv0ddouble grading, ref, x;
};

// The nodes of element e, in the given order.
void putElement(GridFE& grid, int e, std::initializer_list<int> nodes);
// The squared distance of two grid nodes.
double squaredDistance(const GridFE& grid, int a, int b);

} // namespace supel_mapping
