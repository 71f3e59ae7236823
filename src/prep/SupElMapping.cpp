/*
 * Turns reference points of a super element into grid nodes and enters the elements that join
 * them. A Placer copies the gradings once but only refers to the geometry, which must outlive it.
 */
#include "prep/SupElMapping.h"

#include "fem/GridFE.h"
#include "prep/PreproSupEl.h"

namespace supel_mapping {

Placer::Placer(const GeometrySupEl& g, const PartitionSupEl& p)
    : geo(g), grading(p.getNoSpaceDim()), ref(p.getNoSpaceDim()) {
  for (int i = 1; i <= grading.n; ++i)
    grading(i) = p.getGrading(i);
}

void Placer::store(GridFE& grid, int n, double xi, double eta, double zeta) {
  ref(1) = xi;
  ref(2) = eta;
  if (ref.n == 3)
    ref(3) = zeta;
  // Grading comes before the mapping, as it applies to reference coordinates; ref is refilled on
  // each call.
  PreproSupEl::calcGrading(grading, ref);
  geo.elmDef().mapping(x, ref, geo.nodeCoor());
  for (int d = 1; d <= grid.getNoSpaceDim() && d <= x.n; ++d)
    grid.putCoor(x(d), n, d);
}

void putElement(GridFE& grid, int e, std::initializer_list<int> nodes) {
  int k = 0;
  for (int n : nodes)
    grid.putLoc2Glob(n, e, ++k);
}

double squaredDistance(const GridFE& grid, int a, int b) {
  double s = 0;
  for (int d = 1; d <= grid.getNoSpaceDim(); ++d) {
    const double h = grid.getCoor(a, d) - grid.getCoor(b, d);
    s += h * h;
  }
  return s;
}

} // namespace supel_mapping
