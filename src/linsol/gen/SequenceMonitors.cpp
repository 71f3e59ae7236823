/*
 * Convergence tests that compare the current residual or iterate with the previous one, or the
 * iterate with a given reference solution. init must run before satisfied: it binds the vectors
 * through the solver's communication block and clears connected when the needed data is absent.
 * The relative variants set base_value, the divisor of the test, and leave the rest to their
 * parent class. In the sequence monitors that divisor is renewed at each evaluation, while the
 * reference monitor fixes it in init. CMAdaptCGprm reports that it is not implemented, and its
 * test does not pass.
 */
#include "linsol/gen/SequenceMonitors.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/ResidualMonitors.h"

// ------------------------------------------------------------------ sequence monitors

CMAbsSeqResidual::CMAbsSeqResidual(const ConvMonitor_prm& prm)
    : ConvMonSeq(prm), residual_tp(prm.residual_tp) {}

bool CMAbsSeqResidual::canConnect(bool residualsPublished) const {
  // The report is built from the virtual getInfo(), so a CMRelSeqResidual is reported under its
  // own name although it inherits this method.
  return residualDataPublished(*this, residualsPublished);
}

void CMAbsSeqResidual::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (!connected)
    return;
  Handle_LinEqVector published_prev;
  commBlk->grabResidualVector(residual_tp, curr_vec, published_prev);
  // Without a current residual there is nothing to take a difference of. Clearing connected keeps
  // the later guards, as in CMRelSeqResidual::satisfied, from reading the vectors.
  if (!curr_vec.ok()) {
    errorFP("CMAbsSeqResidual::init", "Can not connect to residual data, %s",
            "use convergence monitor based on true residual?");
    connected = false;
    return;
  }
  // curr_vec now refers to the vector obtained through the communication block, not to one of the
  // monitor's own.
  curr_is_internal = false;
  connectPrevious(published_prev);
}

void CMAbsSeqResidual::performance(ConvStatistics& st) {
  if (!ok()) {
    warningFP("CMAbsSeqResidual::performance", "This object is not ok, no statistics available");
    return;
  }
  ConvMonitor::performance(st);
  st.residual_type_known = true;
  st.residual_type = residual_tp;
}

String CMAbsSeqResidual::description() const {
  const char c = getResSymbol(residual_tp);
  return aform("\\parallel\\! %c^{k}-%c^{k-1} \\!\\parallel                 \n \\leq "
               "\\varepsilon",
               c, c);
}

void CMAbsSeqResidual::print(Os os) const {
  ConvMonSeq::print(os);
  os << "  residual_tp     : " << getEnumValue(residual_tp) << "\n";
}

bool CMRelSeqResidual::satisfied() {
  // The divisor follows the previous residual, so it is computed anew here, before the inherited
  // test uses it. A previous norm of 0.5 and a change of 0.05 give 0.1. While there is no previous
  // vector, base_value keeps its earlier value.
  if (connected && prev_vec.ok())
    base_value = normOf(*prev_vec);
  return ConvMonSeq::satisfied();
}

String CMRelSeqResidual::description() const {
  const char c = getResSymbol(residual_tp);
  return aform("\\parallel\\! %c^{k}-%c^{k-1} \\!\\parallel/                \n\\parallel\\! "
               "%c^{k-1} \\!\\parallel  \\leq \\varepsilon",
               c, c, c);
}

void CMAbsSeqSolution::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (!connected)
    return;
  // The iterate comes straight from the linear system, so this init needs no branch for
  // unpublished data as the residual version does.
  curr_vec.rebind(commBlk->getSystem()->x());
  curr_is_internal = false;
  Handle_LinEqVector published_prev;
  // When the solver keeps no previous iterate, the handle stays unset and is passed on that way,
  // so connectPrevious has to cope with both cases.
  if (commBlk->prev_x.ok())
    published_prev = commBlk->prev_x;
  connectPrevious(published_prev);
}

String CMAbsSeqSolution::description() const {
  return "\\parallel\\! x^{k}-x^{k-1} \\!\\parallel \\leq \\varepsilon";
}

bool CMRelSeqSolution::satisfied() {
  if (connected && prev_vec.ok())
    base_value = normOf(*prev_vec);
  return ConvMonSeq::satisfied();
}

String CMRelSeqSolution::description() const {
  return "\\parallel\\! x^{k}-x^{k-1} \\!\\parallel /          \n\\parallel\\! x^{k-1} "
         "\\!\\parallel \\leq \\varepsilon";
}

// ------------------------------------------------------------------ reference solution

CMAbsRefSolution::CMAbsRefSolution(const ConvMonitor_prm& prm) : ConvMonitor(prm) {
  // The reference is optional here; when the parameters carry none, attach has to supply it before
  // init.
  if (prm.ref_solution.ok())
    ref_sol = prm.ref_solution;
}

CMAbsRefSolution::~CMAbsRefSolution() = default;

void CMAbsRefSolution::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (!connected)
    return;
  curr_vec.rebind(commBlk->getSystem()->x());
  curr_is_internal = false;
  // This check comes before the work vector is sized, and CMRelRefSolution::init relies on it:
  // connected still being true means that ref_sol can be dereferenced.
  if (!ref_sol.ok()) {
    errorFP("CMAbsRefSolution::init", "Can not find reference solution, please call attach");
    connected = false;
    return;
  }
  // Takes its shape from the iterate, so curr_vec must be bound first.
  ref_diff.redim(*curr_vec);
  // A divisor of 1 makes the test absolute; CMRelRefSolution::init replaces it afterwards.
  base_value = 1.0;
}

bool CMAbsRefSolution::ok() const {
  return ConvMonitor::ok() && ref_sol.ok() && ref_diff.ok();
}

bool CMAbsRefSolution::satisfied() {
  if (!connected || !ref_sol.ok())
    return false;
  ref_diff.add(*curr_vec, '-', *ref_sol);
  const double n = normOf(ref_diff);
  // A zero distance over a zero base counts as converged instead of giving NaN. Otherwise the
  // quotient is tested: a distance of 0.02 over a base of 4 gives 0.005, which meets a tolerance
  // of 0.01.
  tst_value = (n == 0.0 && base_value == 0.0) ? 0.0 : n / base_value;
  // Recorded before the comparison, so values that fail the test enter the history too.
  record(tst_value);
  return tst_value <= conv_tolerance;
}

double CMAbsRefSolution::getStorage() const {
  if (!ok()) {
    warningFP("CMAbsRefSolution::getStorage", "CMAbsRefSolution object is not ok - returning 0");
    return 0.0;
  }
  // The reference vector is counted as well, even when it was handed in from outside.
  return ConvMonitor::getStorage() + ref_diff.getStorage() + ref_sol->getStorage();
}

String CMAbsRefSolution::description() const {
  return "\\parallel\\! x^{k}-x_{ref} \\!\\parallel \\leq \\varepsilon";
}

void CMRelRefSolution::init(Handle_LinEqCommBlk& blk) {
  CMAbsRefSolution::init(blk);
  // Must follow the parent's init, which sets base_value to 1 and would undo this.
  if (connected)
    base_value = normOf(*ref_sol);
}

String CMRelRefSolution::description() const {
  return "\\parallel\\! x^{k}-x_{ref} \\!\\parallel /          \n\\parallel\\! x_{ref} "
         "\\!\\parallel \\leq \\varepsilon";
}

// ------------------------------------------------------------------ CMAdaptCGprm

void CMAdaptCGprm::init(Handle_LinEqCommBlk& blk) {
  ConvMonitor::init(blk);
  if (blk.ok())
    blk->need_itprms = true;
  errorFP("CMAdaptCGprm::init", "not implemented");
}

bool CMAdaptCGprm::ok() const {
  // Each call reports an error, so getWork and getStorage, which ask ok() first, report as well;
  // both return 0 whatever the answer.
  errorFP("CMAdaptCGprm::ok", "not implemented");
  return ConvMonitor::ok();
}

bool CMAdaptCGprm::satisfied() {
  errorFP("CMAdaptCGprm::satisfied", "not implemented");
  // Since this is constant, a solve has to end through some other criterion.
  return false;
}

int CMAdaptCGprm::getWork() const {
  if (!ok()) {
    warningFP("CMAdaptCGprm::getWork", "CMAdaptCGprm object is not ok - returning 0");
    return 0;
  }
  return 0;
}

double CMAdaptCGprm::getStorage() const {
  if (!ok()) {
    warningFP("CMAdaptCGprm::getStorage", "CMAdaptCGprm object is not ok - returning 0");
    return 0.0;
  }
  return 0.0;
}

String CMAdaptCGprm::description() const {
  return "Adaptive error estimate based on CG parameters - not implemented";
}
