/*
 * Keeps one set of vectors for a combined system and lets each part see its own stretch of them. A
 * value written through a part is therefore at once in the whole, and the reverse, with no
 * copying. The views point into this object's storage, so each redim builds the parts anew.
 */
#include "ode/CombinedDynamicState.h"

#include "bt/Errors.h"
#include "templates/VecSimplest.templates.h"

CombinedDynamicState::CombinedDynamicState() = default;

CombinedDynamicState::CombinedDynamicState(const CombinedDynamicState& s) : DynamicState() {
  redim(s.sizes_, s.dsizes_);
  // The lengths already agree, so the values land in the existing storage and the parts' views
  // stay valid.
  DynamicState::operator=(s);
}

CombinedDynamicState::~CombinedDynamicState() = default;

void viewBlock(Vec_double& v, double* first, int n) {
  v.deallocate(); // a view is dropped, never freed
  if (n > 0)
    v.redim(first, n, 0);
}

bool CombinedDynamicState::redim(int n, int nd) {
  VecSimple_int sizes(1), dsizes(1);
  sizes(1) = n;
  dsizes(1) = nd;
  return redim(sizes, dsizes);
}

bool CombinedDynamicState::redim(const VecSimple_int& sizes, const VecSimple_int& dsizes) {
  if (sizes.size() != dsizes.size())
    errorFP("CombinedDynamicState::redim", "illigal length, the vectors must have same size !");
  const int m = sizes.size();
  auto dsize = [&](int i) { return i <= dsizes.size() ? dsizes(i) : 0; };
  if (parts_.size() != m)
    parts_.redim(m);
  int n = 0, nd = 0;
  for (int i = 1; i <= m; ++i) {
    // Handles taken from part(i) earlier keep the old object and must be fetched again.
    parts_(i).rebind(new DynamicState());
    n += sizes(i);
    nd += dsize(i);
  }
  const bool result = DynamicState::redim(n, nd);
  // The blocks must lie inside the vectors whatever the lazy resize left as it was.
  if (ydotvec().size() != n)
    ydotvec().redim(n);
  // If only nd changes, say from 0 to 2 with the same n, the base call returns early and leaves d
  // too short for the views.
  if (dvec().size() != nd)
    dvec().redim(nd);
  int off = 0, doff = 0;
  for (int i = 1; i <= m; ++i) {
    DynamicState& p = *parts_(i);
    viewBlock(p.yvec(), yvec().getPtr0() + off, sizes(i));
    viewBlock(p.ydotvec(), ydotvec().getPtr0() + off, sizes(i));
    if (dsize(i) > 0)
      viewBlock(p.dvec(), dvec().getPtr0() + doff, dsize(i));
    // Sharing the pointer makes one assignment to the time reach the whole and its parts.
    p.tref_ = tref_;
    off += sizes(i);
    doff += dsize(i);
  }
  sizes_.redim(m);
  dsizes_.redim(m);
  for (int i = 1; i <= m; ++i) {
    sizes_(i) = sizes(i);
    dsizes_(i) = dsize(i);
  }
  return result;
}

void CombinedDynamicState::makeItSimilar(Handle_DynamicState& h) const {
  h.rebind(new CombinedDynamicState(*this));
}

template class VecSimplest<Handle_DynamicState>;
