/*
 * Builds the sparse interpolation matrix between a coarse level and its refinement without
 * searching the mesh. rebindDOF checks the parent relation, computes how many entries the matrix
 * must have, and lets interpolate fill the rows through the cursor ipos. For each fine node,
 * interpolate either stores a single 1 or hands the parent of a surrounding element to
 * parentEntries, which turns the point into barycentric coordinates and stores the basis values.
 * The matrix is bound only if the number of entries comes out exactly as computed.
 */
#include "multilevel/proj/ProjInterpSparseHier.h"

#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "fem/DegFreeFE.h"
#include "la/LaCast.h"
#include "la/MatSparse.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/hidden/GridChecks.h"

ProjInterpSparseHier::ProjInterpSparseHier(const char* d) : ProjMatSparse(d) {}
ProjInterpSparseHier::ProjInterpSparseHier(const Proj_prm& p, const char* d)
    : ProjMatSparse(p, d) {}
ProjInterpSparseHier::~ProjInterpSparseHier() = default;

void ProjInterpSparseHier::store(int column, double value) {
  if (ipos <= reserved) {
    build_jcol[ipos - 1] = column;
    build_val[ipos - 1] = value;
  }
  ++ipos;
}

bool ProjInterpSparseHier::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  const char* where = "ProjInterpSparseHier::rebindDOF";
  matrix.detach(); // nothing half-built is ever applied
  MLGridFEAdT* gc = QV_CAST_REF(coarse.grid(), MLGridFEAdT);
  MLGridFEAdT* gf = QV_CAST_REF(fine.grid(), MLGridFEAdT);
  if (!gc || !gf)
    return false;
  // The parent checks are skipped when both numberings share one grid, since interpolate then
  // writes the identity and needs no parents.
  if (gc != gf) {
    // The rows come from the parents of the fine elements: without them nothing is built.
    if (!gf->isParentInfo()) {
      errorFP(where, "ParentInfo not computed");
      // Where each level stands in its hierarchy, the fine one first.
      gf->presentGridHier(s_o);
      gc->presentGridHier(s_o);
      return false;
    }
    if (gf->getParentGrid() != gc) {
      errorFP(where, "The parent to gfine is not gcoarse");
      return false;
    }
  }
  ndpn = coarse.getNoDofPerNode();
  if (ndpn > 1) {
    fatalerrorFP(where, "system not implemented yet");
    return false;
  }
  if (!qv::ml::usableGrid(*gc) || !qv::ml::usableGrid(*gf)) {
    fatalerrorFP("ProjInterpSparseHier::interpolate",
                 "This object is not initialized (call redim).");
    return false;
  }
  const int nc = gc->getNoNodes(), nf = gf->getNoNodes();
  const int Ec = gc->getNoElms(), Ef = gf->getNoElms();
  const String& type = gc->getElmType(1);
  // The counts assume that the fine level keeps all coarse nodes, with one entry each. A new node
  // takes 2 entries in linear elements, giving nc + 2(nf - nc) = 2nf - nc, and 3 in quadratic
  // intervals. For one ElmT6n2D triangle split into four, nc = 6, nf = 15, Ec = 1 and Ef = 4 give
  // 45 + 2(3 - 6) = 39: 6 kept nodes, 6 new edge nodes with 3 entries and 3 interior nodes with 5.
  if (gc == gf)
    reserved = nc;
  else if (type == "ElmB3n1D")
    reserved = 3 * nf - 2 * nc;
  else if (type == "ElmT6n2D")
    reserved = 3 * nf + 2 * (Ef - Ec - nc);
  else if (type == "ElmT10n3D") {
    errorFP(where, "ElmT10n3D not implemented");
    reserved = 3 * nf + 2 * (Ef - Ec - nc);
  } else
    reserved = 2 * nf - nc;
  if (reserved < 1)
    reserved = 1;
  sparse_matrix.rebind(new MatSparse_double(nf, nc, reserved, false));
  SparseDS& p = sparse_matrix->pattern();
  build_irow = p.getIrowPtr0();
  build_jcol = p.getJcolPtr0();
  build_val = sparse_matrix->startOfAlloc();
  ipos = 1;
  interpolate(*gc, *gf);
  build_irow = build_jcol = nullptr;
  build_val = nullptr;
  ipos = ipos - 1;
  // Equality is required, not just enough room. Storing one zero too many or skipping a row shifts
  // the count, and the matrix is then dropped instead of bound. The split triangle above must end
  // with exactly 39 entries.
  if (ipos != reserved) {
    const int entries = ipos;
    sparse_matrix.detach();
    fatalerrorFP(where, "interpol matrix: reserved %d, %d entries missing", reserved,
                 entries - reserved);
    return false;
  }
  sparse_matrix->pattern().getNoNonzeroes() = ipos;
  return rebindMatSparse(*sparse_matrix);
}

void ProjInterpSparseHier::interpolate(GridFE& coarse, GridFE& fine) {
  const char* where = "ProjInterpSparseHier::interpolate";
  if (!qv::ml::usableGrid(coarse) || !qv::ml::usableGrid(fine) || !coarse.ok() || !fine.ok()) {
    fatalerrorFP(where, "This object is not initialized (call redim).");
    return;
  }
  MLGridFEAdT* gc = coarse.cast2MLGridFEAdT();
  MLGridFEAdT* gf = fine.cast2MLGridFEAdT();
  if (!build_irow || !gc || !gf) {
    errorFP(where, "no matrix is being built between two levels (call rebindDOF)");
    return;
  }
  const int nc = gc->getNoNodes(), nf = gf->getNoNodes(), nsd = gc->getNoSpaceDim();
  if (gc == gf) {
    warningFP(where, "mismatch coarse == fine");
    for (int i = 1; i <= nc; ++i) {
      build_irow[i - 1] = ipos;
      store(i, 1.0);
    }
    build_irow[nc] = ipos;
    return;
  }
  // The element of each fine node: the last one that holds it.
  std::vector<int> elm(static_cast<size_t>(nf) + 1, 0);
  const int nne = gf->getNoNodesInElm(1); // the fixed count, or element 1's
  // Later elements overwrite earlier ones, which is enough because any element holding the node
  // has a parent containing it. A node found in no element keeps 0 and is reported further down.
  for (int e = 1; e <= gf->getNoElms(); ++e)
    for (int i = 1; i <= nne && i <= gf->getNoNodesInElm(e); ++i) {
      const int n = gf->loc2glob(e, i);
      if (n >= 1 && n <= nf)
        elm[static_cast<size_t>(n)] = e;
    }
  const String& type = gc->getElmType(1);
  const bool quadratic = !(type == "ElmB2n1D" || type == "ElmT3n2D" || type == "ElmT4n3D");
  double x[3] = {0, 0, 0};
  for (int k = 1; k <= nf; ++k) {
    inode = k;
    build_irow[k - 1] = ipos;
    // A fine node counts as kept only if its number exists on the coarse level and its coordinates
    // are bitwise equal in value. The loop runs through all directions even after a mismatch,
    // because parentEntries needs the complete x.
    bool same = k <= nc;
    for (int d = 1; d <= nsd; ++d) {
      x[d - 1] = gf->getCoor(k, d);
      same = same && x[d - 1] == gc->getCoor(k, d);
    }
    if (same) {
      store(k, 1.0);
      continue;
    }
    const int e = elm[static_cast<size_t>(k)];
    const int t = e > 0 ? gf->getParent_eff(e) : 0;
    if (t < 1 || t > gc->getNoElms()) {
      errorFP(where, "fine node %d has no parent element in the coarse level", k);
      continue;
    }
    parentEntries(*gc, k, t, x, quadratic);
  }
  build_irow[nf] = ipos;
}

void ProjInterpSparseHier::parentEntries(const MLGridFEAdT& gc, int k, int t, const double* x,
                                         bool quadratic) {
  const char* where = "ProjInterpSparseHier::interpolate";
  // About 2.2e-10, applied to barycentric coordinates and thus relative to the element's size.
  // Coordinates at or below it contribute no entry, which keeps the entry count predictable.
  const double tol = eps * 1e6;
  const int nsd = gc.getNoSpaceDim();
  auto P = [&](int i, int d) { return gc.getCoor(gc.loc2glob(t, i), d); };
  auto N = [&](int i) { return gc.loc2glob(t, i); };
  // The quadratic vertex function L(2L - 1) vanishes at L = 0.5 as well as at 0, so its value is
  // tested again here: a point halfway along an edge must not store a zero, or the count in
  // rebindDOF would not match.
  auto vertexEntry = [&](int i, double L) {
    const double v = quadratic ? L * (2 * L - 1) : L;
    if (!quadratic || std::fabs(v) > tol)
      store(N(i), v);
  };
  if (nsd == 1) {
    // The quadratic interval has its end points at local nodes 1 and 3 and its middle at 2. For x
    // a quarter of the way along, La = 0.75 and Lb = 0.25 give 0.375, -0.125 and 0.75, which sum
    // to 1.
    const int b = quadratic ? 3 : 2;
    const double xa = P(1, 1), xb = P(b, 1);
    const double La = (xb - x[0]) / (xb - xa), Lb = 1 - La;
    if (La < -tol || Lb < -tol)
      errorFP(where, "The global point was not found inside the element");
    if (La > tol)
      vertexEntry(1, La);
    if (Lb > tol) {
      vertexEntry(b, Lb);
      if (quadratic && La > tol)
        store(N(2), 4 * La * Lb);
    }
    return;
  }
  if (nsd == 2) {
    const double x1 = P(1, 1), y1 = P(1, 2);
    const double ax = P(2, 1) - x1, ay = P(2, 2) - y1, bx = P(3, 1) - x1, by = P(3, 2) - y1;
    // det is twice the signed area, so the orientation of the triangle cancels in the quotients.
    // With corners (0,0), (1,0), (0,1) and x = (0.5, 0.25), L1 = 0.25, L2 = 0.5 and L3 = 0.25. In
    // the quadratic case vertex 2 drops out, vertices 1 and 3 get -0.125, and nodes 4, 5 and 6 get
    // 0.5, 0.5 and 0.25.
    const double det = ax * by - bx * ay;
    const double px = x[0] - x1, py = x[1] - y1;
    const double L2 = (px * by - bx * py) / det, L3 = (ax * py - px * ay) / det;
    const double L1 = 1 - L2 - L3;
    if (L1 < -tol || L2 < -tol || L3 < -tol)
      errorFP(where, "The global point was not found inside the element");
    if (L1 > tol)
      vertexEntry(1, L1);
    if (L2 > tol) {
      vertexEntry(2, L2);
      if (quadratic) {
        if (L1 > tol)
          store(N(4), 4 * L2 * L1);
        if (L3 > tol)
          store(N(5), 4 * L3 * L2);
      }
    }
    if (L3 > tol) {
      vertexEntry(3, L3);
      if (quadratic && L1 > tol)
        store(N(6), 4 * L1 * L3);
    }
    return;
  }
  // Three dimensions: x - P1 = L2 (P2 - P1) + L3 (P3 - P1) + L4 (P4 - P1), by Cramer's rule.
  double a[3][3], r[3];
  for (int d = 0; d < 3; ++d) {
    for (int j = 0; j < 3; ++j)
      a[d][j] = P(j + 2, d + 1) - P(1, d + 1);
    r[d] = x[d] - P(1, d + 1);
  }
  auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const double D = det3(a);
  double L[5];
  // Replacing column j of the matrix by r yields L[j + 2]. The indices follow the local vertex
  // numbers, so L[0] stays unset and must not be read; L[1] follows because the four coordinates
  // sum to 1.
  for (int j = 0; j < 3; ++j) {
    double m[3][3];
    for (int d = 0; d < 3; ++d)
      for (int c = 0; c < 3; ++c)
        m[d][c] = c == j ? r[d] : a[d][c];
    L[j + 2] = det3(m) / D;
  }
  L[1] = 1 - L[2] - L[3] - L[4];
  if (L[1] < -tol || L[2] < -tol || L[3] < -tol || L[4] < -tol)
    warningFP(where,
              "The global point was not found inside the element\nHas a boundary node been "
              "moved? node=%d, element=%d,%f %f %f %f",
              k, t, L[1], L[2], L[3], L[4]);
  // Each mid-edge node is handled in the block of one of its two end vertices, so it is stored
  // once. The test of both coordinates skips edges that do not touch the point's face or edge.
  auto edge = [&](int node, double p, double q) {
    if (quadratic && p > tol && q > tol)
      store(N(node), 4 * p * q);
  };
  if (L[1] > tol) {
    vertexEntry(1, L[1]);
    edge(5, L[2], L[1]);
    edge(7, L[1], L[3]);
    edge(8, L[1], L[4]);
  }
  if (L[2] > tol) {
    vertexEntry(2, L[2]);
    edge(6, L[3], L[2]);
    edge(9, L[4], L[2]);
  }
  if (L[3] > tol) {
    vertexEntry(3, L[3]);
    edge(10, L[4], L[3]);
  }
  if (L[4] > tol)
    vertexEntry(4, L[4]);
}
