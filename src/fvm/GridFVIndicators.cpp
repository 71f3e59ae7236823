// GridFV: the boundary indicators of its dofs and faces: queries, attaching shared sets, and
// switching indicators on or off for the dofs (or face midpoints) inside boxes.
#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "fvm/GridFV.h"
#include "gen/BoxTerms.h"

Indicators& GridFV::boundaryData(bool dofs) {
  Handle_Indicators& h = dofs ? dof_boinds : face_boinds;
  h.ok("GridFV::boundaryData");
  return h.getRef();
}

const Indicators& GridFV::boundaryData(bool dofs) const {
  const Handle_Indicators& h = dofs ? dof_boinds : face_boinds;
  h.ok("GridFV::boundaryData");
  return h.getRef();
}

void GridFV::attach(const Indicators& ind, bool dofs) {
  (dofs ? dof_boinds : face_boinds).rebind(ind);
}

void GridFV::redefineBoInds(Is is, bool dofs) {
  boundaryData(dofs).redefine(is);
}

void GridFV::addBoIndNodes(Is is, bool add, bool dofs) {
  if (dofs)
    addDofBoIndNodes(is, add);
  else
    addFaceBoIndNodes(is, add);
}

void GridFV::addDofBoIndNodes(Is is, bool add) {
  markInBoxes(is, add, true);
}

void GridFV::addFaceBoIndNodes(Is is, bool add) {
  markInBoxes(is, add, false);
}

// Handles dofs and face midpoints with one loop: the flag picks the indicator set, the coordinate
// table and the test for being on the boundary. Terms are applied in the order read, so where
// boxes overlap a later term acts on what earlier ones left.
void GridFV::markInBoxes(Is is, bool add, bool dofs) {
  const char* where = dofs ? "GridFV::addDofBoIndNodes" : "GridFV::addFaceBoIndNodes";
  Handle_Indicators& h = dofs ? dof_boinds : face_boinds;
  const MatSimpleH_double* points = dofs ? dof_coor.getPtr() : midpts_coor.getPtr();
  if (!h.ok() || !points) {
    errorFP(where, "object is not ok, this func must be called after initialization");
    return;
  }
  Indicators& ind = *h;
  std::vector<BoxTerm> terms;
  // The whole input is read before the first indicator changes, so a failed read leaves the set as
  // it was.
  if (!readBoxTerms(is, nsd, ind.getNoIndicators(), true, where, terms))
    return;
  // Only numbers that have both an indicator row and a point are visited: with 12 items and 10
  // points, k runs from 1 to 10.
  const int items = std::min(ind.getNoItems(), points->rows());
  Ptv0ddouble x;
  for (const BoxTerm& t : terms) {
    if (verbose > 0)
      traceBoxTerm(t, add);
    for (int k = 1; k <= items; ++k) {
      // This looks at the indicators as they stand now: a point whose last indicator an earlier
      // term cleared is skipped here, and one that just got its first is included.
      if (t.restricted && !(dofs ? boDof(k) : boFace(k)))
        continue;
      copyRow(*points, k, x);
      if (!t.contains(x))
        continue;
      if (add)
        ind.set(k, t.ind);
      else
        ind.clear(k, t.ind);
      if (verbose > 0)
        s_o << k << " ";
    }
    if (verbose > 0)
      s_o << "\n";
  }
  if (verbose > 0) {
    s_o << "\n\n";
    s_o->flush();
  }
}

void GridFV::clearBoInds(bool dofs) {
  Indicators& ind = boundaryData(dofs);
  for (int k = 1; k <= ind.getNoItems(); ++k)
    for (int i = 1; i <= ind.getNoIndicators(); ++i)
      ind.clear(k, i);
}

namespace {
bool anyOn(const Indicators& ind, int k) {
  for (int i = 1; i <= ind.getNoIndicators(); ++i)
    if (ind.on(k, i))
      return true;
  return false;
}
} // namespace

// Without an attached set the answer is false, so callers need not test the handle first.
bool GridFV::boDof(int k) const {
  return dof_boinds.ok() && anyOn(*dof_boinds, k);
}

bool GridFV::boFace(int f) const {
  return face_boinds.ok() && anyOn(*face_boinds, f);
}

// A zero second volume means no neighbour announced the face, so a face between two volumes gives
// false whatever its indicators. The local face must already be entered in vol2faces, as f is used
// directly as a row number.
bool GridFV::boFace(int v, int lf, int i) const {
  const int f = vol2faces(v, lf);
  return face2vols(f, 2) == 0 && boFace(f, i);
}
