/*
 * Evaluates basis functions, their derivatives and the Jacobian for one element at a time, at
 * integration points or at a chosen local point. Attaching a grid resets the state, a refill loads
 * an element and fits the integration rule, and then initNumItg, moreItgPoints and
 * update4nextItgPt run the point loop. Each new point passes through initNewPoint, which sets the
 * basis pointer either to a table entry or to the single object for full evaluation. Loading an
 * element or choosing a side clears that pointer, so the value functions report an error until a
 * point has been set.
 */
#include "fem/FiniteElement.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
// Element types whose Jacobian is constant over the element: the linear triangle and tetrahedron.
constexpr int linearTriangle = 9;
constexpr int linearTetrahedron = 11;
} // namespace

FiniteElement::FiniteElement() = default;

FiniteElement::FiniteElement(const GridFE& grid, bool isoparametric_elements) {
  if (!isoparametric_elements)
    errorFP("FiniteElement::constructor",
            "The isoparametric_elements argument must be true!            \nThe argument is "
            "included to explicitly demonstrate that this            \nconstructor can only work "
            "with isoparametric elements.            \nUse the other constructor for "
            "non-isoparametric elements");
  attach(grid);
}

FiniteElement::FiniteElement(const BasisFuncGrid& bf) {
  attach(bf);
}

FiniteElement::~FiniteElement() = default;

// ------------------------------------------------------------------------------ attachment

void FiniteElement::attach(const GridFE& grid) {
  // The constness is cast away because a newly made BasisFuncGrid is linked to the grid. The next
  // FiniteElement attached to the same grid finds that link and uses the same object.
  GridFE& g = const_cast<GridFE&>(grid);
  if (!g.associated_bfg) {
    BasisFuncGrid* b = new BasisFuncGrid(g);
    bfnodes.rebind(b);
    g.associated_bfg = b;
    if (verbose > 1)
      s_o << "FiniteElement::attach(GridFE&) - a new BasisFuncGrid was made\n";
  } else {
    bfnodes.rebind(g.associated_bfg->cast2BasisFuncGrid());
  }
  // Must come after the rebind, since init reads the space dimension and the mesh properties
  // through bfnodes.
  init();
}

void FiniteElement::attach(const BasisFuncGrid& bf) {
  if (!bf.ok())
    errorFP("FiniteElement::constructor", "BasisFuncGrid object is not ok");
  bfnodes.rebind(bf);
  init();
}

void FiniteElement::detach() {
  bfnodes.detach();
  elmdefs.detach();
  attached_rules.detach();
  // The value functions test this pointer, so after a detach they report a missing point instead
  // of returning old values.
  basis = nullptr;
}

// Returns to the state with no element loaded. Element number 0 matches no grid element, so the
// next redim of a valid number does load. The old table is not freed here, but new_elm_type makes
// setLocalEvalPts rebuild it before an isoparametric element uses it.
void FiniteElement::init() {
  if (bfnodes.ok())
    nsd = bfnodes->getNoSpaceDim();
  attached_rules.detach();
  if (local_pt.n != nsd)
    local_pt.redim(nsd);
  if (global_pt.n != nsd)
    global_pt.redim(nsd);
  global_pt_valid = false;
  identical_elements = false;
  side = -1;
  no_itg_pts = 0;
  itg_pt = -1;
  basis = nullptr;
  errorMsg4detJlt0(true);
  new_elm_type = true;
  elmdefs.detach();
  table_elm_no = -1;
  elm_no = 0;
  // Comes last because it sets identical_elements anew from the grid and the command line.
  preprocess();
}

void FiniteElement::preprocess() {
  String answer;
  // Without a command line (no start-up: a library used on its own) the option is absent.
  const bool given =
      cl_argv && global_menu.initFromCommandLineArg("-bfeopt", answer, "OFF",
                                                    "optimization in FiniteElement", "S/ON/OFF");
  // Any answer but "OFF" asks for the shortcut, yet it takes effect only on a uniform mesh of a
  // single element type, where the Jacobian data tabulated for one element hold for the others.
  identical_elements = given && answer != "OFF" && bfnodes.ok() &&
                       bfnodes->grid().allElmsOfSameType() && bfnodes->grid().hasUniformMesh();
}

bool FiniteElement::ok() const {
  const char* where = "FiniteElement::ok";
  if (!bfnodes.ok()) {
    errorFP(where, "%s-handle is empty! You must create %s", "bfnodes", "bfnodes");
    return false;
  }
  bool good = true;
  if (!bfnodes->ok()) {
    errorFP(where, "%s is not ok", "bfnodes()");
    good = false;
  }
  // Also false, without a message, before an element has been loaded and a point set.
  if (!basis || side < 0)
    good = false;
  if (bfnodes->getNoPhysicalSpaceDim() != bfnodes->getNoSpaceDim()) {
    errorFP(where, "Grids embedded in a higher dimensional physical space is not\nyet "
                   "allowed.\nBasisFuncGrid::getNoPhysicalSpace() "
                   "!=BasisFuncGrid::getNoSpaceDim().");
    good = false;
  }
  return good;
}

// ------------------------------------------------------------------------- loading elements

bool FiniteElement::redim(int e, FEM* fem) {
  // Asking for the current element again changes nothing: coordinates, selected side and current
  // point all stay as they are.
  if (e == elm_no)
    return false;
  const GridFE& g = bfnodes->grid();
  if (e < 1 || e > g.getNoElms()) {
    // Loading it would read outside the grid: the current element stays.
    errorFP("FiniteElement::redim", "The element number %d has an illegal value!", e);
    return false;
  }
  elm_no = e;
  side = 0;
  bool changed = false;
  if (elmdefs.ok() && bfnodes->allElmsOfSameType()) {
    // On a grid of one type the definition is looked up for the first element only, and the table
    // built for that element can go on being used.
    new_elm_type = false;
  } else {
    changed = elmdefs.refill(bfnodes->getElmType(e), nsd);
    if (!elmdefs.ok()) {
      if (laterRevision())
        fatalerrorFP("FiniteElement:.refill(int)",
                     "internal error; if you apply a user-defined element ('%s'), its enum value "
                     "may not be compatible with those in ElmDef_prm",
                     bfnodes->getElmType(e).c_str());
      else
        fatalerrorFP("FiniteElement:.refill(int)", "internal error.");
      return changed;
    }
    // Element types with parameters of the application are completed by the simulator.
    if (fem && elmdefs->applicationDepPrms())
      fem->customizeElmDef(elmdefs.getRef(), bfnodes->getElmType(e));
    // Set even when the lookup reports no change, so on a grid of mixed types setLocalEvalPts
    // rebuilds the table for each newly loaded element.
    new_elm_type = true;
  }
  g.getElmCoor(elm_coor, e);
  print_count = 0;
  if (changed || new_elm_type) {
    basis_at_pt.evalDerivatives(deriv_order);
    basis_at_pt.redim(elmdefs);
  }
  // The last point's data belong to the previous element, so a point must be set again before
  // values are read.
  basis = nullptr;
  global_pt_valid = false;
  return changed;
}

bool FiniteElement::refill(int e, FEM* fem, bool geometry_only, bool refill_rules) {
  // geometry_only is true by default, so a plain refill(e, fem) stops after loading the element,
  // even with a rule attached.
  if (geometry_only || !attached_rules.ok())
    return redim(e, fem);
  const bool changed = redim(e, nullptr);
  setLocalEvalPts(attached_rules.getRef(), refill_rules);
  return changed;
}

bool FiniteElement::refill(int e, ElmItgRules& rules, bool refill_rules) {
  const bool changed = redim(e, nullptr);
  setLocalEvalPts(rules, refill_rules);
  return changed;
}

// Fits the rule to the element type, keeps a handle to it and makes sure the table matches both.
// The result tells whether the rule changed, not whether the table was rebuilt.
bool FiniteElement::setLocalEvalPts(ElmItgRules& rules, bool refill_rules) {
  bool changed;
  if (refill_rules) {
    if (!elmdefs.ok()) {
      elmdefs.getRef(); // the handle's report
      return false;
    }
    changed = rules.refill(elmdefs.getRef());
  } else {
    // The rule is taken as it stands. The comparison has to precede the rebind below, after which
    // it would compare the rule with itself.
    changed = !attached_rules.ok() || !(attached_rules.getRef() == rules);
  }
  attached_rules.rebind(rules);
  // Other types get no table, because initNewPoint evaluates them in full at each point.
  if (!elmdefs.ok() || !elmdefs->isoparametric())
    return changed;
  const int np = rules.getNoPoints();
  // The point count is compared as well: going from 4 to 9 points forces a new table even if the
  // rule reported no change.
  bool remake = changed || table_length != np;
  if (!basis_at_itg_points || table_length == 0 || remake || new_elm_type) {
    no_itg_pts = np;
    // Fresh entries: the linear simplices share Jacobian data between entries, which must not
    // carry over to another element type or rule.
    basis_at_itg_points.reset(np > 0 ? new BasisFuncAtPt[static_cast<size_t>(np)] : nullptr);
    table_length = np;
    Ptv0ddouble xi;
    for (int i = 1; i <= np; ++i) {
      BasisFuncAtPt& b = basis_at_itg_points[static_cast<size_t>(i - 1)];
      // New entries know nothing of the current settings, so the error reporting and the
      // derivative order are handed to each one before it is evaluated.
      b.reportDegenerate(check_detJ);
      b.evalDerivatives(deriv_order);
      b.redim(elmdefs);
      rules.point(xi, i);
      b.initAtPoint(xi, elmdefs, elm_coor, 0);
    }
    // A value of 0 or more tells initNewPoint that the entries have been evaluated once, which
    // updating only their Jacobian relies on.
    table_elm_no = elm_no;
    new_elm_type = false;
  }
  return changed;
}

// ------------------------------------------------------------------ elements without a grid

void FiniteElement::manualInit(int nsd_) {
  // Detaching first matters: with a grid still attached, init would replace nsd_ by the dimension
  // of that grid.
  bfnodes.detach();
  nsd = nsd_;
  init();
}

bool FiniteElement::redim(const Mat_double& coor, const String& elmtype, FEM* fem) {
  elm_no = 0;
  side = 0;
  const bool changed = elmdefs.refill(elmtype, nsd);
  if (!elmdefs.ok()) {
    fatalerrorFP("FiniteElement:.refill(int)", "internal error.");
    return changed;
  }
  if (fem && elmdefs->applicationDepPrms())
    fem->customizeElmDef(elmdefs.getRef(), elmtype);
  elm_coor = coor;
  // Here new_elm_type is raised only by a real change of type, so consecutive elements of the same
  // type share one table and differ only in the Jacobian data.
  if (changed) {
    new_elm_type = true;
    basis_at_pt.evalDerivatives(deriv_order);
    basis_at_pt.redim(elmdefs);
  }
  basis = nullptr;
  global_pt_valid = false;
  print_count = 0;
  return changed;
}

bool FiniteElement::refill(const Mat_double& coor, const String& elmtype, FEM* fem, bool new_type,
                           bool refill_rules) {
  if (new_type || !attached_rules.ok())
    return redim(coor, elmtype, fem);
  const bool changed = redim(coor, elmtype, nullptr);
  setLocalEvalPts(attached_rules.getRef(), refill_rules);
  return changed;
}

bool FiniteElement::refill(const Mat_double& coor, const String& elmtype, ElmItgRules& rules,
                           bool refill_rules) {
  const bool changed = redim(coor, elmtype, nullptr);
  setLocalEvalPts(rules, refill_rules);
  return changed;
}

// Turns the loaded element to side s, for use after a refill that attached a rule. The table is
// left alone, since points on a side are evaluated in full.
void FiniteElement::refill4side(int s, bool refill_rules) {
  if (!attached_rules.ok()) {
    warningFP("FiniteElement::refill",
              "refill(int,ElmItgRules&,int) should be called before prior to\nrefill4side. "
              "Element number might not be proper.");
    return; // nothing to integrate over
  }
  side = s;
  basis = nullptr;
  // Side 0 selects the interior again but leaves the rule as it is; only a positive s refits it.
  if (s > 0 && refill_rules) {
    if (!elmdefs.ok()) {
      elmdefs.getRef(); // the handle's report
      return;
    }
    attached_rules->refill(elmdefs.getRef(), s);
  }
}

// --------------------------------------------------------------------------- the point loop

bool FiniteElement::noRule(const char* where, const char* text) const {
  errorFP(where, "%s", text);
  return false;
}

int FiniteElement::initNumItg() {
  if (!attached_rules.ok()) {
    noRule("FiniteElement::initNumItg",
           "No ElmItgRules object, call FiniteElement::refill(int,ElmItgRules&)");
    return 0;
  }
  // Stands before the first point, as update4nextItgPt increments before use. With 3 points,
  // moreItgPoints is true at 0, 1 and 2 and false at 3, so the loop visits points 1 to 3.
  itg_pt = 0;
  no_itg_pts = attached_rules->getNoPoints();
  return no_itg_pts;
}

void FiniteElement::update4nextItgPt() {
  ++itg_pt;
  if (itg_pt > no_itg_pts || !attached_rules.ok()) {
    fatalerrorFP("FiniteElement::update4nextItgPt()",
                 "No more integration points in this element. Put this\nfunction inside a "
                 "while(fe.moreItgPoints()) construct\nto avoid this error message.");
    return;
  }
  // The local point must be set first, because initNewPoint evaluates at local_pt whenever it
  // cannot use the table.
  attached_rules->point(local_pt, itg_pt);
  initNewPoint(true);
  // The pointer is tested because initNewPoint leaves it null when the table does not cover the
  // point.
  if (check_detJ && basis && basis->detJ() <= 0)
    reportDetJ();
}

void FiniteElement::update4nextItgPt(int i) {
  if (i > no_itg_pts)
    errorFP("FiniteElement::ipdate4nextItgPt", "pt_no=%d is too large", i);
  // One less than wanted, since the call below increments it. With 4 points, i = 5 is reported
  // above, then becomes 5 again and ends in the fatal error.
  itg_pt = i - 1;
  update4nextItgPt();
}

void FiniteElement::errorMsg4detJlt0(bool on) {
  // Returning early is sound only while the point objects hold the same setting, which is why
  // setLocalEvalPts passes check_detJ to new entries.
  if (on == check_detJ)
    return;
  check_detJ = on;
  basis_at_pt.reportDegenerate(on);
  for (int i = 0; basis_at_itg_points && i < table_length; ++i)
    basis_at_itg_points[static_cast<size_t>(i)].reportDegenerate(on);
}

void FiniteElement::reportDetJ() {
  errorFP("FiniteElement::update4nextItgPt",
          "det J <= 0, hit <CR> to see the coordinates!\nThereafter you should plot the grid and "
          "study the\noutput from GridFE::print. There is probably something!\nwrong in the mesh "
          "generation.");
  s_o << "Since det J <= 0, we print the (wrong?) coordinates\n";
  elm_coor.print(s_o, nullptr, 3);
  s_o << "\nIf these coordinates are ok, the dN-functions may be wrong,"
      << (laterRevision() ? "\ncheck the element definition in the ElmDef hierarchy!\n"
                          : "\ncheck the element definition in the ElmDef hierarcy!\n");
  // Level 3 is needed to include the Jacobi matrix, its inverse and the determinant in the output.
  print(s_o, 3);
  s_o->flush();
}

// Points count from 1. Unless the elements are identical, an entry gets the Jacobian data of a
// newly loaded element only when the loop reaches its point, so for later points it may still hold
// those of an earlier element. Without a table the result does not depend on i.
const BasisFuncAtPt& FiniteElement::getDataAtNumItgPt(int i) const {
  if (basis_at_itg_points && table_length > 0)
    return basis_at_itg_points[static_cast<size_t>(i - 1)];
  return basis_at_pt;
}

void FiniteElement::initNewPoint(bool from_loop) {
  global_pt_valid = false;
  // Element types of their own basis nodes are evaluated in full at every point.
  if (from_loop && side == 0 && elmdefs->isoparametric()) {
    // The table can be missing or too short if the rule gained points after it was built; the
    // pointer is then cleared so that no wrong entry is read.
    if (!basis_at_itg_points || table_length == 0 || itg_pt > table_length) {
      errorFP("FiniteElement:: initNewPoint", identical_elements
                                                  ? "basis_at_itg_points vector not computed!"
                                                  : "basis_at_itg_points vector is not allocated!");
      basis = nullptr;
      return;
    }
    BasisFuncAtPt& entry = basis_at_itg_points[static_cast<size_t>(itg_pt - 1)];
    // For identical elements the entry is used just as tabulated, with the Jacobian data of the
    // element the table was built for.
    if (!identical_elements) {
      const int type = elmdefs->getElementType();
      // The Jacobian of these types is computed at point 1 and copied to the others, so with 4
      // points it is computed once and copied three times. Point 1 must therefore be visited first
      // in every element; jumping straight to a later point copies whatever entry 1 holds.
      if (itg_pt > 1 && (type == linearTriangle || type == linearTetrahedron)) {
        entry.copyJacobiEtc(basis_at_itg_points[0]);
      } else {
        if (table_elm_no < 0) {
          fatalerrorFP("FiniteElement::initNewPoint",
                       "internal error: basis func table not initialized!");
          return;
        }
        // Only the data that depend on the node coordinates are renewed; the basis values at the
        // point are the same for each element of the type.
        entry.updateJacobi(elm_coor);
      }
    }
    basis = &entry;
    return;
  }
  // Used for sides, freely chosen points and types that are not isoparametric. It writes to the
  // separate object, so the table entries stay intact.
  basis_at_pt.initAtPoint(local_pt, elmdefs, elm_coor, side);
  basis = &basis_at_pt;
}

// ---------------------------------------------------------------------- arbitrary points

void FiniteElement::setLocalEvalPt(const Ptv0ddouble& xi) {
  // The point loop's counter is not moved, so detJxW afterwards still takes the weight of the last
  // integration point.
  local_pt = xi;
  if (side > 0)
    warningFP("FiniteElement::setLocalEvalPt", "refill for side itg, probably incorrect...");
  if (!elmdefs.ok()) {
    // Called only for its error message; without an element definition there is nothing to
    // evaluate.
    basisOk("setLocalEvalPt");
    return;
  }
  initNewPoint(false);
}

const Ptv0ddouble& FiniteElement::getGlobalEvalPt() const {
  if (!basis) {
    errorFP("FiniteElement:: getGlobalEvalPt", "Internal error, basis is NULL");
    return global_pt;
  }
  // The mapping is done on the first request at each point and then kept, so loops that never ask
  // for global coordinates do not pay for it. Whatever changes local_pt or elm_coor must clear the
  // flag, as initNewPoint and redim do.
  if (!global_pt_valid) {
    elmdefs->mapping(global_pt, local_pt, elm_coor);
    global_pt_valid = true;
  }
  return global_pt;
}

// ------------------------------------------------------------------------ values and checks

bool FiniteElement::basisOk(const char* caller) const {
  if (basis)
    return true;
  const String where = aform("FiniteElement::%s", caller);
  errorFP(where.c_str(), "Basis function information is not evaluated at a point.\nCall either "
                         "update4nextItgPt (if inside an integration loop)\nor setLocalEvalPt.");
  return false;
}

double FiniteElement::noPointValue(const char* caller) const {
  basisOk(caller);
  return 0;
}

const Vec_double& FiniteElement::noPointVec(const char* caller) const {
  basisOk(caller);
  // Static, so that the returned reference stays valid after the call.
  static const Vec_double none;
  return none;
}

const Mat_double& FiniteElement::noPointMat(const char* caller) const {
  basisOk(caller);
  static const Mat_double none;
  return none;
}

// Returns -1, unlike the 0 of noPointValue, when a weighted determinant is asked for outside the
// point loop.
double FiniteElement::noLoopPoint(const char* where) const {
  errorFP(where, "no init, call update4nextItgPt");
  return -1;
}

void FiniteElement::getNormalVectorOnSide(Ptv0ddouble& n) const {
  if (side == 0)
    errorFP("FiniteElement::getNormalVectorOnSide",
            "call refill + refill4side, and setLocalEvalPt or update4nextItgPt");
  if (basisOk("getNormalVectorOnSide"))
    basis->getNormalVectorOnSide(n);
}

bool FiniteElement::boSide(int s, int ind) const {
  return bfnodes->grid().boSide(elm_no, s, ind, getElmDef());
}

void FiniteElement::evalDerivatives(int order) {
  // Remembered so that tables built later get the same order; the existing point objects are told
  // directly.
  deriv_order = order;
  if (basis)
    basis->evalDerivatives(order);
  basis_at_pt.evalDerivatives(order);
  for (int i = 0; i < table_length; ++i)
    basis_at_itg_points[static_cast<size_t>(i)].evalDerivatives(order);
}

void FiniteElement::optimize(bool on) {
  // The shortcut can be switched off but not back on: once false, it stays so until init runs
  // preprocess again.
  if (identical_elements) {
    identical_elements = on;
    return;
  }
  if (on)
    warningFP("FiniteElement::optimize",
              "This grid has not identical elements (as determined by\nFiniteElement::preprocess) "
              "and optimize(ON) is ignored.");
}

int FiniteElement::loc2glob(int) const {
  fatalerrorFP("FiniteElement::loc2glob(int)",
               "This function is not used anymore. If you need FiniteElement::loc2glob(i)\nfor a "
               "FieldFE f, you should first call f.localValues(v,e) and then use\nthe v(i) entry "
               "directly (this corresponds to the old\nf.valueNode(fe.loc2glob(i)).\n"
               "Alternatively, you can call f.valueNode(f.grid4basisFunc().loc2glob(e,i)");
  return 0;
}

void FiniteElement::print(Os os, int level) {
  if (!basis) {
    errorFP("FiniteElement::print",
            "The object is not properly initialized.\nYou have perhaps called refill, but in "
            "order to print basis\nfunctions etc. they must be evaluated at a specified "
            "point.\nCall either setLocalEvalPt to specify a point, or use the\ninitNumItg, "
            "update4nextItgPt etc. functions for setting the\nlocal point equal to some "
            "integration point as specified by\nan ElmItgRules object.");
    return;
  }
  os << "\n\n***FiniteElement, element=" << aform("%d", elm_no) << "  of type " << elmdefs.getName()
     << "\n";
  // The element definition and the rule are printed only the first time after an element is
  // loaded, as loading resets the counter.
  if (print_count == 0) {
    elmdefs->print(os);
    if (attached_rules.ok())
      attached_rules->print(os);
  }
  ++print_count;
  os << "Current local point: ";
  local_pt.print(os);
  os << "\n";
  if (level > 1) {
    basis->N().print(os, "N(i)-array (basis functions)", 3);
    if (deriv_order >= 1)
      basis->dN().print(os, "dN(i)/dx(j)-array (gradients of basis functions)", 3);
  }
  // The local gradients and the Jacobian are shown for interior points only; on a side the block
  // further down gives the side's determinant and normal, whatever the level.
  if (level > 2 && side == 0 && deriv_order >= 1) {
    basis->dNloc().print(os, "N(i)-gradients wrt local coordinates", 3);
    elm_coor.print(os, "element coordinates", 3);
    basis->J().print(os, "Jacobi matrix (at current integration point)", 3);
    basis->Jinv().print(os, "Inverse jacobi matrix", 3);
    os << "|J| = " << aform("%g", basis->detJ()) << "\nCorresponding global point: ";
    getGlobalEvalPt().print(os);
    os << "\n";
    // Before the loop has reached a point, itg_pt is 0 or -1 and there is no weight to look up.
    if (attached_rules.ok() && itg_pt > 0)
      os << " integration weight = " << aform("%g", attached_rules->weight(itg_pt)) << "\n";
  }
  if (side > 0) {
    Ptv0ddouble n;
    basis->getNormalVectorOnSide(n);
    os << "\nSide " << aform("%d", side)
       << ": ds (\"detSideJ\") = " << aform("%g", basis->detSideJ()) << ", normal = ";
    n.print(os);
    if (attached_rules.ok() && itg_pt > 0)
      os << "  itg-weight = " << aform("%g", attached_rules->weight(itg_pt));
    os << "\n";
  }
  os << "----------------------------------------------------------------\n\n";
  os->flush();
}

double FiniteElement::massVec(bool lumped, FieldFE& f, int i, double value) const {
  if (!lumped)
    return value;
  // In the lumped case the value of f at the node of local function i replaces the interpolated
  // value. This goes with massMat, which then gives the identity, so each equation involves its
  // own node only.
  return f.values()(f.grid4basisFunc().loc2glob(elm_no, i));
}
