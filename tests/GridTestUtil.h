// Grids and element measures that the tests of several folders build the same way.
#pragma once

#include "bt/Is.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"

namespace qvtest {

// The grid the box preprocessor makes of a geometry text and a partition text.
inline GridFE boxGrid(const char* geometry, const char* partition) {
  PreproBox p;
  p.geometry().scan(Is(geometry));
  p.partition().scan(Is(partition));
  GridFE g;
  p.generateMesh(g);
  return g;
}

// Twice the signed area spanned by local nodes 1, 2, 3 of element e: positive for a positively
// oriented triangle and for a box element in tensor order.
inline double twiceSignedArea123(const GridFE& g, int e) {
  const int a = g.loc2glob(e, 1), b = g.loc2glob(e, 2), c = g.loc2glob(e, 3);
  return (g.getCoor(b, 1) - g.getCoor(a, 1)) * (g.getCoor(c, 2) - g.getCoor(a, 2)) -
         (g.getCoor(c, 1) - g.getCoor(a, 1)) * (g.getCoor(b, 2) - g.getCoor(a, 2));
}

} // namespace qvtest
