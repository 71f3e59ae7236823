/*
 * Presents several problems to a solver as one by giving each part a consecutive block of the
 * combined state and of the constraint vector. add collects the parts, and init then lays out the
 * blocks, fills in the initial values and hands each part its block as its own state. The
 * constraint methods walk the parts in the order they were added and keep a running offset, so
 * evalConstraints and handleRoot number the constraints alike. A state passed in must be a
 * combined one, otherwise the call does nothing further.
 */
#include "ode/CombinedDynSys.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

CombinedDynSys::CombinedDynSys(int capacity) : parts_(capacity) {
  // The DynSys constructor made plain states; init and the casts need combined ones.
  state_.rebind(new CombinedDynamicState());
  comstate_.rebind(new CombinedDynamicState());
}

CombinedDynSys::CombinedDynSys(const CombinedDynSys& other) : HandleId(), DynSys() {
  fatalerrorFP(
      aform("%s::copy-constructor", other.getInfo()).c_str(),
      "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some function?");
}

CombinedDynSys& CombinedDynSys::operator=(const CombinedDynSys&) {
  fatalerrorFP(aform("%s::operator=", getInfo()).c_str(), "Not impl.");
  return *this;
}

CombinedDynSys::~CombinedDynSys() = default;

CombinedDynamicState* CombinedDynSys::combined(const DynamicState& s) {
  return QV_CAST_REF(s, CombinedDynamicState);
}

void CombinedDynSys::add(DynSys& s) {
  if (count_ + 1 > parts_.size()) {
    errorFP("CombinedDynSys::add", "max number of DynSys reached !");
    return;
  }
  ++count_;
  parts_(count_).rebind(s);
  // The totals are summed once, here, so a part must know its sizes before it is added.
  total_ += s.evalSize();
  totald_ += s.evalNoDiscrite();
}

void CombinedDynSys::init() {
  VecSimple_int sizes(count_), dsizes(count_);
  for (int i = 1; i <= count_; ++i) {
    sizes(i) = parts_(i)->evalSize();
    dsizes(i) = parts_(i)->evalNoDiscrite();
  }
  CombinedDynamicState* cs = combined(*state_);
  if (cs == nullptr)
    return;
  cs->redim(sizes, dsizes);
  setIV(*cs);
  // redim made new part objects, so the parts' handles can be set only after it and must be set
  // again at each init.
  for (int i = 1; i <= count_; ++i)
    parts_(i)->state() = cs->part(i);
}

void CombinedDynSys::setIV(DynamicState& s) {
  CombinedDynamicState* cs = combined(s);
  if (cs == nullptr)
    return;
  for (int i = 1; i <= count_ && i <= cs->getNoParts(); ++i)
    parts_(i)->setIV(*cs->part(i));
}

int CombinedDynSys::evalNoConstraints() const {
  int nc = 0;
  for (int i = 1; i <= count_; ++i)
    nc += parts_(i)->evalNoConstraints();
  return nc;
}

void CombinedDynSys::evalConstraints(Vec_double& g, DynamicState& s) {
  CombinedDynamicState* cs = combined(s);
  if (cs == nullptr)
    return;
  int off = 0;
  for (int i = 1; i <= count_; ++i) {
    const int c = parts_(i)->evalNoConstraints();
    if (c <= 0)
      continue; // a part without constraints is not asked for any
    if (off + c > g.size()) {
      errorFP("CombinedDynSys::evalConstraints",
              "the constraint vector has %d entries, the parts need at least %d", g.size(),
              off + c);
      return;
    }
    // With 2, 0 and 1 constraints, part 1 writes g(1..2) and part 3 writes g(3) through a view,
    // without copying.
    viewBlock(gview_, g.getPtr0() + off, c);
    parts_(i)->evalConstraints(gview_, *cs->part(i));
    off += c;
  }
  // Drops the view so that gview_ does not keep pointing into the caller's g.
  viewBlock(gview_, nullptr, 0);
}

void CombinedDynSys::handleRoot(DynamicState& s, int k) {
  CombinedDynamicState* cs = combined(s);
  if (cs == nullptr)
    return;
  int off = 0;
  for (int i = 1; i <= count_; ++i) {
    const int c = parts_(i)->evalNoConstraints();
    // With 2, 0 and 1 constraints, k = 3 reaches part 3 as 1. A part without constraints never
    // matches, and a k beyond the last block is ignored.
    if (k > off && k <= off + c) {
      parts_(i)->handleRoot(*cs->part(i), k - off);
      return;
    }
    off += c;
  }
}

void CombinedDynSys::comunicateBindTo(CombinedDynamicState& cs) {
  comstate_.rebind(cs);
  for (int i = 1; i <= count_ && i <= cs.getNoParts(); ++i)
    parts_(i)->comState() = cs.part(i);
}

template class VecSimplest<Handle_DynSys>;
