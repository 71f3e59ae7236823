/*
 * Drives several finite-element evaluation contexts in step, so that the components of a mixed
 * formulation are evaluated at the same points of the same element. redim() fills the handle
 * array, letting components of equal basis share a context, and findDistinct() lists each context
 * once, so the loop methods advance a shared one a single time. A pass runs through redim(),
 * setItgRuleManager(), refill(), setLocalEvalPts() and initNumItg() before the loop over the
 * points. Geometry and weights come from the manager's context, while N() and dN() go through
 * MxMapping when the element of component 1 asks for it.
 */
#include "fem/MxFiniteElement.h"

#include <algorithm>
#include <cstdint>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/FieldsFE.h"
#include "fem/MxMapping.h"

namespace {
// The static lives to the end of the program, so the matrix getters can hand out a reference to it
// when there is no manager.
const Mat_double& emptyMat() {
  static const Mat_double none;
  return none;
}
} // namespace

MxFiniteElement::MxFiniteElement() = default;

MxFiniteElement::MxFiniteElement(GridFE& grid, int n) {
  redim(grid, n);
}

MxFiniteElement::MxFiniteElement(const std::vector<const BasisFuncGrid*>& grids) {
  redim(grids);
}

MxFiniteElement::MxFiniteElement(FieldsFE& f) {
  redim(f);
}

MxFiniteElement::~MxFiniteElement() = default;

bool MxFiniteElement::redim(GridFE& grid, int n) {
  const bool changed = n != getNoComponents();
  if (changed)
    mfe.assign(static_cast<size_t>(std::max(n, 0)), Handle_FiniteElement());
  if (n > 0) {
    // A context can be kept only while the number of components is unchanged, because assign()
    // above empties the handles otherwise.
    const bool keep = mfe[0].ok() && mfe[0]->grid4basisFunc().isoparametric() &&
                      !mfe[0]->grid().notEqual(grid, 2, true);
    if (!keep)
      mfe[0].rebind(new FiniteElement(grid, true));
    for (int c = 2; c <= n; ++c)
      mfe[static_cast<size_t>(c - 1)] = mfe[0];
  }
  findDistinct();
  // The manager number belonged to the earlier set of components, so setItgRuleManager() has to be
  // called again before the point loop.
  manager = 0;
  return changed;
}

bool MxFiniteElement::redim(const std::vector<const BasisFuncGrid*>& grids) {
  const int m = static_cast<int>(grids.size());
  bool changed = m != getNoComponents();
  if (changed)
    mfe.assign(static_cast<size_t>(m), Handle_FiniteElement());
  bool unchanged = true;
  for (int i = 1; i <= m; ++i) {
    const BasisFuncGrid* g = grids[static_cast<size_t>(i - 1)];
    if (!g) {
      errorFP("MxFiniteElement::redim", "field %d has no basis-function grid", i);
      unchanged = false;
      mfe[static_cast<size_t>(i - 1)].detach();
      continue;
    }
    Handle_FiniteElement& h = mfe[static_cast<size_t>(i - 1)];
    // After the first slot that differs, the later ones are rebound too, even if their own basis
    // still fits. Going from bases (A, B) to (B, B), slot 1 gets a new context; slot 2 still
    // matches B but has to let go of its old context to share the one of slot 1.
    if (unchanged && h.ok() && !h->grid4basisFunc().notEqual(*g))
      continue;
    unchanged = false;
    h.detach();
    // A lower-numbered field of the same basis lends its context.
    for (int j = 1; j < i && !h.ok(); ++j) {
      const BasisFuncGrid* o = grids[static_cast<size_t>(j - 1)];
      if (o && !o->notEqual(*g))
        h = mfe[static_cast<size_t>(j - 1)];
    }
    if (!h.ok()) {
      h.rebind(new FiniteElement(*g));
      changed = true;
    }
  }
  if (!unchanged)
    findDistinct();
  return changed;
}

bool MxFiniteElement::redim(FieldsFE& f) {
  std::vector<const BasisFuncGrid*> grids(static_cast<size_t>(f.getNoFields()), nullptr);
  // A field that is missing or has no basis-function grid leaves a null entry, which redim(grids)
  // reports by its number and turns into an empty handle.
  for (int i = 1; i <= f.getNoFields(); ++i)
    if (f.getFieldBase(i) && f.component(i).getGridBase())
      grids[static_cast<size_t>(i - 1)] = &f.component(i).grid4basisFunc();
  return redim(grids);
}

// Compares the addresses of the contexts, not their bases, and passes over empty slots. With
// components 1 and 2 on context P and component 3 on Q the list becomes 1, 3; a loop over all
// three components would advance P twice per point.
void MxFiniteElement::findDistinct() {
  distinct.clear();
  for (int c = 1; c <= getNoComponents(); ++c) {
    const FiniteElement* p = mfe[static_cast<size_t>(c - 1)].getPtr();
    bool seen = p == nullptr;
    for (int k = 1; k < c && !seen; ++k)
      seen = mfe[static_cast<size_t>(k - 1)].getPtr() == p;
    if (!seen)
      distinct.push_back(c);
  }
}

// The contexts are loaded first because the mapping reads the side geometry of component 1's
// current element. That component's element definition also decides for the whole set whether N()
// and dN() are mapped.
void MxFiniteElement::refill(int e, FEM* fem) {
  for (int c : distinct)
    component(c).refill(e, fem, true, true);
  if (mfe.empty() || !mfe[0].ok("MxFiniteElement::refill")) {
    special_mapping = false;
    return;
  }
  special_mapping = component(1).getElmDef().useMxMapping();
  if (special_mapping) {
    // The constructor of MxMapping computes the normals and signs itself, so only a mapping that
    // exists already needs the call to refill().
    if (mapping.ok())
      mapping->refill();
    else
      mapping.rebind(new MxMapping(*this));
  }
}

void MxFiniteElement::setItgRuleManager(int c) {
  if (c < 1 || c > getNoComponents()) {
    fatalerrorFP("MxFiniteElement::setItgRuleManager",
                 "Illegal value of component argument (%d).\nMaximum no of components is %d.", c,
                 getNoComponents());
    // If the fatal report returns, the manager chosen before stays in force.
    return;
  }
  manager = c;
}

// The range is checked at each use, since redim(grids) keeps the manager number and the number of
// components may have shrunk below it.
FiniteElement* MxFiniteElement::managerQuiet() const {
  if (manager < 1 || manager > getNoComponents() || !mfe[static_cast<size_t>(manager - 1)].ok())
    return nullptr;
  return const_cast<FiniteElement*>(mfe[static_cast<size_t>(manager - 1)].getPtr());
}

template <class R, class F> R MxFiniteElement::fromManager(const char* op, R none, F&& get) const {
  const FiniteElement* m = managerFor(op);
  return m ? get(*m) : none;
}

FiniteElement* MxFiniteElement::managerFor(const char* op) const {
  FiniteElement* m = managerQuiet();
  if (!m)
    errorFP(aform("MxFiniteElement::%s", op).c_str(),
            "You must call setItgRuleManager to indicate the component in\nthis MxFiniteElement "
            "object that should dictate the numerical\nintegration rules.");
  return m;
}

// The manager's context is served first, with the flag true; then each distinct context, the
// manager's own included, gets the same rules with the flag false. refill4side() keeps the same
// order.
void MxFiniteElement::setLocalEvalPts(ElmItgRules& rules) {
  FiniteElement* m = managerFor("setLocalEvalPts");
  if (!m)
    return;
  m->setLocalEvalPts(rules, true);
  for (int c : distinct)
    component(c).setLocalEvalPts(rules, false);
}

void MxFiniteElement::refill4side(int side) {
  FiniteElement* m = managerFor("refill4side");
  if (!m)
    return;
  m->refill4side(side, true);
  for (int c : distinct)
    component(c).refill4side(side, false);
}

int MxFiniteElement::initNumItg() {
  FiniteElement* m = managerFor("initNumItg");
  if (!m)
    return 0;
  // -1 marks that no count has been seen yet, as 0 could be a real count. The contexts step
  // through the points together, so their counts have to agree; a difference is reported, and the
  // manager's count is returned all the same.
  int first = -1;
  for (int c : distinct) {
    const int n = component(c).initNumItg();
    if (first < 0)
      first = n;
    else if (n != first)
      errorFP("MxFiniteElement::initNumItg", "Bug!");
  }
  return m->getNoItgPts();
}

// Uses the quiet lookup, so a loop without a manager ends at once with no second report after the
// one from initNumItg(). All distinct contexts are asked, and the answer of the last one is
// returned.
bool MxFiniteElement::moreItgPoints() const {
  if (!managerQuiet())
    return false;
  bool more = false;
  for (int c : distinct)
    more = component(c).moreItgPoints();
  return more;
}

void MxFiniteElement::update4nextItgPt() {
  for (int c : distinct)
    component(c).update4nextItgPt();
}

void MxFiniteElement::update4nextItgPt(int i) {
  for (int c : distinct)
    component(c).update4nextItgPt(i);
}

// Needs no rule manager, which lets MxMapping::follow() place a mixed element on any local point
// outside an integration loop.
void MxFiniteElement::setLocalEvalPt(const Ptv0ddouble& xi) {
  for (int c : distinct)
    component(c).setLocalEvalPt(xi);
}

void MxFiniteElement::evalDerivatives(int order) {
  for (int c = 1; c <= getNoComponents(); ++c)
    if (mfe[static_cast<size_t>(c - 1)].ok())
      component(c).evalDerivatives(order);
}

void MxFiniteElement::errorMsg4detJlt0(bool on) {
  for (int c : distinct)
    component(c).errorMsg4detJlt0(on);
}

// The mapping may first have to refresh its normals and signs after a change of element, so its
// N() is not const and the const is cast away here. dN() does the same.
double MxFiniteElement::N(int c, int i) const {
  if (special_mapping && mapping.ok())
    return const_cast<MxMapping&>(*mapping).N(c, i);
  return component(c).N(i);
}

double MxFiniteElement::dN(int c, int i, int d) const {
  if (special_mapping && mapping.ok())
    return const_cast<MxMapping&>(*mapping).dN(c, i, d);
  return component(c).dN(i, d);
}

// --- the rule manager's quantities

int MxFiniteElement::getNoItgPts() const {
  return fromManager("getNoItgPts", 0, [&](const FiniteElement& m) { return m.getNoItgPts(); });
}

int MxFiniteElement::getCurrentItgPt() const {
  return fromManager("getCurrentItgPt", 0,
                     [&](const FiniteElement& m) { return m.getCurrentItgPt(); });
}

// Without a manager x comes back with length 0, so a caller must not index it unchecked.
void MxFiniteElement::getGlobalEvalPt(Ptv0ddouble& x) const {
  const FiniteElement* m = managerFor("getGlobalEvalPt");
  if (m) {
    m->getGlobalEvalPt(x);
  } else {
    x.redim(0);
  }
}

double MxFiniteElement::detJ() const {
  return fromManager("detJ", 0.0, [&](const FiniteElement& m) { return m.detJ(); });
}

double MxFiniteElement::detJxW() const {
  return fromManager("detJxW", 0.0, [&](const FiniteElement& m) { return m.detJxW(); });
}

double MxFiniteElement::detSideJxW() const {
  return fromManager("detSideJxW", 0.0, [&](const FiniteElement& m) { return m.detSideJxW(); });
}

bool MxFiniteElement::boSide(int side, int indicator) const {
  return fromManager("boSide", false,
                     [&](const FiniteElement& m) { return m.boSide(side, indicator); });
}

void MxFiniteElement::getNormalVectorOnSide(Ptv0ddouble& n) const {
  const FiniteElement* m = managerFor("getNormalVectorOnSide");
  if (m)
    m->getNormalVectorOnSide(n);
  else
    n.redim(0);
}

// The return type is spelled out as a reference for this and the next two getters: deduced from
// emptyMat() it would be a plain Mat_double, and the getter would return a reference to a
// temporary copy.
const Mat_double& MxFiniteElement::JacobiMatrix() const {
  return fromManager<const Mat_double&>(
      "JacobiMatrix", emptyMat(),
      [](const FiniteElement& m) -> const Mat_double& { return m.JacobiMatrix(); });
}

const Mat_double& MxFiniteElement::invJacobiMatrix() const {
  return fromManager<const Mat_double&>(
      "invJacobiMatrix", emptyMat(),
      [](const FiniteElement& m) -> const Mat_double& { return m.invJacobiMatrix(); });
}

const Mat_double& MxFiniteElement::geomtNodeCoor() const {
  return fromManager<const Mat_double&>(
      "geomtNodeCoor", emptyMat(),
      [](const FiniteElement& m) -> const Mat_double& { return m.geomtNodeCoor(); });
}

int MxFiniteElement::getNoSpaceDim() const {
  return fromManager("getNoSpaceDim", 0, [&](const FiniteElement& m) { return m.getNoSpaceDim(); });
}

int MxFiniteElement::getElmNo() const {
  return fromManager("getElmNo", 0, [&](const FiniteElement& m) { return m.getElmNo(); });
}

int MxFiniteElement::getNoSides() const {
  return fromManager("getNoSides", 0, [&](const FiniteElement& m) { return m.getNoSides(); });
}

int MxFiniteElement::getCurrentSide() const {
  return fromManager("getCurrentSide", 0,
                     [&](const FiniteElement& m) { return m.getCurrentSide(); });
}

// Equal addresses in the list show which components share a context; the contexts themselves are
// printed once each, under their lowest component number.
void MxFiniteElement::print(Os os, int level) {
  os << "\n\nOutput from MxFiniteElement::print\n"
     << "\nHere are the addresses of the pointers in the mfe array\n"
     << "(reflecting the objects that are shared)\n";
  for (const Handle_FiniteElement& h : mfe)
    os << aform("%ld ", static_cast<long>(reinterpret_cast<std::intptr_t>(h.getPtr()))).c_str();
  os << " (pointer addresses)\n";
  for (int c : distinct) {
    os << "\nFiniteElement component no. " << c << " is printed"
       << "\n\n";
    component(c).print(os, level);
  }
}
