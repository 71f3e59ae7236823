/*
 * Assembles the interpolation matrix row by row into compressed sparse storage. startBuild
 * allocates the arrays and resets the cursor ipos, startRow and store fill them in increasing row
 * order, and finishBuild closes the last row and binds the result. With a fixed number of unknowns
 * per node, interpolate computes one row per fine node and repeats it for the other components;
 * otherwise rebindDOF evaluates each unknown in the basis of its own field. The build pointers are
 * set only between startBuild and finishBuild.
 */
#include "multilevel/proj/ProjInterpSparse.h"

#include <cmath>

#include "bt/Errors.h"
#include "datastruct/LinEqMatrix.h"
#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"
#include "la/MatSparse.h"
#include "multilevel/hidden/GridChecks.h"

ProjInterpSparse::ProjInterpSparse(const char* d) : ProjMatSparse(d) {}
ProjInterpSparse::ProjInterpSparse(const Proj_prm& p, const char* d) : ProjMatSparse(p, d) {}
ProjInterpSparse::~ProjInterpSparse() = default;

void ProjInterpSparse::startBuild(int nf, int nc, int nsd) {
  matrix.detach(); // the old operator goes; nothing half-built is ever applied
  // This leaves room for 2^(nsd+1) entries per row on average: in two dimensions 100 fine unknowns
  // reserve 800 entries. A single row may be longer as long as the total fits.
  reserved = 2 * nf * (1 << nsd);
  sparse_matrix.rebind(new MatSparse_double(nf, nc, reserved, false));
  SparseDS& p = sparse_matrix->pattern();
  build_irow = p.getIrowPtr0();
  build_jcol = p.getJcolPtr0();
  build_val = sparse_matrix->startOfAlloc();
  ipos = 1;
}

bool ProjInterpSparse::finishBuild(int nf, const char* where) {
  // Row starts count from 1, so the extra start after row nf is one past the last entry. If ipos
  // ends at 801, nnz becomes 800. Because store keeps counting past the reservation, nnz -
  // reserved is the exact shortfall when the arrays were too small.
  build_irow[nf] = ipos;
  ipos = ipos - 1;
  nnz = ipos;
  build_irow = build_jcol = nullptr;
  build_val = nullptr;
  if (nnz > reserved) {
    sparse_matrix.detach();
    fatalerrorFP(where, "interpol matrix: reserved %d, %d entries missing", reserved,
                 nnz - reserved);
    return false;
  }
  sparse_matrix->pattern().getNoNonzeroes() = nnz;
  return rebindMatSparse(*sparse_matrix);
}

void ProjInterpSparse::notFound(const char* where, const char* text, const Ptv0ddouble& x,
                                int level) {
  if (verbose <= level)
    return;
  warningFP(where, "%s", text);
  s_o << "\nHere is the point that was not found: " << x << "\n";
  s_o->flush();
}

bool ProjInterpSparse::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  GridFE& gc = coarse.grid();
  GridFE& gf = fine.grid();
  // Checked before anything is built, so that a failed build leaves the projection unbound.
  if (!qv::ml::usableNumbering(coarse) || !qv::ml::usableNumbering(fine)) {
    matrix.detach();
    fatalerrorFP("ProjInterpSparse::interpolate", "This object is not initialized (call redim).");
    return false;
  }
  fe.attach(gc);
  fe.evalDerivatives(0);
  const int nc = coarse.getTotalNoDof(), nf = fine.getTotalNoDof();
  ndpn = coarse.getNoDofPerNode();
  startBuild(nf, nc, gf.getNoSpaceDim());
  if (ndpn > 0) {
    interpolate(gc, gf);
    return finishBuild(nf, "ProjInterpSparse::rebindDOF");
  }
  // Field-by-field numbering: each fine degree of freedom in the basis of its own field.
  const BasisFuncGrid* attached = nullptr;
  Ptv0ddouble x, loc(gc.getNoSpaceDim());
  for (int r = 1; r <= nf; ++r) {
    // The row is opened before the point is looked up. A point outside the coarse mesh therefore
    // leaves an empty row, and the row starts stay complete.
    startRow(r);
    int n = 0, c = 0, e = 0;
    fine.dof2fields(r, n, c);
    fine.getFields().component(c).grid4basisFunc().getCoor(x, n);
    gc.findElmAndLocPt(x, e, loc);
    if (e == 0) {
      notFound("ProjInterpSparse::rebindDof", "The global point was not found in the mesh", x, 1);
      continue;
    }
    const BasisFuncGrid& bc = coarse.getFields().component(c).grid4basisFunc();
    // Unknowns of different fields may use different basis grids, so the element evaluator is
    // attached again only when the grid changes. This has to happen before refill, which loads
    // element e for the attached basis.
    if (attached != &bc) {
      fe.attach(bc);
      fe.evalDerivatives(0);
      attached = &bc;
    }
    fe.refill(e, nullptr, true, true);
    fe.setLocalEvalPt(loc);
    for (int i = 1; i <= fe.getNoBasisFunc(); ++i) {
      const double t = fe.N(i);
      if (std::fabs(t) >= eps)
        store(coarse.fields2dof(bc.loc2glob(e, i), c), t);
    }
  }
  return finishBuild(nf, "ProjInterpSparse::rebindDOF");
}

void ProjInterpSparse::interpolate(GridFE& gc, GridFE& gf) {
  if (!qv::ml::usableGrid(gc) || !qv::ml::usableGrid(gf)) {
    fatalerrorFP("ProjInterpSparse::interpolate", "This object is not initialized (call redim).");
    return;
  }
  if (!build_irow) {
    errorFP("ProjInterpSparse::interpolate", "no matrix is being built (call rebindDOF)");
    return;
  }
  const int m = ndpn > 0 ? ndpn : 1;
  // For grids that compare as equal the operator is the identity, so each row gets a single 1 and
  // no point is searched.
  if (!gc.notEqual(gf, 1, true)) {
    warningFP("ProjInterpSparse::interpolate", "mismatch coarse == fine");
    const int n = gc.getNoNodes() * m;
    for (int i = 1; i <= n; ++i) {
      startRow(i);
      store(i, 1.0);
    }
    return;
  }
  Ptv0ddouble x, loc(gc.getNoSpaceDim());
  for (int k = 1; k <= gf.getNoNodes(); ++k) {
    inode = k;
    gf.getCoor(x, k);
    int e = 0;
    // The positions s up to t - 1 delimit the entries of the node's first component. They are kept
    // as positions because the copies below are appended to the same arrays.
    const int s = ipos;
    startRow((k - 1) * m + 1);
    valuePt(gc, e, loc, x);
    const int t = ipos;
    // The further components copy the first one's entries, one column further each.
    for (int l = 1; l < m; ++l) {
      // With m = 2, fine node 3 owns rows 5 and 6: an entry in column 7 of row 5 reappears in
      // column 8 of row 6. Positions past the reservation hold nothing to read, so a dummy is
      // passed that store only counts.
      startRow((k - 1) * m + 1 + l);
      for (int q = s; q < t; ++q)
        store(q <= reserved ? build_jcol[q - 1] + l : 0, q <= reserved ? build_val[q - 1] : 0.0);
    }
  }
}

void ProjInterpSparse::valuePt(GridFE& gc, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x) {
  gc.findElmAndLocPt(x, e, loc);
  if (e > 0)
    valueElm(e, loc);
  else
    notFound("ProjInterpSparse::valuePt", "The global point was not found in the mesh", x, 1);
}

void ProjInterpSparse::valueElm(int e, const Ptv0ddouble& loc) {
  fe.refill(e, nullptr, true, true);
  fe.setLocalEvalPt(loc);
  const BasisFuncGrid& b = fe.grid4basisFunc();
  const int m = ndpn > 0 ? ndpn : 1;
  // Columns are those of the first component of each coarse node; interpolate shifts them for the
  // others. The caller must have opened the row, and fe must be attached to the coarse grid.
  for (int i = 1; i <= fe.getNoBasisFunc(); ++i) {
    const double t = fe.N(i);
    if (std::fabs(t) >= eps)
      store((b.loc2glob(e, i) - 1) * m + 1, t);
  }
}

void ProjInterpSparse::print(Os os, int level) const {
  if (!ok()) {
    os << "The projection is not ok \n";
    return;
  }
  os << description() << "\n"
     << "No nonzeroes " << nnz << "\nDescription: " << descr << "\n";
  if (level >= 2)
    sparse_matrix->print(os, nullptr, 3);
}
