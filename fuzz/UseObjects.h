// What several targets do with an object they read, each within the target's own bounds: a
// product with a matrix, a walk over an index set, the grid of a box preprocessor.
#pragma once

#include "bt/Handle.h"
#include "fem/GridFE.h"
#include "la/Matrix.h"
#include "la/Vec.h"
#include "la/indexset/IndexSet.h"
#include "la/indexset/IndexSet_prm.h"
#include "prep/PreproBox.h"
#include "templates/Ptv.h"

namespace qvfuzz {

// y = A x with x of the matrix's width, when the matrix is small enough to be worth it.
inline void product(const Matrix_double& a) {
  const int n = a.getNoRows(), m = a.getNoColumns();
  if (n < 1 || m < 1 || n > 1000 || m > 1000)
    return;
  Vec_double x(m), y(n);
  x.fill(1.0);
  a.prod(x, y);
}

// The set the parameters describe, built and walked up to 10000 steps.
inline void walk(IndexSet_prm& p) {
  if (!p.ok())
    return;
  Handle<IndexSet> s(p.create());
  Ptv0dint at(s->dim());
  s->startIterator(at);
  for (int steps = 0; steps < 10000 && s->iterate(); ++steps) {
  }
}

// The grid of the preprocessor when its partition has at most 20000 nodes.
inline void generateSmallGrid(PreproBox& p) {
  const PartitionBox& P = p.partitionBox();
  double nodes = 1;
  for (int i = 1; i <= P.getNoSpaceDim(); ++i)
    nodes *= P.getDivisions(i) + 1.0;
  if (P.ok() && p.geometryBox().ok() && P.getNoSpaceDim() <= 3 && nodes <= 20000) {
    GridFE g;
    p.generateMesh(g);
  }
}

} // namespace qvfuzz
