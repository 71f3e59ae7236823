/*
 * Keeps the linear system of one element at a time and carries it from loading to the treatment of
 * essential conditions. Attaching a numbering loads element 1; each later load sizes and zeroes
 * the system and renews the maps to global numbers. The conditions are applied after the element's
 * contributions have been added, because they overwrite rows of the matrix. When the numbering
 * leaves the vector unmodified, the right-hand-side effects gather in bcorr and are assembled into
 * the numbering's b_mod instead.
 */
#include "fem/ElmMatVec.h"

#include <algorithm>

#include "bt/Errors.h"
#include "fem/FEM.h"

ElmMatVec::~ElmMatVec() = default;

// Resetting elm_no to 0 is what forces the load: refill returns at once for the current element,
// and element 1 may have been current under the previous numbering.
void ElmMatVec::attach(DegFreeFE& d) {
  dof.rebind(d);
  elm_no = nedof = neeqs = 0;
  if (d.grid().getNoElms() > 0) // a grid without elements has no element 1 to load
    refill(1);
}

// The grid of the equations decides whether there is an element to load.
void ElmMatVec::attach(DegFreeFE& eqs, DegFreeFE& unknowns) {
  dof.rebind(eqs);
  dof2.rebind(unknowns);
  elm_no = nedof = neeqs = 0;
  if (eqs.grid().getNoElms() > 0)
    refill2dofs(1);
}

bool ElmMatVec::elementExists(int e, const DegFreeFE& d) const {
  const int nel = d.grid().getNoElms();
  if (e >= 1 && e <= nel)
    return true;
  errorFP("ElmMatVec::refill", "element %d outside the elements [1,%d] of the grid", e, nel);
  return false;
}

// Storage is resized only when the element's size changes, but the values are zeroed at every
// load, so contributions can be added from zero.
void ElmMatVec::resize(int nd, int ne, bool correction) {
  if (nd != nedof || ne != neeqs) {
    nedof = nd;
    neeqs = ne;
    A.redim(neeqs, nedof);
    b.redim(neeqs);
    if (correction)
      bcorr.redim(neeqs);
  } else if (correction && bcorr.size() != neeqs) {
    // The size is unchanged, but corrections may have become necessary since bcorr was last sized.
    bcorr.redim(neeqs);
  }
  if (A.rows() > 0 && A.columns() > 0)
    A.fill(0.0);
  if (b.size() > 0)
    b.fill(0.0);
  if (bcorr.size() > 0)
    bcorr.fill(0.0);
}

// A repeated call for the current element leaves A and b with their contents; they are not zeroed
// for a second integration.
bool ElmMatVec::refill(int e) {
  if (e == elm_no || !elementExists(e, *dof))
    return false;
  elm_no = e;
  DegFreeFE& d = *dof;
  resize(d.getNoDofInElm(e), d.getNoEqsInElm(e), !d.modifyVecDue2essBC());
  d.loc2glob(loc2glob_u, e);
  // With the special numbering the equations carry the numbers of the unknowns, so one map serves
  // both.
  if (d.specialNumbering()) {
    loc2glob_e.redim(loc2glob_u.size());
    std::copy_n(loc2glob_u.getPtr0(), loc2glob_u.size(), loc2glob_e.getPtr0());
  } else {
    d.loc2globEqs(loc2glob_e, e);
  }
  return true;
}

// Rows come from the equations' numbering and columns from the unknowns', so A may be rectangular.
bool ElmMatVec::refill2dofs(int e) {
  if (e == elm_no || !elementExists(e, *dof))
    return false;
  elm_no = e;
  DegFreeFE& eq = *dof;
  DegFreeFE& un = *dof2;
  resize(un.getNoDofInElm(e), eq.getNoEqsInElm(e), !eq.modifyVecDue2essBC());
  un.loc2glob(loc2glob_u, e);
  if (&eq == &un && eq.specialNumbering()) {
    loc2glob_e.redim(loc2glob_u.size());
    std::copy_n(loc2glob_u.getPtr0(), loc2glob_u.size(), loc2glob_e.getPtr0());
  } else if (eq.specialNumbering()) {
    eq.loc2glob(loc2glob_e, e); // the equations' own nodes, whatever the unknowns' grid
  } else {
    eq.loc2globEqs(loc2glob_e, e);
  }
  return true;
}

void ElmMatVec::enforceEssBC() {
  DegFreeFE& d = *dof;
  if (d.noEssBC() || (!d.modifyMatDue2essBC() && !d.modifyVecDue2essBC()))
    return;
  // With FEM::optimize on, elements without boundary nodes are skipped before their unknowns are
  // looked up.
  if (FEM::optimize && !d.grid().boNodesInElm(elm_no))
    return;
  const bool zero = d.zeroInterpretationOfEssBC();
  // One local index serves as unknown and as equation: only the indices that are both.
  const int n = std::min(neeqs, nedof);
  double value = 0;
  for (int i = 1; i <= n; ++i)
    if (d.getEssBC(loc2glob_e(i), value))
      modify(i, zero ? 0.0 : value);
  // This must follow the loop, in which modify collects the corrections.
  if (!d.modifyVecDue2essBC() && d.b_mod.size() > 0)
    d.b_mod.assemble(bcorr, loc2glob_e, elm_no);
}

// For A = [4 1; 1 3], b = (5, 6), i = 1 and value 2, with matrix, vector, symmetry and unit
// diagonal all switched on, b becomes (-3, 4) and then (2, 4), and A becomes [1 0; 0 3]. The
// second equation still gives the same unknown 2, 4/3.
void ElmMatVec::modify(int i, double value) {
  DegFreeFE& d = *dof;
  const bool vec = d.modifyVecDue2essBC(), symm = d.symmModDue2essBC();
  if (i < 1 || i > std::min(neeqs, nedof)) {
    errorFP("ElmMatVec::modify", "local unknown %d outside the element system (%d x %d)", i, neeqs,
            nedof);
    return;
  }
  if (!vec && bcorr.size() != neeqs) { // the switch changed after the element was loaded
    bcorr.redim(neeqs);
    bcorr.fill(0.0);
  }
  // Moves the known column to the right-hand side. It has to happen before the column is zeroed
  // below, or the coupling to the other equations would be lost.
  if (symm && value != 0.0) {
    Vec_double& target = vec ? b : bcorr;
    for (int r = 1; r <= neeqs; ++r)
      target(r) -= value * A(r, i);
  }
  // Set after the subtraction, which also changed entry i.
  if (vec)
    b(i) = value;
  if (d.modifyMatDue2essBC()) {
    for (int c = 1; c <= nedof; ++c)
      A(i, c) = 0.0;
    if (symm)
      for (int r = 1; r <= neeqs; ++r)
        A(r, i) = 0.0;
    A(i, i) = d.unitMatDiagonalDue2essBC() ? 1.0 : 0.0;
  }
  if (!vec) {
    // Counts how often global equation g was prescribed at element level; numbers outside the
    // array are passed over.
    const int g = loc2glob_e(i);
    if (g >= 1 && g <= d.nelm_contr.size())
      ++d.nelm_contr(g);
  }
}

// Only rows of A are cleared, when either numbering prescribes the equation's number; b and the
// columns stay as they are.
void ElmMatVec::enforceEssBC2dofs() {
  DegFreeFE& eq = *dof;
  double value = 0;
  for (int i = 1; i <= neeqs; ++i) {
    const int g = loc2glob_e(i);
    bool prescribed = eq.getEssBC(g, value);
    if (!prescribed && dof2.ok())
      prescribed = dof2->getEssBC(g, value);
    if (prescribed)
      for (int c = 1; c <= nedof; ++c)
        A(i, c) = 0.0;
  }
}

// Copies the numbers of A and b only; the element number and the maps stay those of this object.
void ElmMatVec::fill(const ElmMatVec& elmat) {
  if (b.size() != elmat.b.size())
    errorFP("ElmMatVec::fill",
            "You have not called refill for this ElmMatVec object, or the\nsize of the element "
            "vector in the elmat argument is not\ncorrect. If you _have_ called refill, the elmat "
            "argument is\nwrong, otherwise a refill call prior to fill may solve the\nproblem.");
  A.redim(elmat.A.rows(), elmat.A.columns());
  for (int i = 1; i <= A.rows(); ++i)
    for (int j = 1; j <= A.columns(); ++j)
      A(i, j) = elmat.A(i, j);
  for (int i = 1; i <= std::min(b.size(), elmat.b.size()); ++i)
    b(i) = elmat.b(i);
}

// Every mismatch is reported before the result is returned, so one call shows all the sizes that
// disagree.
bool ElmMatVec::ok() const {
  const char* where = "ElmMatVec::ok";
  bool good = true;
  if (A.rows() != neeqs) {
    errorFP(where, "neeqs != A.rows() (%d vs %d)", neeqs, A.rows());
    good = false;
  }
  if (A.columns() != nedof) {
    errorFP(where, "nedof != A.columns() (%d vs %d)", nedof, A.columns());
    good = false;
  }
  if (b.size() != neeqs) {
    errorFP(where, "neeqs != b.size()");
    good = false;
  }
  if (loc2glob_u.size() != nedof) {
    errorFP(where, "nedof != loc2glob_u.size()");
    good = false;
  }
  if (loc2glob_e.size() != neeqs) {
    errorFP(where, "neeqs != loc2glob_e.size()");
    good = false;
  }
  return good;
}

void ElmMatVec::print(Os os, int level) const {
  os << "\n  Element matrix and vector for element no. " << elm_no << ":\n"
     << "  (Essential b.c. are probably not incorporated yet.)\n";
  A.print(os, "Element matrix (A)", 4);
  os << "\n";
  os->flush();
  b.print(os, "Element vector (b)", 4);
  os << "\n";
  os->flush();
  if (nedof == neeqs) {
    loc2glob_u.print(os, "local to global mapping of degrees of freedom", 8);
  } else {
    loc2glob_u.print(os, "local-global mapping of unknowns", 8);
    loc2glob_e.print(os, "local-global mapping of equations", 8);
  }
  os << "\n";
  os->flush();
  // The explanation asks the numbering, which may have been detached; the system above prints
  // without it.
  if (level <= 0 || !dof.ok())
    return;
  os << "Interpretation of the element matrix (A) and vector (b):\n";
  const int g = dof->getNoDofPerNode();
  if (dof->specialNumbering() && g == 1) {
    os << "Line no. i in A reflects the coefficients in the discrete\n"
       << "equation no. i at the element level, where i is the node\n"
       << "number (the trial function is unity at this node).\n"
       << "Entry no. i in b reflects the known values in this discrete\n"
       << "equation.\n";
  } else if (dof->specialNumbering()) {
    os << "A vector equation (or system of scalar equations) with " << g
       << " components are solved using the special numbering\n"
       << "technique for the unknowns. This means that row 1 to " << g
       << "in A\nreflect the scalar components of the discrete equations\n"
       << "associated with node no. 1. Similary, the next " << g << "rows\n"
       << "in A reflects the equations associated with node 2, etc.\n"
       << "Similar interpretations yield the b vector.\n";
  }
}
