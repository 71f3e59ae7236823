/*
 * Carries the cell values of a lattice finite-volume field over to nodes: it checks the grid,
 * copies the volume values into a field constant per element, and lets smoothField project that
 * onto fe.
 */
#include "fvm/FieldFVSmoother.h"

#include "bt/Errors.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fvm/FieldFV.h"

FieldFVSmoother::FieldFVSmoother() = default;

FieldFVSmoother::~FieldFVSmoother() = default;

void FieldFVSmoother::smooth(FieldFV& fv, FieldFE& fe) {
  Handle_GridFV g(fv.grid());
  if (!g->isLattice()) {
    fatalerrorFP("FieldFVSmoother:: smooth", "Not implemented");
    return;
  }
  GridFE* G = g->getGridFE();
  if (!G || !G->ok()) {
    fatalerrorFP("FieldFVSmoother:: smooth", "Not implemented");
    return;
  }
  // Element e of the finite-element grid is volume e.
  const int m = G->getNoElms();
  if (m != g->getNoVolumes()) {
    errorFP("FieldFVSmoother:: smooth",
            "the finite-element grid has %d elements for the %d volumes; the field is not smoothed",
            m, g->getNoVolumes());
    return;
  }
  // The vector is indexed by element but filled through getVolDof, which is why the counts had to
  // agree.
  Vec_double c(m);
  for (int e = 1; e <= m; ++e)
    c(e) = fv.valueDof(g->getVolDof(e));
  Handle<FieldPiWisConst> piwis(new FieldPiWisConst(*G, c, "piwis"));
  fe.redim(*G, "field_fe");
  smoothField(fe, *piwis);
}
