/*
 * Turns degree-of-freedom numberings into matrix and vector parameters, lets the linear system
 * size itself from them, and then adds element systems one at a time. An initAssemble call must
 * come before the assemble calls, because it sizes and zeroes the storage they add into. For the 1
 * x 1 system it also calls prepareScatter, which decides whether the table of entry positions
 * exists; scatterSparse then fills and checks that table. Block systems are sized block by block
 * through updateMatVecPrm, and their mixed element systems are added without the table.
 */
#include "fem/LinEqAdmFE.h"

#include <algorithm>

#include "bt/Errors.h"
#include "datastruct/LinEqSystemPrec.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"
#include "la/Vector_prm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<Handle_DegFreeFE>;

LinEqAdmFE::~LinEqAdmFE() = default;

void LinEqAdmFE::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "User-friendly interface to linear systems", "LinEqAdmFE",
                                level, 'L');
  defineStatic0(menu, level);
}

// ------------------------------------------------------------------ preparing an assembly

void LinEqAdmFE::fillPrm(DegFreeFE& dof) {
  Matrix_prm_double& mp = mat_prm.mat(1, 1);
  dof.updateMatrixPrm(mp);
  Vector_prm_double& vp = vec_prm.vec(1);
  vp.fill(mp);
  vp.storage = "Vec";
  vp.nentries = mp.ncolumns;
}

void LinEqAdmFE::initAssemble(DegFreeFE& dof, bool A, bool rhs) {
  compute_A = A;
  compute_RHS = rhs;
  // This only warns; the assembly is still prepared.
  if (storage_mode == EXTERNAL_SOLUTION && !msys->hasSolution())
    warningFP("LinEqAdmFE::initAssemble", "With EXTERNAL_SOLUTION as storage_mode (given to the "
                                          "constructor)\nyou must attach a solution vector!");
  // Sizing happens only together with the matrix. A call for the right-hand side alone zeroes the
  // vector as an earlier call left it.
  if (A) {
    fillPrm(dof);
    // systemFits compares with the parameters, so fillPrm has to run first. When the layout is
    // unchanged the allocated matrix is kept and only its state and values are cleared.
    if (dof.patternKept() && systemFits())
      msys->A().mat(1, 1).reset(); // as a resize to the same pattern leaves it
    else
      msys->redim(mat_prm, vec_prm);
    msys->A() = 0.0;
    prepareScatter(dof);
  }
  if (rhs && msys->b().ok())
    msys->b() = 0.0;
  dof.initAssemble();
}

void LinEqAdmFE::initAssemble(DegFreeFE& dof, Matrix_double& A) {
  fillPrm(dof);
  A.redim(mat_prm.mat(1, 1));
  A.fill(0.0);
}

void LinEqAdmFE::initAssemble(DegFreeFE& dof, Vector_double& b) {
  fillPrm(dof);
  b.redim(vec_prm.vec(1));
  b.fill(0.0);
  dof.initAssemble();
}

void LinEqAdmFE::initAssemble(DegFreeFE& dof, Handle_Matrix_double& h) {
  fillPrm(dof);
  h.rebind(mat_prm.mat(1, 1).create());
  if (h.ok())
    h->fill(0.0);
}

void LinEqAdmFE::initAssemble(DegFreeFE& dof, Handle_Vector_double& h) {
  fillPrm(dof);
  h.rebind(vec_prm.vec(1).create());
  if (h.ok())
    h->fill(0.0);
  dof.initAssemble();
}

void LinEqAdmFE::initAssemble(VecSimplest_Handle_DegFreeFE& dofs) {
  const char* where = "void LinEqAdmFE::initAssemble (VecSimplest(Handle(DegFreeFE))&)";
  // One list numbers both the rows and the columns here, so the block system must be square and
  // have one numbering per block row.
  if (nblockrows != nblockcols) {
    errorFP(where, "rowblocks ne colblocks, they must be equal!");
    return;
  }
  if (nblockrows != dofs.size()) {
    errorFP(where, "rowblocks ne dof.size, the must be equal!");
    return;
  }
  for (int i = 1; i <= dofs.size(); ++i)
    if (!dofs(i).ok()) {
      errorFP(where, "dofs(%d) is an empty handle", i);
      return;
    }
  initBlocks(
      nblockrows, nblockcols, [&](int i) -> DegFreeFE& { return *dofs(i); },
      [&](int j) -> DegFreeFE& { return *dofs(j); });
}

void LinEqAdmFE::initAssemble(SystemCollector& sc) {
  const char* where = "LinEqAdmFE::initAssemble(SystemCollector&)";
  if (sc.getNoRowBlocks() != nblockrows || sc.getNoColBlocks() != nblockcols) {
    errorFP(where, "the collector has %d x %d blocks, the linear system %d x %d",
            sc.getNoRowBlocks(), sc.getNoColBlocks(), nblockrows, nblockcols);
    return;
  }
  if (!sc.ok(where))
    return;
  initBlocks(
      nblockrows, nblockcols, [&](int i) -> DegFreeFE& { return sc.rowDof(i); },
      [&](int j) -> DegFreeFE& { return sc.colDof(j); });
}

template <class Rows, class Columns>
void LinEqAdmFE::initBlocks(int m, int n, Rows&& rows, Columns&& cols) {
  mat_prm.redim(m, n, true);
  vec_prm.redim(m, true);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      // Every block pair updates its own matrix parameters before the single redim below, which
      // needs them all. Vector block i is filled again for each j, with the same number of entries
      // each time.
      updateMatVecPrm(rows(i), cols(j), i, j);
      rows(i).initAssemble();
      cols(j).initAssemble();
    }
  msys->redim(mat_prm, vec_prm);
  msys->A() = 0.0;
  msys->b() = 0.0;
  cache_pattern = nullptr; // the cache serves the 1 x 1 system only
}

// Rows count equations and columns count unknowns, so a block may be rectangular; the right-hand
// side block i follows the rows.
void LinEqAdmFE::updateMatVecPrm(DegFreeFE& rows, DegFreeFE& columns, int i, int j) {
  Matrix_prm_double& mp = mat_prm.mat(i, j);
  mp.nrows = rows.getTotalNoEqs();
  mp.ncolumns = columns.getTotalNoDof();
  // With grids of different space dimension only the two matrix sizes are set; the vector
  // parameters and the sparsity pattern stay untouched.
  if (rows.grid().getNoSpaceDim() != columns.grid().getNoSpaceDim())
    return;
  mp.space_dim = rows.grid().getNoSpaceDim();
  Vector_prm_double& vp = vec_prm.vec(i);
  vp.fill(mp);
  vp.storage = "Vec";
  vp.nentries = mp.nrows;
  const String& st = mp.storage;
  if (st.contains(String("Sparse"))) {
    // The pattern object is made once per block and filled again on later calls, so its address
    // alone does not tell whether its contents changed.
    if (!mp.sparse_adrs.ok())
      mp.sparse_adrs.rebind(new SparseDS());
    makeSparsityPattern(*mp.sparse_adrs, rows, columns);
  } else if (st == "MatBand") {
    errorFP("LinEqAdmFE:: updateMatVecPrm", "MatBand not implemented");
  } else if (st == "MatEBE") {
    errorFP("LinEqAdmFE:: updateMatVecPrm", "MatEBE not implemented");
    const GridFE& g = rows.grid();
    mp.ebe_rows = mp.nrows;
    mp.ebe_columns = mp.ncolumns;
    mp.ebe_elements = g.getNoElms();
    // Element 1 gives the block size for all elements, and an empty grid gives 0 since it has no
    // element 1 to ask.
    mp.ebe_block_rows = g.getNoElms() > 0 ? rows.getNoEqsInElm(1) : 0;
    mp.ebe_block_columns = g.getNoElms() > 0 ? columns.getNoDofInElm(1) : 0;
    mp.ebe_flag = columns.grid().allElmsOfSameType();
  }
}

bool LinEqAdmFE::systemFits() const {
  // Only a general sparse matrix over the very pattern of the parameters, and vectors of the
  // sizes they give, are kept; anything else is made anew.
  if (!msys->hasMatrix() || (storage_mode == INTERNAL_STORAGE && !msys->hasSolution()))
    return false;
  const Matrix_prm_double& mp = mat_prm.mat(1, 1);
  const LinEqMatrix& A = msys->A();
  const LinEqVector& b = msys->b();
  int m = 0, n = 0;
  A.size(m, n);
  if (m != 1 || n != 1 || b.size() != 1 || !b.ok() || !mp.sparse_adrs.ok())
    return false;
  const MatSparse_double* S = A.mat(1, 1).cast2MatSparse_double();
  // The matrix must refer to the same pattern object, and its value count must equal the pattern's
  // present number of nonzeros. The count catches a pattern that was refilled in place with
  // another size.
  if (!S || !S->ok() || &S->pattern() != mp.sparse_adrs.getPtr() ||
      S->size() != mp.sparse_adrs->getNoNonzeroes())
    return false;
  if (b.vec(1).getNoEntries() != mp.nrows)
    return false;
  // The solution vector is checked only under INTERNAL_STORAGE; in other modes its length does not
  // decide whether the system is kept.
  if (storage_mode == INTERNAL_STORAGE && msys->x().vec(1).getNoEntries() != mp.ncolumns)
    return false;
  return true;
}

// ------------------------------------------------------------------ adding element systems

void LinEqAdmFE::assemblyMadeAhead(const DegFreeFE& dof, int assembliesToCome) {
  // The assembly already made counted as the first over this layout, so this second prepareScatter
  // call finds the layout unchanged and allocates the table.
  if (assembliesToCome > 1) {
    prepareScatter(dof);
    return;
  }
  cache_pattern = nullptr;
  cache_dof = nullptr;
  decltype(cache_pos)().swap(cache_pos);
}

// Called once per matrix assembly; the table appears at the second call in a row with the same
// pattern, numbering, stamp, stride and element count. With special numbering the stride is an
// upper bound from the largest element: 4 nodes with 2 unknowns each give 4 * 2 * 4 * 2 = 64
// positions per element.
void LinEqAdmFE::prepareScatter(const DegFreeFE& dof) {
  const Matrix_prm_double& mp = mat_prm.mat(1, 1);
  const SparseDS* pattern = mp.sparse_adrs.ok() ? mp.sparse_adrs.getPtr() : nullptr;
  const GridFE& g = dof.grid();
  const int nel = g.getNoElms();
  const int stride = dof.specialNumbering()
                         ? g.getMaxNoNodesInElm() * dof.getNoDofPerNode() * g.getMaxNoNodesInElm() *
                               dof.getNoDofPerNode()
                         : (nel > 0 ? dof.getNoDofInElm(1) * dof.getNoEqsInElm(1) : 0);
  if (pattern == cache_pattern && &dof == cache_dof && dof.numberingStamp() == cache_stamp &&
      stride == cache_stride && nel == cache_nel) {
    // The same layout again: from this assembly on the positions are worth keeping. They are
    // checked on use, so a rebuilt pattern needs no reset.
    if (cache_pos.empty())
      cache_pos.assign(size_t(stride) * size_t(nel), 0);
    return;
  }
  // A first assembly over this layout walks its rows: a single assembly (a setup, a matrix
  // assembled once) does not pay for a table of positions larger than the matrix.
  cache_pattern = pattern;
  cache_dof = &dof;
  cache_stamp = dof.numberingStamp();
  cache_stride = stride;
  cache_nel = nel;
  // Swapping with an empty vector gives the memory back, which clear would not have to do. The
  // empty table also tells scatterSparse to walk the rows.
  decltype(cache_pos)().swap(cache_pos);
}

void LinEqAdmFE::scatterSparse(MatSparse_double& M, const ElmMatVec& em) {
  const SparseDS& p = M.pattern();
  const int e = em.getElmNo(), ne = em.getNoEqsInElm(), nd = em.getNoDofInElm();
  // An element larger than the stride would run into the next element's positions, so it is added
  // without the table, as is an element number outside 1..cache_nel.
  const bool cached = &p == cache_pattern && !cache_pos.empty() && e >= 1 && e <= cache_nel &&
                      ne * nd <= cache_stride;
  // Each element owns a fixed slice: with a stride of 64, element 3 starts at offset 128.
  int* pos = cached ? cache_pos.data() + size_t(e - 1) * size_t(cache_stride) : nullptr;
  const int* irow = p.getIrowPtr0() - 1; // one-based
  const int* jcol = p.getJcolPtr0() - 1;
  double* val = M.startOfAlloc() - 1;
  const int nrows = p.getNoRows();
  const int* rows = em.loc2glob_e.getPtr0();
  const int* cols = em.loc2glob_u.getPtr0();
  bool taken = false; // the element's columns sorted for the walks over its rows
  for (int i = 0; i < ne; ++i) {
    const int r = rows[i];
    const double* a = em.A[i + 1] + 1;
    if (r < 1 || r > nrows) {
      errorFP("LinEqAdmFE::assemble", "row %d outside the matrix (1..%d), not added", r, nrows);
      continue;
    }
    // Row r occupies the positions lo up to but not including hi, so an empty row has lo equal to
    // hi.
    const int lo = irow[r], hi = irow[r + 1];
    // Rows are packed by the element's own nd inside its slice, not by the largest possible width.
    int* at = pos ? pos + i * nd : nullptr;
    bool known = at != nullptr;
    // A remembered position counts only if it lies in this row and holds the expected column. An
    // unfilled 0 fails the range test, since positions start at 1, and one failure sends the whole
    // row to the walk below.
    for (int j = 0; j < nd && known; ++j) {
      const int k = at[j];
      known = k >= lo && k < hi && jcol[k] == cols[j];
    }
    if (!known) {
      // Sorting is put off until a row needs a walk and is then done once for the element, because
      // all its rows share the same columns.
      if (!taken) {
        columns.take(cols, nd);
        taken = true;
      }
      if (!at)
        at = columns.scratch();
      // The result is written through at, which points into the table when there is one, so the
      // walk itself fills the cache for the next assembly.
      columns.positions(jcol + 1, lo, hi, at);
    }
    for (int j = 0; j < nd; ++j) {
      const int k = at[j];
      // Position 0 marks a column that the pattern lacks in this row. That entry is reported and
      // dropped, while the rest of the row is still added.
      if (k == 0) {
        errorFP("LinEqAdmFE::assemble", "index (%d,%d), not in sparsity pattern", r, cols[j]);
        continue;
      }
      val[k] += a[j];
    }
  }
}

void LinEqAdmFE::assemble(const ElmMatVec& em) {
  if (compute_A) {
    LinEqMatrix& A = msys->A();
    int bm = 0, bn = 0;
    A.size(bm, bn);
    // The direct route needs a single block whose sparse matrix has one value per nonzero of its
    // pattern; other matrix kinds and block systems take the general assemble call.
    MatSparse_double* S = bm == 1 && bn == 1 ? A.mat(1, 1).cast2MatSparse_double() : nullptr;
    if (S && S->ok() && S->size() == S->pattern().getNoNonzeroes() && S->size() > 0)
      scatterSparse(*S, em);
    else
      A.assemble(em.A, em.loc2glob_e, em.loc2glob_u, em.getElmNo(), 1, 1);
  }
  if (compute_RHS)
    msys->b().assemble(em.b, em.loc2glob_e, em.getElmNo(), 1);
}

void LinEqAdmFE::assemble(const MxElmMatVec& mx) {
  const char* where = "LinEqAdmFE::assemble(MxElmMatVec&)";
  LinEqMatrix& A = msys->A();
  LinEqVector& b = msys->b();
  if (!A.ok() || !b.ok()) {
    errorFP(where, "the linear system has no matrix or vector (call initAssemble first); nothing "
                   "is added");
    return;
  }
  int m = 0, n = 0;
  A.size(m, n);
  // All block counts are compared before the first addition, so a mismatch cannot leave the system
  // half assembled.
  if (mx.getNoRowBlocks() != m || mx.getNoColBlocks() != n || b.size() != m) {
    errorFP(where,
            "the element systems have %d x %d blocks, the linear system %d x %d (%d vector "
            "blocks); nothing is added",
            mx.getNoRowBlocks(), mx.getNoColBlocks(), m, n, b.size());
    return;
  }
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      const ElmMatVec& em = mx(i, j);
      A.assemble(em.A, em.loc2glob_e, em.loc2glob_u, em.getElmNo(), i, j);
    }
    // With 3 block rows and 2 block columns, the vectors come from blocks (1,1), (2,2) and (3,2).
    const ElmMatVec& em = mx(i, i <= n ? i : n);
    b.assemble(em.b, em.loc2glob_e, em.getElmNo(), i);
  }
}
