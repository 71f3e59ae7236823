// Fuzz target: the finite-volume field's readers: the stored record (the value vector) read onto
// a lattice grid of 3 x 2 cells or onto a grid converted from a finite-element grid of 3 x 2
// squares cut into triangles, or the text form (grid file and values) read whole; then the use
// of what was read: extremes, nodal values for the finite-element grid evaluated inside every
// element (at a triangle's centroid the mean of its nodal values), values at the boundary
// vertices, smoothing of a lattice grid's cell values, and the field printed, read back and
// printed again (the two prints must be equal). Selector byte: bit 0 lets the error reporters
// return instead of throwing, bit 1 reads the text form instead of the record, bit 2 reads the
// record onto the converted triangle grid, bit 3 converts it by "CVFE" (else "FELattice").
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "bt/bt1/Is_String.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fvm/FieldFV.h"
#include "fvm/FieldFVSmoother.h"
#include "fvm/GridFE2GridFV.h"
#include "fvm/GridLattice2GridFV.h"
#include "prep/PreproBox.h"

namespace {
// The largest grids whose fields the target uses after reading (values at nodes and boundary
// vertices, smoothing, print and read back): larger ones only slow the search.
constexpr int maxVolumes = 500, maxVertices = 1000;

// The nodal field evaluated inside every element; on a linear triangle the value at the centroid
// is the mean of the three nodal values.
void checkTriangleCentroids(FieldFE& nodal) {
  if (!nodal.getGridBase())
    return;
  const GridFE& fe = nodal.grid();
  if (fe.getNoElms() > 2 * maxVolumes || nodal.getNoValues() != fe.getNoNodes())
    return;
  const Ptv0ddouble centroid(1.0 / 3.0, 1.0 / 3.0);
  for (int e = 1; e <= fe.getNoElms(); ++e) {
    const double v = nodal.valueElm(e, centroid);
    if (fe.getElmType(e) != "ElmT3n2D")
      continue;
    double mean = 0, size = 1;
    for (int i = 1; i <= 3; ++i) {
      const double n = nodal.values()(fe.loc2glob(e, i));
      mean += n / 3;
      size = std::max(size, std::fabs(n));
    }
    if (std::isfinite(size) && std::fabs(v - mean) > 1e-12 * size)
      std::abort();
  }
}

void useFieldFV(FieldFV& f) {
  if (f.empty() || f.getNoValues() != f.grid().getNoDofs())
    return;
  GridFV& g = f.grid();
  if (g.getNoVolumes() > maxVolumes || g.getNoVertices() > maxVertices)
    return;
  double lo = 0, hi = 0;
  f.minmax(lo, hi);
  GridFE* fe = g.getGridFE();
  if (fe && fe->ok() && fe->getNoNodes() > 0) {
    FieldFE nodal;
    f.fieldFV2FieldFE(nodal);
    checkTriangleCentroids(nodal);
    double value = 0;
    for (int v = 1; v <= g.getNoVertices(); ++v)
      f.getBoVertexValue(v, value);
    if (g.isLattice() && fe->getNoElms() == g.getNoVolumes() && fe->getNoNodes() <= maxVertices) {
      FieldFE smoothed;
      FieldFVSmoother().smooth(f, smoothed);
    }
  }
  const std::string first = qvfuzz::writeForm(qvfuzz::Form::TEXT, [&](Os& os) { f.print(os); });
  FieldFV back; // the text does not name the field: the same name for the same print
  back.setFieldname(f.getFieldname().c_str());
  qvfuzz::readForm(first, qvfuzz::Form::TEXT, [&](Is& is) { back.scan(is); });
  const std::string second = qvfuzz::writeForm(qvfuzz::Form::TEXT, [&](Os& os) { back.print(os); });
  if (second != first)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run(
      [&] {
        // The sources of a converted grid outlive the field: the triangle grid keeps the lattice
        // it was made from, and the converted grid keeps the triangle grid.
        Handle_GridLattice L(new GridLattice(1));
        Handle_GridFE fe;
        Handle_FieldFV f(new FieldFV());
        if (data[0] & 2) {
          f->scan(qvfuzz::textStream(text));
        } else {
          L->scan(Is(new Is_String("d=2 [0,3]x[0,2] [1:4]x[1:3]")));
          Handle_GridFV g(new GridFV());
          if (data[0] & 4) {
            L->initBoInds();
            fe.rebind(new GridFE());
            *fe = *L;                            // box elements
            PreproBox::box2triangle(*fe, false); // each cut into two triangles
            GridFE2GridFV().convert(*fe, *g, (data[0] & 8) ? FV_CVFE : FV_FELATTICE);
          } else {
            GridLattice2GridFV().convert(*L, *g);
          }
          f->redim(*g, "f");
          f->loadData(qvfuzz::textStream(text));
        }
        useFieldFV(*f);
      },
      (data[0] & 1) != 0);
}
