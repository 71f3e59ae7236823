/*
 * Assembles linear systems element by element and gives default bodies to the operations a
 * simulator overrides. Control runs from a makeSystem form through a loop over the elements to an
 * element calculation, then to a loop over integration points that calls the integrands of the
 * simulator or of a separate integrand object. The forms share one element matrix and vector, one
 * element context and one clock, so two assemblies must not overlap on the same object. Within an
 * element the order is fixed: refill, integrate, enforce essential conditions, add to the global
 * target.
 */
#include "fem/FEM.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "fem/BasisFuncAtPt.h"
#include "fem/DegFreeFE.h"
#include "fem/LinEqAdmFE.h"
#include "la/Matrix.h"
#include "la/Vector.h"
#include "menu/MenuSystem/MenuSystem.h"

bool FEM::optimize = false;

bool FEM::readOptimizeOption() {
  if (!cl_argv)
    return false; // no command line: a library used without start-up
  // Starts from the current switch, and the switch is assigned only when the option was given, so
  // a run without the option keeps whatever value the program set earlier.
  bool value = optimize;
  const String help = aform("option %s", "--FEM::optimize");
  const bool given = global_menu.initFromCommandLineArg("--FEM::optimize", value, false,
                                                        help.c_str(), "S/true/false");
  if (given)
    optimize = value;
  return given;
}

namespace {
// A run without a process manager counts as the master, so serial programs still write their log
// and timings. The ok() test must come first, since it guards the dereference.
bool masterProcess() {
  return !proc_manager.ok() || proc_manager->master();
}
} // namespace

// The switch is class-wide but is read again for each object constructed: when the option is on
// the command line, it replaces a value assigned to FEM::optimize in between.
FEM::FEM() : itg_rules(GAUSS_POINTS, 0) {
  readOptimizeOption();
  if (masterProcess())
    appendToLog(
        aform("\nOptimizations in class FEM:  FEM::optimize=%s\n", optimize ? "true" : "false"));
}

FEM::~FEM() = default;

// The item names given here are the keys that scan looks up, so a name must be changed in both
// places.
void FEM::defineStatic(MenuSystem& menu, int level) {
  ElmItgRules::defineStatic(menu, level);
  menu.addItem(level, "smoothing average type", "average_tp", "averaging in smoothing procedures",
               "ARITHMETIC", "S/ARITHMETIC/HARMONIC/");
  menu.addItem(level, "basis for Moving LS smoothing", "basis_for_MLS",
               "basis functions in GlobalPolynSpace hierarchy", "MultiLinPolyn",
               validGlobalPolynSpaces().c_str());
}

void FEM::scan(MenuSystem& menu) {
  itg_rules.scan(menu);
  // Matches on part of the word: HARMONIC contains HARMON and selects the harmonic mean, while any
  // other answer falls back to arithmetic.
  average_tp = menu.get("smoothing average type").contains("HARMON") ? HARMONIC : ARITHMETIC;
  mls.setBasisType(menu.get("basis for Moving LS smoothing"));
}

// Lets go of what the assembly and gradient operations attached or filled. The assembly loops
// attach the element objects again on their next run, and the kept mass matrix is not touched
// here.
void FEM::detach() {
  finite_elm.detach();
  elm_matvec.detach();
  help_field.detach();
}

// Reports the stored cpu_time_makeSystem and measures nothing itself, so a caller must store the
// new interval first. The screen line depends on verbose, the log entry does not; extra goes to
// the screen alone.
void FEM::reportCPUtime(const char* what, int level, const char* extra) {
  if (!masterProcess() || !report_assemblies)
    return;
  if (verbose > level && !cpu_clock.fixedStart()) {
    s_o << "  " << what << ": CPU time= " << cpu_time_makeSystem;
    if (extra)
      s_o << " " << extra;
    s_o << "\n";
    s_o->flush();
  }
  // The log is opened for appending and closed again for this one entry, so no handle to it stays
  // open between reports.
  Os log(logfile_name, APPEND);
  log << "CPU " << what << ": " << cpu_time_makeSystem << " ";
  log->close();
}

// ------------------------------------------------------------------ assembly

void FEM::makeSystem(DegFreeFE& dof, LinEqAdmFE& lineq, bool compute_A, bool compute_RHS,
                     bool standard) {
  // Starts a new interval and drops the returned value; the second getInterval call, at the end,
  // then gives the time of this assembly alone.
  cpu_clock.getInterval();
  // The counters are cleared only when verbose is above 0, which is also the condition for the
  // screen line that shows them (level 0).
  if (verbose > 0) {
    BasisFuncAtPt::ncalls_initAtPoint = 0;
    BasisFuncAtPt::ncalls_calcJacobi = 0;
  }
  // The global system has to be prepared before the first element is added, and the element
  // objects must be attached to the degrees of freedom and the grid before their refill calls.
  lineq.initAssemble(dof, compute_A, compute_RHS);
  elm_matvec.attach(dof);
  GridFE& grid = dof.grid();
  finite_elm.attach(grid);
  const int n = grid.getNoElms();
  if (standard) {
    for (int e = 1; e <= n; ++e) {
      elm_matvec.refill(e);
      calcElmMatVec(e, elm_matvec, finite_elm);
      // Essential conditions are put into the element matrix and vector before these are added, so
      // the global system receives contributions that already respect them.
      elm_matvec.enforceEssBC();
      lineq.assemble(elm_matvec);
    }
  } else {
    warningFP("FEM::makeSystem", "FEM::makeSystem (standard version) 5th arg false:\nlittle "
                                 "effect now of this optimization");
    // The branch below sets the evaluation points for element 1 and keeps them for the rest, which
    // holds only if all elements have the same type.
    if (!grid.allElmsOfSameType())
      fatalerrorFP("FEM::makeSystem",
                   "optimize_if_1elmtp is true, but all elements are NOT of the same type.");
    for (int e = 1; e <= n; ++e) {
      elm_matvec.refill(e);
      // With three elements, setLocalEvalPts runs once here instead of three times. This branch
      // calls numItgOverElm directly, so a simulator's override of calcElmMatVec has no effect in
      // it.
      if (e == 1) {
        finite_elm.refill(1, this, true, true);
        finite_elm.setLocalEvalPts(itg_rules, true);
      } else {
        finite_elm.refill(e, nullptr, true, true);
      }
      numItgOverElm(elm_matvec, finite_elm);
      elm_matvec.enforceEssBC();
      lineq.assemble(elm_matvec);
    }
  }
  LinEqSystemPrec& sys = lineq.getLinEqSystem();
  // Constraints change the matrix and the right-hand side together, so both blocks must exist.
  // They are applied after the loop, when the global sums are complete.
  if (!sys.hasMatrix())
    errorFP("Handle(Matrix_double)::ok", "the linear system has no matrix block");
  else if (!sys.b().ok())
    errorFP("Handle(Vector_double)::ok", "the linear system has no right-hand side block");
  else
    grid.modify4constraints(dof, lineq.A(), lineq.b());
  cpu_time_makeSystem = cpu_clock.getInterval();
  // A grid without elements has no Jacobian computations per element.
  const int per_elm = n > 0 ? BasisFuncAtPt::ncalls_calcJacobi / n : 0;
  const String extra = aform("%d basis func evals (total), %d Jacobian calc (pr. elm.)",
                             BasisFuncAtPt::ncalls_initAtPoint, per_elm);
  reportCPUtime("FEM::makeSystem (standard)", 0, extra.c_str());
}

// Shared loop of the forms below. compute(e) must leave its result in elm_matvec; add(e) then
// moves it to the target after the essential conditions are enforced. Clearing the target
// beforehand and handling constraints afterwards are left to the caller.
template <class Compute, class Add>
void FEM::elementLoop(DegFreeFE& dof, Compute compute, Add add) {
  elm_matvec.attach(dof);
  finite_elm.attach(dof.grid());
  const int n = dof.grid().getNoElms();
  for (int e = 1; e <= n; ++e) {
    elm_matvec.refill(e);
    compute(e);
    elm_matvec.enforceEssBC();
    add(e);
  }
}

namespace {
// The calculator with or without an integrand object.
void calculate(ElmMatVecCalc& calc, IntegrandCalc* ic, int e, ElmMatVec& em, FiniteElement& fe,
               FEM& fem) {
  if (ic)
    calc.calcElmMatVec(e, em, fe, *ic, fem);
  else
    calc.calcElmMatVec(e, em, fe, fem);
}
} // namespace

void FEM::makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, LinEqAdmFE& lineq,
                     bool compute_A, bool compute_RHS) {
  cpu_clock.getInterval();
  lineq.initAssemble(dof, compute_A, compute_RHS);
  elementLoop(
      dof, [&](int e) { calculate(calc, ic, e, elm_matvec, finite_elm, *this); },
      [&](int) { lineq.assemble(elm_matvec); });
  LinEqSystemPrec& sys = lineq.getLinEqSystem();
  // Unlike the form that uses the simulator's integrands, this one skips the constraints without a
  // message when the matrix or the right-hand side is absent.
  if (sys.hasMatrix() && sys.b().ok())
    dof.grid().modify4constraints(dof, lineq.A(), lineq.b());
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (w/integrand functor)", 0);
}

void FEM::makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, Matrix_double& A) {
  cpu_clock.getInterval();
  // Assembly adds into A, so old entries must be cleared or they would remain in the sums. The
  // element vector is not used, and no grid constraints are applied, since there is no right-hand
  // side to change with the matrix.
  A.fill(0.0);
  elementLoop(
      dof, [&](int e) { calculate(calc, ic, e, elm_matvec, finite_elm, *this); },
      [&](int e) { A.assemble(elm_matvec.A, elm_matvec.loc2glob_e, elm_matvec.loc2glob_u, e); });
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (for matrix only, w/integrand functor)", 0);
}

// Same steps as the form above, but the element matrix comes from the simulator's virtual
// calcElmMatVec instead of a calculator object.
void FEM::makeSystem(DegFreeFE& dof, Matrix_double& A) {
  cpu_clock.getInterval();
  A.fill(0.0);
  elementLoop(
      dof, [&](int e) { calcElmMatVec(e, elm_matvec, finite_elm); },
      [&](int e) { A.assemble(elm_matvec.A, elm_matvec.loc2glob_e, elm_matvec.loc2glob_u, e); });
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (for matrix only)", 0);
}

void FEM::makeSystem(DegFreeFE& dof, Matrix_double& A, Vector_double& b) {
  cpu_clock.getInterval();
  A.fill(0.0);
  b.fill(0.0);
  elementLoop(
      dof, [&](int e) { calcElmMatVec(e, elm_matvec, finite_elm); },
      [&](int e) {
        A.assemble(elm_matvec.A, elm_matvec.loc2glob_e, elm_matvec.loc2glob_u, e);
        b.assemble(elm_matvec.b, elm_matvec.loc2glob_e, e);
      });
  // Both targets are at hand here, so the grid's constraints can be applied, once all elements
  // have been added.
  dof.grid().modify4constraints(dof, A, b);
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (for matrix and vector only)", 0);
}

// Fills b alone. The essential conditions are still enforced on the whole element system before
// its vector is added, while the element matrix is then left unused.
void FEM::makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, Vector_double& b) {
  cpu_clock.getInterval();
  b.fill(0.0);
  elementLoop(
      dof, [&](int e) { calculate(calc, ic, e, elm_matvec, finite_elm, *this); },
      [&](int e) { b.assemble(elm_matvec.b, elm_matvec.loc2glob_e, e); });
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (for rhs only)", 0);
}

void FEM::makeSystem(DegFreeFE& dof, Vector_double& b) {
  cpu_clock.getInterval();
  b.fill(0.0);
  elementLoop(
      dof, [&](int e) { calcElmMatVec(e, elm_matvec, finite_elm); },
      [&](int e) { b.assemble(elm_matvec.b, elm_matvec.loc2glob_e, e); });
  cpu_time_makeSystem = cpu_clock.getInterval();
  reportCPUtime("FEM::makeSystem (for vector only)", 0);
}

// The element must be loaded before the evaluation points are set, and both before the integration
// loop. A simulator that also needs side integrals can override this and call numItgOverSide after
// the volume part.
void FEM::calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe) {
  fe.refill(e, this, true, true);
  fe.setLocalEvalPts(itg_rules, true);
  numItgOverElm(elmat, fe);
}

// ------------------------------------------------------------------ integration loops

void FEM::numItgOverElm(ElmMatVec& elmat, FiniteElement& fe) {
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    integrands(elmat, fe);
  }
}

void FEM::numItgOverElm(ElmMatVec& elmat, FiniteElement& fe, IntegrandCalc& ic) {
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    ic.integrands(elmat, fe);
  }
}

// The side must be loaded before initNumItg, so that the loop runs over the side's points. The
// indicator boind is handed on unchanged, for the integrand to tell which condition applies.
void FEM::numItgOverSide(int side, int boind, ElmMatVec& elmat, FiniteElement& fe) {
  fe.refill4side(side, true);
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    integrands4side(side, boind, elmat, fe);
  }
}

void FEM::numItgOverSide(int side, int boind, ElmMatVec& elmat, FiniteElement& fe,
                         IntegrandCalc& ic) {
  fe.refill4side(side, true);
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    ic.integrands4side(side, boind, elmat, fe);
  }
}

// ------------------------------------------------------------------ what a simulator supplies

void FEM::integrands(ElmMatVec&, const FiniteElement&) {
  fatalerrorFP(
      "FEM:: integrands (ElmMatVec& elmat, const FiniteElement& fe)",
      "This function must by implemented in the derived didivution class.\nThe argument list of "
      "integrands has been changed in Quvera v2.7.4:\nNow the FiniteElement object must be "
      "const. If you have an integrands\nfunction in your didivutor, check if FiniteElement& fe "
      "is declared as\n\"const\". If not, insert a const and recompile.");
}

void FEM::integrands4side(int, int, ElmMatVec&, const FiniteElement&) {
  fatalerrorFP(
      "FEM::integrands4side",
      "This function must by implemented in the derived didivution class.\nThe argument list of "
      "integrands4side has been changed in Quvera v2.7.4:\nThe FiniteElement object must be "
      "const. If you have an integrands4side\nfunction in your didivutor, check if "
      "FiniteElement& fe is declared as\n\"const\". If not, insert a const and recompile.");
}

void FEM::derivedQuantitiesAtItgPt(VecSimple_double&, const FiniteElement&) {
  fatalerrorFP("derivedQuantitiesAtItgPt",
               "This routine is not implemented in subclass of FEM.\nPerhaps you use the "
               "derivedQuantitiesAtItgPt in class\nFieldsFEatItgPt? Your didivutor class must "
               "then implement\nthis function.");
}

// Reached from the makeFlux form without a coefficient argument, through kFunctorFEM. The number
// returned is a filler to complete the function and not a usable coefficient.
double FEM::k(const FiniteElement&, double) {
  fatalerrorFP("FEM::k", "makeFlux is called, and this function requires the\ndidivutor "
                         "(subclass of FEM) to implement a function\n\n virtual real k (const "
                         "FiniteElement& fe, real t = DUMMY);\n\nthat represents the coefficient "
                         "in the expression for the\nflux: -k*grad(u), where u is a finite "
                         "element field. Even if\nk is unity, the function must be implemented.");
  return -99999;
}

void FEM::integrand4smoothing(FiniteElement&, MatSimple_double&) {
  fatalerrorFP("FEM::integrand4smoothing", "This function must be impl. in user's class!");
}

double FEM::integrands4energyErrorNorm(const FiniteElement&) {
  fatalerrorFP("integrands4energyErrorNorm",
               "This routine is not implemented in subclass of FEM.\nPerhaps you use the energy "
               "norm computations in class\nErrorEstimator? Your didivutor class must then "
               "implement\nthis function.");
  return -99999;
}

void FEM::evalOwnRefInd(FieldPiWisConst&, double&) {
  fatalerrorFP("FEM::evalOwnRefInd", "The programmer must implement a local version of\nthis "
                                     "virtual function in the didivutor.");
}

void FEM::customizeElmDef(ElmDef&, const String&) {
  fatalerrorFP("FEM::customizeElmDef",
               "Must be implemented in the application class, derived from FEM.");
}

namespace {
// Passed as an argument to a "%s" format by the three functions below, not as the format itself.
const char* not_in_subclass = "This routine is not implemented in subclass of FEM.\n";
}

void FEM::fillEssBC() {
  fatalerrorFP("fillEssBC ()", "%s", not_in_subclass);
}

void FEM::mgFillEssBC(int) {
  fatalerrorFP("mgFillEssBC (SpaceId grid_level)", "%s", not_in_subclass);
}

void FEM::mgFillEssBC(LinEqVector&, int) {
  fatalerrorFP("mgFillEssBC (LinEqVector&, SpaceId grid_level)", "%s", not_in_subclass);
}

// ------------------------------------------------------------------ integrand objects

IntegrandCalc::~IntegrandCalc() = default;

void IntegrandCalc::integrands(ElmMatVec&, const FiniteElement&) {
  fatalerrorFP("IntegrandCalc::integrands", "Not impl. (or check if FiniteElement& fe is const");
}

// The revision changes only the function name shown in the message; the call is a fatal error in
// both cases.
void IntegrandCalc::integrandsV(Vec_double&, const FiniteElement&) {
  fatalerrorFP(laterRevision() ? "IntegrandCalc::integrandsV(Vec(real)&,const FiniteElement&)"
                               : "IntegrandCalc::integrands(Vec(real)&,const FiniteElement&)",
               "Not impl.");
}

void IntegrandCalc::integrandsG(const FiniteElement&) {
  fatalerrorFP("IntegrandCalc::integrandsG(const FiniteElement&)", "Not impl.");
}

void IntegrandCalc::integrands4sideG(int, int, const FiniteElement&) {
  fatalerrorFP("IntegrandCalc:: integrands4sideG", "not impl.");
}

void IntegrandCalc::integrands4side(int, int, ElmMatVec&, const FiniteElement&) {
  fatalerrorFP("IntegrandCalc:: integrands4side",
               laterRevision() ? "not impl." : "not impl. (or check if FiniteElement& fe is const");
}

ElmMatVecCalc::~ElmMatVecCalc() = default;

void ElmMatVecCalc::calcElmMatVec(int, ElmMatVec&, FiniteElement&, IntegrandCalc&, FEM&) {
  fatalerrorFP("ElmMatVecCalc::calcElmMatVec",
               "Not impl., see FEM::calcElmMatVec for basic structure");
}

void ElmMatVecCalc::calcElmMatVec(int, ElmMatVec&, FiniteElement&, FEM&) {
  fatalerrorFP("ElmMatVecCalc::calcElmMatVec",
               "Not impl., see FEM::calcElmMatVec for basic structure");
}

// The calculator creates its own rules and holds them by handle, so changes to the rules read from
// a simulator's menu do not reach it.
ElmMatVecCalcStd::ElmMatVecCalcStd(NumItgPoints type, int relative_order)
    : rules(new ElmItgRules(type, relative_order)) {}

ElmMatVecCalcStd::~ElmMatVecCalcStd() = default;

// Path with an integrand object: makeSystem calls calculate, which calls this, and
// fem.numItgOverElm then calls integrand.integrands at the points. From fem only that loop is
// used; the points come from this object's rules.
void ElmMatVecCalcStd::calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe,
                                     IntegrandCalc& integrand, FEM& fem) {
  fe.refill(e, nullptr, true, true);
  fe.setLocalEvalPts(*rules, true);
  fem.numItgOverElm(elmat, fe, integrand);
}
