/*
 * Holds a scalar field as one vector of values over the dofs of a finite-volume grid and converts
 * it to nodal values on a finite-element grid. The constructors taking a grid, the redim variants,
 * attach and scan go through reallocate, which binds the grid, binds or makes the value vector and
 * ties fieldScale to it. A vector passed in stays shared with its owner. Code that puts another
 * vector in place has to attach fieldScale again, as operator= and exchangeValues do. The
 * conversion runs volume by volume and draws on the dofs of boundary faces.
 */
#include "fvm/FieldFV.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FieldFE.h"
#include "gen/FieldFunc.h"
#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

// The header declares this instantiation extern, so it has to be made here, where the template
// bodies are included; otherwise users of the header would not link.
template class VecSimplest<Handle_FieldFV>;

FieldFV::FieldFV() = default;

FieldFV::FieldFV(const GridFV& grid, const char* name) {
  reallocate(grid, nullptr, name);
}

FieldFV::FieldFV(const GridFV& grid, Vec_double& values, const char* name) {
  reallocate(grid, &values, name);
}

FieldFV::FieldFV(const FieldFV&) : HandleId(), FieldWithPtValues(nullptr) {
  const String at = aform("%s::copy-constructor", type_info);
  fatalerrorFP(at.c_str(), "Not impl. Perhaps you have forgotten a * or & in the argument list\nto "
                           "some function?");
}

FieldFV::~FieldFV() = default;

// ------------------------------------------------------------------ dimensions

bool FieldFV::reallocate(const GridFV& grid, const Vec_double* values, const char* name) {
  // No name keeps the field's own (or gives the default one).
  if (name || fieldname.empty())
    setFieldname(name);
  if (!grid.ok())
    errorFP("FieldFV reallocate", "grid must be properly initialized!");
  grid_.rebind(grid);
  bool made = false;
  // A given vector is bound as it stands and its length is not compared with the grid's dofs, so
  // operator= and fill bound their index by the vector's size.
  if (values) {
    values_.rebind(*values);
  } else {
    values_.rebind(new Vec_double());
    values_->redim(grid.getNoDofs());
    values_->fill(0.0);
    made = true;
  }
  // The scale works on the vector attached last, so it must follow each rebinding of values_;
  // otherwise scale would act on the previous vector.
  fieldScale.attach(values_.getRef());
  return made;
}

bool FieldFV::redim(const GridFV& grid, const char* name) {
  return reallocate(grid, nullptr, name);
}

bool FieldFV::redim(const GridFV& grid, const Vec_double& values, const char* name) {
  return reallocate(grid, &values, name);
}

bool FieldFV::redim(const FieldFV& f, const char* name) {
  if (!f.grid_.ok("redim(const FieldFV&,const char*)"))
    return false;
  return reallocate(*f.grid_, nullptr, name);
}

void FieldFV::attach(Grid& g) {
  GridFV* fv = QV_CAST_REF(g, GridFV);
  if (!fv || !fv->ok()) {
    errorFP("FieldFV::attach", "cannot use the grid (not ok)");
    return;
  }
  reallocate(*fv, nullptr, nullptr);
}

// Handles are tested before what they point to, and the checks go on after a first failure, so one
// call reports grid and value trouble together.
bool FieldFV::ok() const {
  const char* where = "FieldFV::ok";
  bool good = true;
  if (!grid_.ok()) {
    errorFP(where, "%s-handle is empty! You must create %s", "mesh", "mesh");
    good = false;
  } else if (!grid_->ok()) {
    errorFP(where, "%s is not ok", "mesh()");
    good = false;
  }
  if (!values_.ok()) {
    errorFP(where, "%s-handle is empty! You must create %s", "nodal_values", "nodal_values");
    good = false;
  } else if (values_->size() == 0) {
    errorFP(where, "%s is not ok", "nodal_values()");
    good = false;
  }
  return good;
}

// ------------------------------------------------------------------ assignment and filling

FieldFV& FieldFV::operator=(const FieldFV& f) {
  if (this == &f)
    return *this;
  if (!f.ok()) {
    fatalerrorFP("FieldFV::operator=", "argument field is not ok");
    return *this;
  }
  // Equal lengths keep this field's own grid and write into its present vector, so anyone sharing
  // that vector sees the new values. With 10 values on both sides f's grid is not taken over; with
  // 8 against 10 the field moves to f's grid.
  if (!values_.ok() || values_->size() != f.values_->size()) {
    grid_.rebind(*f.grid_);
    values_.rebind(new Vec_double());
    values_->redim(f.grid_->getNoDofs());
    values_->fill(0.0);
    fieldScale.attach(values_.getRef());
  }
  // The source's values (its vector may be an outside one longer than the grid's dofs).
  Vec_double& v = *values_;
  const Vec_double& src = *f.values_;
  for (int i = 1; i <= std::min(v.size(), src.size()); ++i)
    v(i) = src(i);
  if (!hasFieldname())
    setFieldname(f.fieldname.c_str());
  return *this;
}

FieldFV& FieldFV::operator=(const FieldFunc& f) {
  // The function gets -99999 as its time, so this form suits functions that do not use t.
  fill(f, -99999);
  return *this;
}

void FieldFV::fill(const FieldFunc& f, double t) {
  if (empty())
    return;
  GridFV& g = *grid_;
  Ptv0ddouble x(g.getNoSpaceDim());
  Vec_double& v = *values_;
  // The iterator puts a dof's coordinates in x and its number in k. The test on k skips points for
  // which a shorter outside vector has no entry.
  g.startIterator();
  for (int k = 0; g.nextPt(x, k);)
    if (k >= 1 && k <= v.size())
      v(k) = f(x, t);
}

void FieldFV::fill(double a) {
  if (values_.ok())
    values_->fill(a);
}

void FieldFV::add(double a) {
  if (values_.ok())
    values_->add(a);
}

void FieldFV::mult(double a) {
  if (values_.ok())
    values_->mult(a);
}

void FieldFV::apply(double (*f)(double)) {
  if (values_.ok())
    values_->apply(f);
}

void FieldFV::add(Field&, int, double) {}

// The handles are swapped and no numbers are copied. The lengths are not compared, so both fields
// need equally many dofs if their values are to go on matching their grids.
void FieldFV::exchangeValues(FieldFV& other) {
  Handle<Vec_double> mine(values_);
  values_ = other.values_;
  other.values_ = mine;
  if (values_.ok())
    fieldScale.attach(values_.getRef());
  if (other.values_.ok())
    other.fieldScale.attach(other.values_.getRef());
}

// ------------------------------------------------------------------ values

double FieldFV::valueNode(int i, double) const {
  return (*values_)(i);
}

Ptv0ddouble FieldFV::getPt(int i) const {
  Ptv0ddouble x(grid_->getNoSpaceDim());
  grid_->getDofCoor(x, i);
  return x;
}

void FieldFV::minmax(double& min, double& max, GridWithPts*) const {
  if (getNoValues() == 0) {
    min = max = 0;
    return;
  }
  min = values_->minValue();
  max = values_->maxValue();
}

double FieldFV::valuePt(const Ptv0ddouble&, double) {
  fatalerrorFP("FieldFV::valuePt", "Not implemented");
  return 0;
}

Ptv0ddouble FieldFV::derivativePt(const Ptv0ddouble&, double) {
  fatalerrorFP("FieldFV::derivativePt", "Not implemented");
  return Ptv0ddouble();
}

// ------------------------------------------------------------------ conversion to nodal values

GridFE* FieldFV::checkedGridFE(const char* where) {
  GridFE* fe = grid_.ok() ? grid_->getGridFE() : nullptr;
  if (!fe || !values_.ok() || !fe->ok()) {
    fatalerrorFP(where, "Not implemented");
    return nullptr;
  }
  return fe;
}

namespace {
// Inverse-distance mean of the values at the dofs seen from x (a dof at x gives its value alone).
double inverseDistanceMean(const GridFV& g, const Vec_double& v, const Ptv0ddouble& x,
                           const std::vector<int>& dofs) {
  Ptv0ddouble p(g.getNoSpaceDim());
  // Each value has weight 1/d. Values 2 at distance 1 and 6 at distance 3 give sum 2 + 2 = 4 and
  // weights 1 + 1/3 = 4/3, hence 3. An empty dofs would give 0/0; the callers pass at least two.
  double sum = 0, weights = 0;
  for (const int k : dofs) {
    g.getDofCoor(p, k);
    const double d = std::sqrt(x.distance2(p));
    if (d == 0)
      return v(k); // a dof at the point itself
    sum += v(k) / d;
    weights += 1 / d;
  }
  return sum / weights;
}
} // namespace

// Volume i is matched with node i, and the length of the dof list decides. Length 1 means no
// boundary-face dof, 2 means one boundary face, and 3 or more occurs where several boundary faces
// belong to the volume, as at a corner.
double FieldFV::getVol2ElmValue(int i) {
  GridFE* fe = checkedGridFE("FieldFV::getVol2ElmValue");
  if (!fe)
    return 0;
  const GridFV& g = *grid_;
  const Vec_double& v = *values_;
  // The volume's dof, then the dofs of its boundary faces in face order.
  std::vector<int> dofs{g.getVolDof(i)};
  for (int j = 1; j <= g.getNoVolFaces(i); ++j) {
    const int f = g.loc2globFace(i, j);
    if (f > 0 && g.faceIsOnBoundary(f) && g.getFaceDof(f) > 0)
      dofs.push_back(g.getFaceDof(f));
  }
  const int n = static_cast<int>(dofs.size());
  if (n == 1)
    return v(dofs[0]);
  if (n == 2)
    return v(dofs[1]);
  if (i > fe->getNoNodes()) {
    errorFP("FieldFV::getVol2ElmValue",
            "volume %d has no node of that number in the finite-element grid (%d nodes); its own "
            "value is taken",
            i, fe->getNoNodes());
    return v(dofs[0]);
  }
  Ptv0ddouble x(g.getNoSpaceDim());
  fe->getCoor(x, i);
  return inverseDistanceMean(g, v, x, dofs);
}

// The number vtx serves both as a vertex of the volume grid and as a node of the finite-element
// grid, which supplies its coordinates.
bool FieldFV::getBoVertexValue(int vtx, double& value) {
  GridFE* fe = checkedGridFE("FieldFV::getBoVertexValue");
  if (!fe)
    return false;
  const GridFV& g = *grid_;
  std::vector<int> dofs;
  for (int j = 1; j <= g.getNoVertexFaces(vtx); ++j) {
    const int f = g.loc2globVertexFace(vtx, j);
    if (f > 0 && g.faceIsOnBoundary(f) && g.getFaceDof(f) > 0)
      dofs.push_back(g.getFaceDof(f));
  }
  if (dofs.size() < 2 || vtx > fe->getNoNodes())
    return false;
  Ptv0ddouble x(g.getNoSpaceDim());
  fe->getCoor(x, vtx);
  value = inverseDistanceMean(g, *values_, x, dofs);
  return true;
}

void FieldFV::fieldFV2FieldFE(FieldFE& fe) {
  GridFE* gfe = checkedGridFE("FieldFV:: fieldFV2FieldFE");
  if (!gfe)
    return;
  const GridFV& g = *grid_;
  const int nno = gfe->getNoNodes();
  fe.redim(*gfe, "field_fe");
  Vec_double& nodal = fe.values();
  if (g.getGridType() == FV_CVFE) {
    // One dof per node, in node order.
    const Vec_double& v = *values_;
    for (int i = 1; i <= std::min(nno, v.size()); ++i)
      nodal(i) = v(i);
    return;
  }
  // Volume i stands for node i; a volume past the last node has no node to write.
  Vec_double at(nno);
  at.fill(0.0);
  // With 12 volumes and 10 nodes n is 10 and volumes 11 and 12 are dropped with the warning; with
  // 8 volumes nodes 9 and 10 keep the 0 filled in above.
  const int n = std::min(g.getNoVolumes(), nno);
  for (int i = 1; i <= n; ++i)
    at(i) = getVol2ElmValue(i);
  if (g.getNoVolumes() > nno)
    warningFP("FieldFV:: fieldFV2FieldFE",
              "the grid has %d volumes and its finite-element grid %d nodes: the volumes past "
              "node %d are left out",
              g.getNoVolumes(), nno, nno);
  nodal = at;
}

// ------------------------------------------------------------------ text and stored record

void FieldFV::print(Os os) const {
  // The blank lines go out as ASCII whatever the stream's format. The format is put back at once
  // so that grid and values follow the caller's choice.
  const Format_type form = os->getFormat();
  os->setFormat(ASCII);
  os << "\n\n";
  os->setFormat(form);
  if (grid_.ok())
    grid_->print(os);
  if (values_.ok()) {
    const String heading = aform("Finite volume field \"%s\", point values", fieldname.c_str());
    values_->Vec_double::print(os, heading.c_str(), 3);
  }
}

void FieldFV::scan(Is is) {
  // Grid and values are read into new objects and taken only when both fit together.
  Handle_GridFV g(new GridFV());
  g->scan(is);
  if (g->getNoDofs() == 0)
    return; // the grid reader has reported
  Vec_double read;
  read.Vec_double::scan(is);
  if (read.size() != g->getNoDofs()) {
    errorFP("FieldFV::scan",
            "%d values were read for the %d dofs of the grid; the field is not changed",
            read.size(), g->getNoDofs());
    return;
  }
  // The field keeps its name if it has one, and the new storage ends any sharing of the previous
  // vector before the read values are copied in.
  reallocate(*g, nullptr, nullptr);
  *values_ = read;
}

void FieldFV::unloadData(Os os) const {
  if (!values_.ok())
    return;
  values_->Vec_double::print(os, "Nodal values in finite volume field", 3);
  os->flush();
}

void FieldFV::loadData(Is is) {
  if (!values_.ok()) {
    errorFP("FieldFV::loadData", "internal error: the field has no value storage; nothing is read");
    return;
  }
  Vec_double read;
  read.Vec_double::scan(is);
  // Both lengths must agree, because a bound outside vector can differ from the grid's dofs. With
  // 10 dofs and a vector of 12, neither a record of 10 nor one of 12 is accepted.
  const int n = grid_.ok() ? grid_->getNoDofs() : values_->size();
  if (read.size() != n || read.size() != values_->size()) {
    // Another length would leave the values out of step with the grid's dofs.
    errorFP("FieldFV::loadData",
            "the record holds %d values, the field's grid has %d dofs; the values are not changed",
            read.size(), n);
    return;
  }
  *values_ = read;
}

// Values and grid coordinates are scaled together. Other fields may hold the same grid, and the
// call then reaches them as well.
Field& FieldFV::scale() {
  if (!fieldScale.hasAttachedVector() && values_.ok()) {
    warningFP("FieldFV::scale", "Unattached nodal_values, not expected");
    fieldScale.attach(values_.getRef());
  }
  fieldScale.scale();
  if (grid_.ok())
    grid_->scale();
  return *this;
}

Field& FieldFV::unscale() {
  if (!fieldScale.hasAttachedVector() && values_.ok()) {
    warningFP("FieldFV::scale", "Unattached nodal_values, not expected");
    fieldScale.attach(values_.getRef());
  }
  fieldScale.unscale();
  if (grid_.ok())
    grid_->unscale();
  return *this;
}
