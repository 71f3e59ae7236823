/*
 * Computes values at the integration points of each element and keeps them in an array indexed by
 * element, point and component. gradient() and derivedQuantitiesAtItgPt() differ only in the small
 * function they pass to sweep(), which prepares the grid, rules and element context, counts
 * points, sizes the array through redim() and then visits the points. getItgPt() reads stored
 * coordinates, or recomputes them with the context left by the sweep. Assignment copies the
 * numbers but shares context, rules and grid.
 */
#include "fem/FieldsFEatItgPt.h"

#include <algorithm>

#include "bt/Errors.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"

FieldsFEatItgPt::FieldsFEatItgPt(const char*) {}

FieldsFEatItgPt::~FieldsFEatItgPt() {
  // The element context refers to the grid's basis-function grid: it goes first.
  fe_.detach();
}

// Returns true when the value array was made or resized, and only then is it zeroed; with
// unchanged sizes the old values remain until overwritten. Negative sizes count as 0.
bool FieldsFEatItgPt::redim(int elements, int points, int components, int pdims) {
  elements = std::max(elements, 0);
  points = std::max(points, 0);
  components = std::max(components, 0);
  bool changed = false;
  if (!values_.ok()) {
    values_.rebind(new ArrayGen_double());
    changed = true;
  }
  changed = changed || elements != nel || points != max_points || components != ncomp;
  if (changed) {
    values_->redim(elements, points, components);
    values_->fill(0.0);
  }
  nel = elements;
  max_points = points;
  ncomp = components;
  // With pdims = 0 an existing coordinate array is left alone; sweep() and operator= detach it
  // themselves.
  if (pdims > 0) {
    const bool fresh = !points_.ok();
    if (fresh)
      points_.rebind(new ArrayGen_double());
    // A change in pdims alone resizes the coordinates but does not affect the return value.
    if (fresh || changed || pdims != point_dims)
      points_->redim(elements, points, pdims);
    point_dims = pdims;
  }
  return changed;
}

FieldsFEatItgPt& FieldsFEatItgPt::operator=(const FieldsFEatItgPt& src) {
  if (this == &src)
    return *this;
  if (!src.grid_.ok() || !src.fe_.ok() || !src.rules_.ok() || !src.values_.ok()) {
    errorFP("FieldsFEatItgPt::operator=", "the source is not filled (no grid, element context, "
                                          "rules or values); nothing is copied");
    return *this;
  }
  redim(src.nel, src.max_points, src.ncomp, src.points_.ok() ? src.point_dims : 0);
  // The entries are copied through the vector base class, so redim() must first have given both
  // arrays the same shape.
  static_cast<Vec_double&>(*values_) = static_cast<const Vec_double&>(*src.values_);
  if (src.points_.ok())
    static_cast<Vec_double&>(*points_) = static_cast<const Vec_double&>(*src.points_);
  else
    points_.detach();
  // The context is shared from here on: a getItgPt() call that recomputes a point in one object
  // also moves the context of the other.
  fe_ = src.fe_;
  rules_ = src.rules_;
  grid_ = src.grid_;
  point_type = src.point_type;
  relative_order = src.relative_order;
  // Empty counts mean "every element has the largest number": they are copied as they are, so
  // counts of an earlier grid never outlive the copy.
  counts = src.counts;
  return *this;
}

template <class AtPoint>
void FieldsFEatItgPt::sweep(GridFE& g, int components, NumItgPoints type, int rel,
                            bool store_points, AtPoint at_point) {
  point_type = type;
  relative_order = rel;
  grid_.rebind(g);
  if (!rules_.ok())
    rules_.rebind(new ElmItgRules(type, rel));
  rules_->setPointType(type);
  rules_->setRelativeOrder(rel);
  fe_.rebind(new FiniteElement(g, true));
  FiniteElement& fe = *fe_;
  ElmItgRules& rules = *rules_;
  const int n = g.getNoElms();
  const bool one_type = g.allElmsOfSameType();
  int largest = 0;
  // With a single element type, element 1 gives the point count for all, and counts stays empty to
  // say so.
  if (one_type) {
    counts.redim(0);
    if (n > 0) {
      fe.refill(1, nullptr, true, true);
      fe.setLocalEvalPts(rules, true);
      largest = fe.initNumItg();
    }
  } else {
    // Recounted at every sweep: another grid with as many elements may mix other types.
    counts.redim(n);
    for (int e = 1; e <= n; ++e) {
      fe.refill(e, nullptr, true, true);
      fe.setLocalEvalPts(rules, true);
      counts(e) = fe.initNumItg();
      // The array is sized for the largest element. If elements have 3 and 4 points, largest is 4
      // and the fourth slot of a 3-point element is never written in the sweep, so readers should
      // stop at getNoItgPts(e).
      largest = std::max(largest, counts(e));
    }
  }
  const int pdims = g.getNoPhysicalSpaceDim();
  // Sizing has to wait for the count above and precede the visits below, where at_point writes
  // into the array.
  redim(n, largest, components, store_points ? pdims : 0);
  if (!store_points)
    points_.detach();
  for (int e = 1; e <= n; ++e) {
    fe.refill(e, nullptr, true, true);
    // With one type the evaluation points set for element 1 are still in force, so only mixed
    // grids set them again.
    if (!one_type)
      fe.setLocalEvalPts(rules, true);
    // Restarts the point loop for this element; update4nextItgPt() must then run before at_point
    // so that the context stands at point i.
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      const int i = fe.getCurrentItgPt();
      at_point(fe, e, i);
      if (store_points) {
        const Ptv0ddouble& x = fe.getGlobalEvalPt();
        const int m = std::min(pdims, x.n);
        for (int d = 1; d <= m; ++d)
          (*points_)(e, i, d) = x(d);
      }
    }
  }
}

void FieldsFEatItgPt::gradient(const FieldFE& u, NumItgPoints type, int rel, Field* k,
                               double factor, double t, bool store_points) {
  FieldFE& f = const_cast<FieldFE&>(u); // evaluation only fills the field's element cache
  GridFE& g = f.grid();
  const int nsd = g.getNoPhysicalSpaceDim();
  Ptv0ddouble grad(nsd);
  sweep(g, nsd, type, rel, store_points, [&](FiniteElement& fe, int e, int i) {
    f.derivativeFEM(grad, fe, -99999);
    // A null k counts as 1.
    const double s = k ? k->valueFEM(fe, t) : 1.0;
    const int m = std::min(nsd, grad.n);
    for (int c = 1; c <= m; ++c)
      (*values_)(e, i, c) = s * grad(c);
  });
  // The constant factor is applied once to the whole array: with k = 2, a derivative of 3 and
  // factor = -1, 6 is stored first and becomes -6 here.
  if (factor != 1.0)
    values_->mult(factor);
}

void FieldsFEatItgPt::derivedQuantitiesAtItgPt(FEM& fem, GridFE& g, int components,
                                               NumItgPoints type, int rel, bool store_points) {
  // q is allocated once and passed to each call as the last one left it, so the simulator has to
  // set all its entries at every point.
  VecSimple_double q(std::max(components, 0));
  sweep(g, components, type, rel, store_points, [&](FiniteElement& fe, int e, int i) {
    fem.derivedQuantitiesAtItgPt(q, fe);
    const int m = std::min(components, q.size());
    for (int c = 1; c <= m; ++c)
      (*values_)(e, i, c) = q(c);
  });
}

Ptv0ddouble FieldsFEatItgPt::getItgPt(int e, int i) const {
  if (points_.ok()) {
    const int nsd = grid_.ok() ? grid_->getNoPhysicalSpaceDim() : point_dims;
    // Never asks for more coordinates than were stored per point.
    Ptv0ddouble x(std::min(nsd, point_dims));
    for (int d = 1; d <= x.n; ++d)
      x(d) = (*points_)(e, i, d);
    return x;
  }
  if (!fe_.ok()) {
    fatalerrorFP("FieldsFEatItgPt:: getItgPt",
                 "Object is not initialized.Call gradient or derivedQuantitiesAtItgPt first.");
    return Ptv0ddouble();
  }
  if (!rules_.ok()) {
    fatalerrorFP("FieldsFEatItgPt:: getItgPt", "This object is not correctly initialized.");
    return Ptv0ddouble();
  }
  // Without stored coordinates the context is moved to element e and straight to point i. Although
  // the method is const this changes shared state, so it must not be called while a loop over the
  // same context is running.
  FiniteElement& fe = *fe_;
  fe.refill(e, nullptr, true, true);
  fe.setLocalEvalPts(const_cast<ElmItgRules&>(*rules_), true);
  fe.initNumItg();
  fe.update4nextItgPt(i);
  return fe.getGlobalEvalPt();
}

namespace {
// Lets grid() return a reference even when no grid is bound: the error is reported and one static
// empty grid is handed out. hasGrid() tells the cases apart beforehand.
GridFE& noGrid() {
  errorFP("FieldsFEatItgPt:: grid",
          "The field is not initialized and the associated grid is therefore unknown.");
  static GridFE empty;
  return empty;
}
} // namespace

GridFE& FieldsFEatItgPt::grid() {
  return grid_.ok() ? grid_.getRef() : noGrid();
}

const GridFE& FieldsFEatItgPt::grid() const {
  return grid_.ok() ? grid_.getRef() : noGrid();
}

// Returns to the unfilled state, with the context released first as in the destructor. Point type
// and relative order are kept, and the next redim() reports a change because the value array is
// gone.
void FieldsFEatItgPt::detach() {
  fe_.detach();
  values_.detach();
  rules_.detach();
  grid_.detach();
  points_.detach();
  nel = max_points = ncomp = point_dims = 0;
  counts.redim(0);
}
