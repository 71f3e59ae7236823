// Small fields shared by the dataset tests and the dataset-writing helper program: a scalar and
// a vector finite-element field on two triangles or a box, a lattice field, the files of a
// dataset, and writes that fail at a file size as on a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "../fem/GridFETestUtil.h"
#include "bt/Handle.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldsLattice.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/GridFE.h"
#include "prep/readOrMakeGrid.h"

namespace simrestest {

// The unit square as two triangles, held through a handle (fields share it).
inline Handle<GridFE> squareGrid() {
  Handle<GridFE> g(new GridFE());
  *g = gridtest::twoTriangles();
  return g;
}

// The unit square as a box of 10 x 10 four-node elements (121 nodes).
inline Handle<GridFE> boxGrid() {
  Handle<GridFE> g(new GridFE());
  readOrMakeGrid(*g, String("P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[10,10] "
                            "grading=[1,1]"));
  return g;
}

// Writes of this process end at bytes per file, as on a full disk: the signal of a write beyond
// the limit is ignored, so the write fails (for a child process of a test).
inline void limitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// A scalar field on g with the values first, first + step, ...
inline Handle<FieldFE> scalar(GridFE& g, const char* name, double first, double step) {
  Handle<FieldFE> f(new FieldFE(g, name));
  for (int i = 1; i <= f->getNoValues(); ++i)
    f->values()(i) = first + step * (i - 1);
  return f;
}

// A vector field of n components on g; component c holds c * 0.25 + node * 0.5.
inline Handle<FieldsFE> vector(GridFE& g, int n, const char* name) {
  Handle<FieldsFE> v(new FieldsFE(g, n, name));
  for (int c = 1; c <= n; ++c)
    for (int i = 1; i <= v->component(c).getNoValues(); ++i)
      v->component(c).values()(i) = c * 0.25 + i * 0.5;
  return v;
}

// A lattice field on [0,1]x[0,1] with 3x2 points, values 0.5 * point number.
inline Handle<FieldLattice> lattice(const char* name) {
  Handle<GridLattice> g(new GridLattice(2));
  g->scan(Is("d=2 [0,1]x[0,1] [1:3]x[1:2]"));
  Handle<FieldLattice> f(new FieldLattice(*g, name));
  for (int i = 1; i <= f->getNoPoints(); ++i)
    f->valuePoint(i) = 0.5 * i;
  return f;
}

// A field constant over each element of g, element e holding first + e.
inline Handle<FieldPiWisConst> piecewise(GridFE& g, const char* name, double first) {
  Handle<FieldPiWisConst> f(new FieldPiWisConst(g, true, name));
  for (int e = 1; e <= f->getNoValues(); ++e)
    f->values()(e) = first + e;
  return f;
}

// The five files of a dataset in the working directory.
inline const char* const extensions[] = {".field", ".grid", ".field_ix", ".grid_ix", ".simres"};

} // namespace simrestest
