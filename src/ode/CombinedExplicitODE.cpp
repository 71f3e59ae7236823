/*
 * Evaluates the right-hand sides of several explicit problems into one derivative vector, using
 * equation handles that add stores beside the parts at the same index.
 */
#include "ode/CombinedExplicitODE.h"

#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

CombinedExplicitODE::CombinedExplicitODE(int capacity)
    : DynSys(), CombinedDynSys(capacity), eqparts_(capacity) {}

CombinedExplicitODE::~CombinedExplicitODE() = default;

void CombinedExplicitODE::add(DynSys& s) {
  const int before = count_;
  CombinedDynSys::add(s);
  // An unchanged count means the base class refused the part, so there is no slot to bind.
  if (count_ == before)
    return;
  eqparts_(count_).rebind(QV_CAST_REF(s, ExplicitODEeqUDC));
}

void CombinedExplicitODE::evalStateDot(Vec_double& f, const DynamicState& s) {
  CombinedDynamicState* cs = combined(s);
  if (cs == nullptr)
    return;
  // s may be a solver's stage rather than the main state, so the parts' communication states are
  // bound to it before any part is evaluated.
  comunicateBindTo(*cs);
  int off = 0;
  for (int i = 1; i <= count_ && i <= cs->getNoParts(); ++i) {
    DynamicState& p = *cs->part(i);
    const int n = p.size();
    if (n > 0 && eqparts_(i).ok()) {
      viewBlock(fview_, f.getPtr0() + off, n);
      eqparts_(i)->evalStateDot(fview_, p);
    }
    off += n;
  }
}

template class VecSimplest<Handle_ExplicitODEeqUDC>;
