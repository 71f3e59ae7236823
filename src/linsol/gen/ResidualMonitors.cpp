/*
 * Stopping tests for iterative solvers that measure a residual, absolute or relative to a base, by
 * a norm or by an inner product. init() connects a monitor to the solver's communication block,
 * picks the source of the residual and sets the base; satisfied() then evaluates the test during
 * the iteration, and performance() copies settings and last values into a statistics record. Some
 * monitors read what the solver publishes, as a ready number or as a vector, while the true
 * residual monitors have the system compute it. The flag connected carries a failed connection
 * from init() to the later calls.
 */
#include "linsol/gen/ResidualMonitors.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/gen/ConvMonitor_prm.h"

namespace {
// In these formulas %s first takes the scaling text and %c the symbol of the residual type. A
// change in the placeholders has to be matched in the aform() calls that use them.
const char* const absText = "%s \\parallel\\! %c^{k} \\!\\parallel \\leq \\varepsilon";
const char* const relRhsText = "%s \\parallel \\! %c^{k} \\!\\parallel/                  \n"
                               "\\parallel \\! %s \\!\\parallel  \\leq \\varepsilon";
const char* const relText = "%s \\parallel \\! %c^{k} \\!\\parallel/                  \n"
                            "\\parallel \\! %c^{0} \\!\\parallel  \\leq \\varepsilon";

const char* const noResidualData = "Can not connect to residual data, %s";
const char* const useAnotherMonitor = "use another convergence monitor (based on true residual?)";
const char* const useTrueResidual = "use convergence monitor based on true residual?";

// Turns the getScaling() form that fills a String into a value that can stand inside an aform()
// call.
String scaling(const ConvMonitor& m) {
  String s;
  m.getScaling(s);
  return s;
}

// The base is either the right-hand side, written with the preconditioner symbol of the type, or
// the start residual, where the same symbol appears twice: at step k above and at step 0 below.
String relDescription(const ConvMonitor& m, bool rel_to_rhs, Residual_type t) {
  const char c = getResSymbol(t);
  if (rel_to_rhs)
    return aform(relRhsText, scaling(m).c_str(), c, getPrecSymbol(t).c_str());
  return aform(relText, scaling(m).c_str(), c, c);
}

// The statistics of a residual monitor m of residual type t: the monitor's own, the type and,
// given rel_to_rhs, whether the base is the right-hand side; a monitor not ok is warned about.
void residualStatistics(ConvMonitor& m, ConvStatistics& st, const char* where, Residual_type t,
                        const bool* rel_to_rhs) {
  // The record is left as it was in this case, including residual_type_known.
  if (!m.ok()) {
    warningFP(where, "This object is not ok, no statistics available");
    return;
  }
  // The qualified name forces the base version. The derived performance() methods call this
  // function, so a call that could dispatch to them might never end.
  m.ConvMonitor::performance(st);
  st.residual_type_known = true;
  st.residual_type = t;
  // A null pointer means that the monitor has no such choice, and the field keeps its value.
  if (rel_to_rhs)
    st.rel_to_rhs = *rel_to_rhs;
}

void printResidualType(Os& os, Residual_type t, const bool* rel_to_rhs) {
  os << "  residual_tp     : " << getEnumValue(t) << "\n";
  if (rel_to_rhs)
    os << "  rel_to_rhs      : " << bool2text(*rel_to_rhs, 0) << "\n";
}
} // namespace

// Shared answer of the canConnect() methods: returns published unchanged and reports an error when
// it is false. The last argument chooses only the advice put into the message.
bool residualDataPublished(const ConvMonitor& m, bool published, bool anotherMonitor) {
  if (!published)
    errorFP(aform("%s::canConnect", m.getInfo()).c_str(), noResidualData,
            anotherMonitor ? useAnotherMonitor : useTrueResidual);
  return published;
}

// ------------------------------------------------------------------ CMAbsResidual

CMAbsResidual::CMAbsResidual(const ConvMonitor_prm& prm)
    : ConvMonitor(prm), residual_tp(prm.residual_tp) {}

CMAbsResidual::CMAbsResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
    : ConvMonitor(tol, norm, chunk), residual_tp(rt) {}

CMAbsResidual::~CMAbsResidual() = default;

// Looks for the residual in order of cost: a norm the solver already has, then a vector it
// publishes, and last a vector computed here from the original residual. The first three
// assignments drop what an earlier solve left behind.
void CMAbsResidual::connectResidual() {
  curr_is_internal = false;
  use_external_value = false;
  external_value = nullptr;
  // The ready number is asked for only when this monitor uses the l2 norm; other norms have to be
  // formed from a vector.
  if (norm_tp == l2)
    commBlk->grabResidualNorm(residual_tp, external_value, use_external_value);
  if (!use_external_value) {
    commBlk->grabResidualVector(residual_tp, curr_vec);
    if (!curr_vec.ok()) {
      // The original residual is the least this monitor needs, since the requested type can be
      // made from it by preconditioning.
      commBlk->grabResidualVector(ORIGINAL_RES, orig_res);
      if (!orig_res.ok())
        fatalerrorFP("CMAbsResidual::init", noResidualData, useAnotherMonitor);
      auto* v = new LinEqVector();
      curr_vec.rebind(v);
      // Tells satisfied() that nobody else updates this vector, so it must be computed again at
      // each evaluation.
      curr_is_internal = true;
      v->redim(*orig_res);
      // The flag limits the warning to once per monitor object, however many solves it takes part
      // in.
      if (warn_internal) {
        warn_internal = false;
        warningFP("CMAbsResidual::init",
                  "The requested residual vector (%s) is not available from\nthe iterative "
                  "solver. To accomodate your request, the present\nconvergence monitor (of type "
                  "%s) will compute this residual\ninternally. That is, the computational cost "
                  "is increased by one\npreconditioning step for each iteration.",
                  getEnumValue(residual_tp).c_str(), getInfo());
      }
      LinEqSystem* sys = commBlk->getSystem();
      // A left-preconditioned residual needs only the left part; any other type that gets here
      // takes the full preconditioner. satisfied() makes the same choice and must stay in step.
      if (residual_tp == LEFTPREC_RES)
        sys->applyLeftPrec(*orig_res, *v, NOT_TRANSPOSED);
      else
        sys->applyPrec(*orig_res, *v, NOT_TRANSPOSED);
    }
  }
  // A base of 1 makes the test absolute. Relative monitors replace it after this call.
  base_value = 1.0;
}

// Like connectResidual(), but it never computes a residual of its own: if neither number nor
// vector is published, it reports an error and clears connected. It leaves base_value alone, which
// CMRelResidualUB depends on.
bool CMAbsResidual::connectPublished(const char* where) {
  curr_is_internal = false;
  use_external_value = false;
  external_value = nullptr;
  if (norm_tp == l2)
    commBlk->grabResidualNorm(residual_tp, external_value, use_external_value);
  if (use_external_value)
    return true;
  commBlk->grabResidualVector(residual_tp, curr_vec);
  if (curr_vec.ok())
    return true;
  errorFP(where, noResidualData, useTrueResidual);
  connected = false;
  return false;
}

bool CMAbsResidual::canConnect(bool residualsPublished) const {
  return residualDataPublished(*this, residualsPublished, true);
}

void CMAbsResidual::init(Handle_LinEqCommBlk& blk) {
  // satisfied() takes a set orig_res as a sign that it can recompute, so the vector of an earlier
  // solve has to be released first.
  orig_res.detach();
  ConvMonitor::init(blk);
  if (connected)
    connectResidual();
}

// When the vector is the monitor's own, it is refreshed from the current original residual before
// the base class takes its norm. Without this step the test would keep seeing the residual from
// init().
bool CMAbsResidual::satisfied() {
  if (connected && curr_is_internal && orig_res.ok()) {
    LinEqSystem* sys = commBlk->getSystem();
    if (residual_tp == LEFTPREC_RES)
      sys->applyLeftPrec(*orig_res, *curr_vec, NOT_TRANSPOSED);
    else
      sys->applyPrec(*orig_res, *curr_vec, NOT_TRANSPOSED);
  }
  return ConvMonitor::satisfied();
}

void CMAbsResidual::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMAbsResidual::performance", residual_tp, nullptr);
}

String CMAbsResidual::description() const {
  return aform(absText, scaling(*this).c_str(), getResSymbol(residual_tp));
}

void CMAbsResidual::print(Os os) const {
  ConvMonitor::print(os);
  printResidualType(os, residual_tp, nullptr);
}

// ------------------------------------------------------------------ CMRelResidual

CMRelResidual::CMRelResidual(const ConvMonitor_prm& prm)
    : CMAbsResidual(prm), rel_to_rhs(prm.rel_to_rhs) {}

CMRelResidual::CMRelResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
    : CMAbsResidual(tol, rt, norm, chunk), rel_to_rhs(false) {}

// The base can be set only after CMAbsResidual::init(), which finds the source of the residual and
// sets the base to 1. Unless the right-hand side is chosen, the base is the residual's norm at
// this moment, before the iteration.
void CMRelResidual::init(Handle_LinEqCommBlk& blk) {
  CMAbsResidual::init(blk);
  if (!connected)
    return;
  if (rel_to_rhs) {
    base_value = rhsNorm(residual_tp);
  } else if (use_external_value) {
    // The number is copied, so the base stays fixed while the solver goes on updating its own
    // value.
    base_value = *external_value;
  } else {
    base_value = normOf(*curr_vec);
  }
  // With a base of 1e-15 and a tolerance of 1e-4 the residual would have to fall to about 1e-19,
  // hence the hint, given once per object.
  if (base_value < 1e-14 && warn_small_base) {
    warn_small_base = false;
    warningFP("CMRelResidual::init",
              "base_value=%g is very small, the CMRelResidual criterion is\ntherefore very "
              "strict. Perhaps it is better to switch to\ne.g. CMAbsResidual?",
              base_value);
  }
}

void CMRelResidual::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMRelResidual::performance", residual_tp, &rel_to_rhs);
}

String CMRelResidual::description() const {
  return relDescription(*this, rel_to_rhs, residual_tp);
}

// Starts from ConvMonitor::print() and not from CMAbsResidual::print(), which would write the
// residual type a second time.
void CMRelResidual::print(Os os) const {
  ConvMonitor::print(os);
  printResidualType(os, residual_tp, &rel_to_rhs);
}

// ------------------------------------------------------------------ CMRelResidualUB

CMRelResidualUB::CMRelResidualUB(const ConvMonitor_prm& prm) : CMAbsResidual(prm) {
  if (prm.rel_to_rhs)
    warningFP("CMRelResidualUB::CMRelResidualUB",
              "Parameter rel_to_rhs ignored, base is user defined");
  // The base comes from the user and must last through every solve; rel_to_rhs has no meaning here
  // and gives only a warning.
  user_defined_base = true;
  base_value = prm.user_base;
}

CMRelResidualUB::CMRelResidualUB(double tol, Residual_type rt, Norm_type norm, double ub, int chunk)
    : CMAbsResidual(tol, rt, norm, chunk) {
  user_defined_base = true;
  base_value = ub;
}

bool CMRelResidualUB::canConnect(bool residualsPublished) const {
  return residualDataPublished(*this, residualsPublished);
}

// Goes past CMAbsResidual::init() on purpose, as connectResidual() would set the base to 1 and
// lose the user's value.
void CMRelResidualUB::init(Handle_LinEqCommBlk& blk) {
  orig_res.detach();
  ConvMonitor::init(blk);
  if (connected)
    connectPublished("CMRelResidualUB::init");
}

void CMRelResidualUB::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMRelResidualUB::performance", residual_tp, nullptr);
}

String CMRelResidualUB::description() const {
  return aform("%s \\parallel \\! %c^{k} \\!\\parallel/          \n\\parallel \\! user\\_base "
               "\\!\\parallel  \\leq \\varepsilon",
               scaling(*this).c_str(), getResSymbol(residual_tp));
}

// ------------------------------------------------------------------ mixed monitors

CMAbsMixResidual::~CMAbsMixResidual() = default;

// Connects to the product of the original residual r and the residual of the chosen type. A ready
// product from the solver is enough by itself; otherwise both vectors are needed, and a missing
// one reports an error and clears connected.
void CMAbsMixResidual::connectMixed(const char* where) {
  curr_is_internal = false;
  use_external_value = false;
  external_value = nullptr;
  commBlk->grabInnerProd(residual_tp, external_value, use_external_value);
  if (!use_external_value) {
    commBlk->grabResidualVector(residual_tp, curr_vec);
    if (!curr_vec.ok()) {
      errorFP(where, noResidualData, useTrueResidual);
      connected = false;
    }
  }
  commBlk->grabResidualVector(ORIGINAL_RES, mix_res);
  // A missing r does no harm when the solver supplies the product, because mixedValue() then does
  // not touch mix_res.
  if (!mix_res.ok() && !use_external_value) {
    errorFP(where, "Can not connect to residual r! Use another convergence monitor (true "
                   "residual?)");
    connected = false;
  }
  base_value = 1.0;
}

double CMAbsMixResidual::mixedValue() {
  const double ip = use_external_value ? *external_value : mix_res->inner(*curr_vec);
  return getScaling() * std::sqrt(ip);
}

bool CMAbsMixResidual::canConnect(bool residualsPublished) const {
  return residualDataPublished(*this, residualsPublished);
}

void CMAbsMixResidual::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (connected)
    connectMixed("CMAbsMixResidual::init");
}

// Makes the comparison itself instead of using the base class, because the value comes from a
// product and not from the norm of curr_vec. The value is recorded before the test, so the last
// step is in the history too.
bool CMAbsMixResidual::satisfied() {
  if (!connected)
    return false;
  tst_value = mixedValue();
  record(tst_value);
  return tst_value <= conv_tolerance;
}

void CMAbsMixResidual::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMAbsMixResidual::performance", residual_tp, nullptr);
}

String CMAbsMixResidual::description() const {
  return aform("%s (r^{k},%c^{k}) \\leq \\varepsilon", scaling(*this).c_str(),
               getResSymbol(residual_tp));
}

CMRelMixResidual::CMRelMixResidual(const ConvMonitor_prm& prm) : CMAbsMixResidual(prm) {
  if (prm.rel_to_rhs)
    warningFP("CMRelMixResidual::CMRelMixResidual",
              "Parameter rel_to_rhs ignored, base is defined in solver");
  user_defined_base = true;
}

CMRelMixResidual::CMRelMixResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
    : CMAbsMixResidual(tol, rt, norm, chunk) {
  user_defined_base = true;
}

// Calls connectMixed() directly to report errors under its own name. The base must be cleared
// after that call, which sets it to 1.
void CMRelMixResidual::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (!connected)
    return;
  connectMixed("CMRelMixResidual::init");
  // The solver's inner product is not formed yet: the divisor is taken at the first evaluation
  // unless the solver sets one before.
  base_value = 0.0;
  // Kept apart from the zero base so that satisfied() looks for a base only once per solve.
  base_pending = true;
}

bool CMRelMixResidual::satisfied() {
  if (!connected)
    return false;
  const double v = mixedValue();
  if (base_pending) {
    base_pending = false;
    if (base_value == 0.0)
      base_value = v;
  }
  return evaluate(v);
}

void CMRelMixResidual::performance(ConvStatistics& st) {
  // The base is the starting product and never the right-hand side, so the report gets a fixed
  // false.
  const bool rel = false;
  residualStatistics(*this, st, "CMRelMixResidual::performance", residual_tp, &rel);
}

String CMRelMixResidual::description() const {
  const char c = getResSymbol(residual_tp);
  return aform("%s (r^{k},%c^{k})/(r^{0},%c^{0}) \\leq \\varepsilon", scaling(*this).c_str(), c, c);
}

void CMRelMixResidual::print(Os os) const {
  ConvMonitor::print(os);
  const bool rel = false;
  printResidualType(os, residual_tp, &rel);
}

// ------------------------------------------------------------------ CMRelResSolution

CMRelResSolution::~CMRelResSolution() = default;

void CMRelResSolution::init(Handle_LinEqCommBlk& blk) {
  CMAbsResidual::init(blk);
  if (!connected)
    return;
  // The handle refers to the system's own solution vector, so later evaluations see the current
  // iterate without connecting again.
  sol_vec.rebind(commBlk->getSystem()->x());
  if (!sol_vec.ok()) {
    errorFP("CMRelResSolution::init",
            "Can not connect to solution x! Have you really attached a solution vector?");
    connected = false;
  }
}

bool CMRelResSolution::satisfied() {
  if (!connected)
    return false;
  // The solution changes from step to step, so its norm is taken anew each time, and before the
  // base class uses it as the divisor.
  base_value = normOf(*sol_vec);
  return CMAbsResidual::satisfied();
}

String CMRelResSolution::description() const {
  return aform("%s \\parallel \\! %c^{k} \\!\\parallel/                \n\\parallel \\! x^{k} "
               "\\!\\parallel  \\leq \\varepsilon",
               scaling(*this).c_str(), getResSymbol(residual_tp));
}

// ------------------------------------------------------------------ true residual monitors

CMAbsTrueResidual::CMAbsTrueResidual(const ConvMonitor_prm& prm)
    : ConvMonitor(prm), residual_tp(prm.residual_tp) {}

CMAbsTrueResidual::CMAbsTrueResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
    : ConvMonitor(tol, norm, chunk), residual_tp(rt) {}

// A new vector is made unless the present one is the monitor's own; resizing a vector shared with
// the solver would change the solver's data.
void CMAbsTrueResidual::makeWork(LinEqSystem& sys) {
  // The monitor's own residual vector is kept from solve to solve while it fits.
  if (!curr_is_internal || !curr_vec.ok())
    curr_vec.rebind(new LinEqVector());
  curr_is_internal = true;
  curr_vec->redim(sys.x());
}

// Needs nothing published by the solver. Clearing the external value makes the base class take the
// norm of curr_vec, which satisfied() fills.
void CMAbsTrueResidual::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (!connected)
    return;
  makeWork(*commBlk->getSystem());
  use_external_value = false;
  external_value = nullptr;
  base_value = 1.0;
}

// The system computes the residual again at each evaluation, which costs extra work per step but
// does not rely on the solver's own updated residual.
bool CMAbsTrueResidual::satisfied() {
  if (!connected)
    return false;
  commBlk->getSystem()->residual(*curr_vec, residual_tp);
  return ConvMonitor::satisfied();
}

void CMAbsTrueResidual::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMAbsTrueResidual::performance", residual_tp, nullptr);
}

String CMAbsTrueResidual::description() const {
  return aform(absText, scaling(*this).c_str(), getResSymbol(residual_tp));
}

void CMAbsTrueResidual::print(Os os) const {
  ConvMonitor::print(os);
  printResidualType(os, residual_tp, nullptr);
}

CMRelTrueResidual::CMRelTrueResidual(const ConvMonitor_prm& prm)
    : CMAbsTrueResidual(prm), rel_to_rhs(prm.rel_to_rhs) {}

CMRelTrueResidual::CMRelTrueResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
    : CMAbsTrueResidual(tol, rt, norm, chunk), rel_to_rhs(false) {}

// Replaces the base of 1 set by the parent's init(). If the base is not the right-hand side, the
// residual of the start vector is computed here; curr_vec serves as work space and is overwritten
// at the first evaluation.
void CMRelTrueResidual::init(Handle_LinEqCommBlk& blk) {
  CMAbsTrueResidual::init(blk);
  if (!connected)
    return;
  if (rel_to_rhs) {
    base_value = rhsNorm(residual_tp);
  } else {
    commBlk->getSystem()->residual(*curr_vec, residual_tp);
    base_value = normOf(*curr_vec);
  }
}

void CMRelTrueResidual::performance(ConvStatistics& st) {
  residualStatistics(*this, st, "CMRelTrueResidual::performance", residual_tp, &rel_to_rhs);
}

String CMRelTrueResidual::description() const {
  return relDescription(*this, rel_to_rhs, residual_tp);
}

// Skips the parent's print() for the same reason as in CMRelResidual: the type line would appear
// twice.
void CMRelTrueResidual::print(Os os) const {
  ConvMonitor::print(os);
  printResidualType(os, residual_tp, &rel_to_rhs);
}
