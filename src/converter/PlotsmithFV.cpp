// Plotsmith: finite-volume fields, plotted as nodal finite-element fields on the finite-element
// grid that every finite-volume grid carries: cell values of lattice grids smoothed onto the
// nodes (boundary vertices from their boundary faces), other grids converted volume by volume.
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "converter/Plotsmith.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "fvm/FieldFV.h"
#include "fvm/FieldFVSmoother.h"
#include "fvm/FieldsFV.h"

namespace {

// fe := the nodal field of fv on its grid's finite-element grid; where names the fatal error of
// a missing finite-element grid.
void nodalField(FieldFV& fv, FieldFE& fe, bool smooth, const char* where) {
  GridFV& g = fv.grid();
  Handle_GridFE G(g.getGridFE());
  if (!G.ok() || !G->ok()) {
    fatalerrorFP(where, "Not implemented");
    return;
  }
  if (!g.isLattice()) {
    fv.fieldFV2FieldFE(fe);
    return;
  }
  if (smooth)
    FieldFVSmoother().smooth(fv, fe);
  else
    fe.redim(*G, "field_fe");
  // Boundary vertices take the value interpolated from their boundary faces.
  double value = 0;
  for (int v = 1; v <= g.getNoVertices() && v <= fe.getNoValues(); ++v)
    if (fv.getBoVertexValue(v, value))
      fe.values()(v) = value;
}

} // namespace

void Plotsmith::plotScalar(const FieldFV& f, const String& file, Format_type form,
                           const char* options, bool smooth) {
  Handle<FieldFE> fe(new FieldFE());
  nodalField(const_cast<FieldFV&>(f), *fe, smooth, "Plotsmith:: plotScalar");
  plotScalar(*fe, file, form, options);
}

void Plotsmith::plotVector(const FieldsFV& f, const String& file, Format_type form,
                           const char* options, bool smooth) {
  FieldsFV& v = const_cast<FieldsFV&>(f);
  const int n = v.getNoFields();
  if (n < 1 || !v.getFieldBase(1)) {
    fatalerrorFP("Plotsmith:: plotVector", "Not implemented");
    return;
  }
  Handle<FieldsFE> fe(new FieldsFE());
  fe->redim(n, "u");
  for (int i = 1; i <= n; ++i) {
    Handle<FieldFE> c(new FieldFE());
    nodalField(v(i), *c, smooth, "Plotsmith:: plotVector");
    fe->attach(*c, i);
  }
  plotVector(*fe, file, form, options);
}
