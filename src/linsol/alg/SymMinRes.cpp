#include "linsol/alg/SymMinRes.h"

#include <cmath>
#include <utility>

#include "bt/Errors.h"
#include "linsol/alg/KrylovBreakdown.h"
#include "linsol/gen/ConvMonitor_prm.h"

SymMinRes::SymMinRes() {
  solverPrm->solver_classname = "SymMinRes";
}

SymMinRes::SymMinRes(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {}

SymMinRes::~SymMinRes() = default;

void SymMinRes::redim(LinEqSystem& sys) {
  mixInner = 0.0;
  KrylovItSolver::redim(sys);
  prepare(LEFTPREC_RES);
  for (Handle_LinEqVector* h : {&caDirPrev, &dirPrev, &aDirPrev, &caDirCur, &dirCur, &aDirCur}) {
    h->rebind(new LinEqVector());
    (*h)->redim(sys.x());
    **h = 0.0;
  }
  aqvec.redim(sys.x());
  aqvec = 0.0;
}

bool SymMinRes::ok() const {
  return KrylovItSolver::ok() && aqvec.ok() && caDirPrev.ok() && dirPrev.ok() && aDirPrev.ok() &&
         caDirCur.ok() && dirCur.ok() && aDirCur.ok();
}

void SymMinRes::initDefaultCriterion() {
  if (!firstInit)
    return;
  Handle_ConvMonitor_prm p(ConvMonitor_prm::construct());
  p->monitor_tp = "CMRelMixResidual";
  p->residual_tp = LEFTPREC_RES;
  p->monitor = true;
  p->runtime_plot = false;
  p->append = false;
  attach(*p->create());
}

void SymMinRes::initCommBlk() {
  KrylovItSolver::initCommBlk();
  if (!commBlk.ok())
    return;
  LinEqCommBlk& b = *commBlk;
  b.rs_inner = b.rz_inner = &mixInner;
  b.has_rs_inner = b.has_rz_inner = true;
  if (msys->precMode() == NO_PREC) {
    b.rr_inner = &mixInner;
    b.has_rr_inner = true;
  }
}

void SymMinRes::normMixResidual() {
  if (updateFreq > 0 && niterations % updateFreq == 0) {
    msys->residual(*r, ORIGINAL_RES);
    mixInner = inner(*r, *s);
  } else {
    mixInner -= alpha * alpha;
  }
  mixInner = std::abs(mixInner);
}

bool SymMinRes::solve(LinEqSystem& sys) {
  redim(sys);
  init(LEFT_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  updateFreq = solverPrm->update_frequency >= 1 ? solverPrm->update_frequency : 25;
  mixInner = inner(*r, *s);
  if (convMonitors.ok()) {
    ConvMonitorList& list = *convMonitors;
    for (int i = 1; i <= list.getNoEntries(); ++i) {
      ConvMonitor& m = list(i);
      if (String(m.getInfo()) == "CMRelMixResidual")
        m.setBaseValue(std::sqrt(mixInner));
      if (m.hasResidualType() && m.getResidualType() == ORIGINAL_RES && S.precMode() != NO_PREC) {
        updateFreq = 1;
        if (!extraProductWarned)
          warningFP("SymMinRes::solve",
                    "Convergence monitor %d request  ORIGINAL_RES of the preconditioned system,\n"
                    "this implies an extra matrix/vector product for each iteration !",
                    i);
        extraProductWarned = true;
      }
    }
  }
  *dirCur = *s;
  S.matvec(*dirCur, *aDirCur, NOT_TRANSPOSED, false);
  double removed2 = 0.0; // the squared parts the last orthogonalization took from A C_L A p
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    S.applyLeftPrec(*aDirCur, *caDirCur);
    const double g2 = inner(*aDirCur, *caDirCur);
    // No new direction: the space is exhausted (only rounding is left) or C_L is not definite.
    // After the first step g2 is compared with what the orthogonalization removed (the whole
    // of A C_L A p has the C_L norm squared removed2 + g2), so the test does not depend on the
    // scale of b.
    if (!qv::krylov::divisor(g2) || (niterations > 0 && !(g2 > 1e-28 * removed2))) {
      endOnBreakdown(s->norm(l2) == 0.0);
      break;
    }
    ++niterations;
    gamma = std::sqrt(g2);
    invGamma = 1.0 / gamma;
    std::swap(dirPrev, dirCur);
    std::swap(aDirPrev, aDirCur);
    std::swap(caDirPrev, caDirCur);
    dirPrev->mult(invGamma);
    aDirPrev->mult(invGamma);
    caDirPrev->mult(invGamma);
    alpha = inner(*s, *aDirPrev);
    x.add(x, alpha, *dirPrev);
    s->add(*s, -alpha, *caDirPrev);
    normMixResidual();
    S.matvec(*caDirPrev, aqvec, NOT_TRANSPOSED, false);
    alpha = inner(aqvec, *caDirPrev);
    beta = inner(aqvec, *caDirCur);
    removed2 = alpha * alpha + beta * beta;
    dirCur->add(1.0, *caDirPrev, -beta, *dirCur);
    dirCur->add(*dirCur, -alpha, *dirPrev);
    // The A-image of the new direction is a product, not the same three-term recurrence as the
    // direction: that recurrence, without the operator, amplifies the rounding of every step by
    // about (sqrt(cond) + 1) / (sqrt(cond) - 1), so that past the attainable accuracy the
    // directions drift from their images and grow without bound (and x with them). With the
    // product, A p keeps its C_L norm 1 and p stays within ||A^-1||.
    S.matvec(*dirCur, *aDirCur, NOT_TRANSPOSED, false);
    updateCommBlk();
  }
  exit();
  workCount += (4 * aqvec.getWork(INNER_WORK) + 2) * niterations;
  storageCount += aqvec.getStorage();
  if (S.hasLeftPrec()) {
    workCount += s->getWork(INNER_WORK) * niterations;
    storageCount += s->getStorage();
  }
  return convflag;
}
