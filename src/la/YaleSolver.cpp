/*
 * Factors a sparse matrix as L times U in the caller's order and solves with the factors. ndrv_
 * cuts the work array into pieces and calls nsf8_ for the structure, nnf8_ for the numbers, and
 * nns8_ or nnt8_ for further solves. Integers lie at the front and doubles behind them, so iwork
 * and rwork must address the same storage, and it must stay unchanged between the calls that build
 * and use the factors. U has a unit diagonal, L keeps the pivots' scale, and d holds the
 * reciprocal pivots.
 */
#include "la/YaleSolver.h"

// The routines take Fortran-style arguments: pointers to the first entry of each array. Inside,
// each array pointer is moved back by one so that x[1] is the first entry.

namespace {
constexpr int lratio = 2; // ints per double in the work array
}

extern "C" int ndrv_(int* n_, int* rperm, int* cperm, int* icperm, int* ia, int* ja, double* a,
                     double* rhs, double* sol, int* nsp_, int* iwork, double* rwork, int* esp,
                     int* path_, int* flag) {
  const int n = *n_, nsp = *nsp_, path = *path_;
  int* isp = iwork - 1;    // isp[1..lratio*nsp]
  double* rsp = rwork - 1; // rsp[1..nsp]
  if (path < 1 || path > 5) {
    *flag = 11 * n + 1;
    return 0;
  }
  // Two pointer arrays of n+1 ints come first: for n = 3, il is 1..4, iu is 5..8 and jl starts at
  // 9.
  const int il = 1, iu = il + n + 1, jl = iu + n + 1;
  if (path == 1 || path == 5) {
    // The pointer arrays, q and im take 4n+3 ints, and the rest is halved between the column
    // lists. For n = 3 and nsp = 50, 85 remain: jlmax is 42 and jumax 43.
    const long maxl = long(lratio) * nsp - 4L * n - 3;
    int jlmax = int(maxl / 2);
    const int q = jl + jlmax;
    const int im = q + n + 1;
    const int jutmp = im + n;
    int jumax = int(long(lratio) * nsp + 1 - jutmp);
    *esp = int(maxl / lratio);
    if (jlmax <= 0 || jumax <= 0) {
      *flag = 10 * n + 1;
      return 0;
    }
    nsf8_(n_, rperm, icperm, ia, ja, &isp[il], &isp[jl], &jlmax, &isp[iu], &isp[jutmp], &jumax,
          &isp[q], &isp[im], flag);
    if (*flag != 0)
      return 0;
    // Move U's column numbers down behind L's.
    const int nl = isp[il + n] - 1, nu = isp[iu + n] - 1;
    // ju never lies above jutmp, so copying upward reads each number before it can be overwritten.
    // The entries of iu are relative to the list and stay valid.
    const int ju = jl + nl;
    for (int j = 0; j < nu; ++j)
      isp[ju + j] = isp[jutmp + j];
  }
  // Real partition from the stored structure.
  int lmax = isp[il + n] - 1;
  // The lengths are read back from the pointer arrays, so paths 2 to 4 find the same partition
  // that path 1 or 5 left.
  const int nu = isp[iu + n] - 1;
  const int ju = jl + lmax;
  // First double wholly behind the last int. With ju = 12 and nu = 4 the last int is 15, inside
  // double 8, so l is 9.
  const int l = (ju + nu - 2 + lratio) / lratio + 1;
  const int d = l + lmax;
  const int u = d + n;
  // The two scratch vectors take the last 2n doubles, and U may grow from u up to tmp. A negative
  // esp tells how many doubles are lacking.
  const int row = nsp + 1 - n;
  const int tmp = row - n;
  int umax = tmp - u;
  *esp = umax - nu;
  if (path == 1 || path == 2) {
    if (umax <= 0) {
      *flag = 10 * n + 1;
      return 0;
    }
    // nnf8_ takes the solution before the right-hand side, the reverse of ndrv_.
    nnf8_(n_, rperm, cperm, icperm, ia, ja, a, sol, rhs, &isp[il], &isp[jl], &rsp[l], &lmax,
          &rsp[d], &isp[iu], &isp[ju], &rsp[u], &umax, &rsp[row], &rsp[tmp], flag);
    return 0;
  }
  *flag = 0;
  // Path 5 matches neither case below and returns with just the structure and esp set.
  if (path == 3)
    nns8_(n_, rperm, cperm, &isp[il], &isp[jl], &rsp[l], &rsp[d], &isp[iu], &isp[ju], &rsp[u], sol,
          rhs, &rsp[tmp]);
  else if (path == 4)
    nnt8_(n_, rperm, cperm, &isp[il], &isp[jl], &rsp[l], &rsp[d], &isp[iu], &isp[ju], &rsp[u], sol,
          rhs, &rsp[tmp]);
  return 0;
}

// Symbolic factorization: the structure of L (il, jl) and U (iu, ju) row by row, from a sorted
// linked list of the reduced row's columns (links in q, head and end mark n+1).
extern "C" int nsf8_(int* n_, int* rperm, int* icperm, int* ia_, int* ja_, int* il_, int* jl_,
                     int* jlmax_, int* iu_, int* ju_, int* jumax_, int* q_, int* im_, int* flag) {
  const int n = *n_, jlmax = *jlmax_, jumax = *jumax_;
  const int* r = rperm - 1;
  const int* ic = icperm - 1;
  const int* ia = ia_ - 1;
  const int* ja = ja_ - 1;
  int* il = il_ - 1;
  int* jl = jl_ - 1;
  int* iu = iu_ - 1;
  int* ju = ju_ - 1;
  int* q = q_ - 1;
  int* im = im_ - 1;
  const int np1 = n + 1;
  int jlptr = 0, juptr = 0;
  il[1] = 1;
  iu[1] = 1;
  for (int k = 1; k <= n; ++k) {
    const int rk = r[k];
    // An empty list: n+1 serves as both head and end mark, and being larger than every column it
    // stops each search.
    q[np1] = np1;
    const int jmin = ia[rk], jmax = ia[rk + 1] - 1;
    if (jmin > jmax) {
      *flag = n + rk;
      return 0;
    }
    for (int j = jmin; j <= jmax; ++j) {
      // Columns are renumbered to their place in the elimination order, so the list is sorted by
      // that order.
      const int vj = ic[ja[j]];
      int m, qm = np1;
      do {
        m = qm;
        qm = q[m];
      } while (qm < vj);
      // The column is already linked, so the row holds it twice. Otherwise it goes between m and
      // qm: 4 put into 2, 5 gives q[2] = 4 and q[4] = 5.
      if (qm == vj) {
        *flag = 2 * n + rk;
        return 0;
      }
      q[m] = vj;
      q[vj] = qm;
    }
    // Columns below k: L's row k, each merging the needed part of U's row into the list.
    int i = np1;
    // The list grows while it is walked; fill columns are linked behind i, so those below k are
    // still reached.
    for (;;) {
      i = q[i];
      if (i >= k)
        break;
      if (++jlptr > jlmax) {
        *flag = 3 * n + k;
        return 0;
      }
      jl[jlptr] = i;
      // U's rows are stored in increasing order with columns above i, so the search can go on from
      // i instead of restarting at the head.
      int qm = i;
      const int umin = iu[i], umaxi = im[i];
      for (int j = umin; j <= umaxi; ++j) {
        const int vj = ju[j];
        // Later rows need row i only up to column k: eliminating with row k then brings in the
        // remaining columns, which row k has just taken over. The present merge still runs to the
        // old end in umaxi.
        if (vj == k)
          im[i] = j;
        int m;
        do {
          m = qm;
          qm = q[m];
        } while (qm < vj);
        if (qm != vj) {
          q[m] = vj;
          q[vj] = qm;
          qm = vj;
        }
      }
    }
    // Column k is absent even after fill, and without pivoting there is no other choice for the
    // diagonal.
    if (i != k) {
      *flag = 5 * n + k;
      return 0;
    }
    // Columns above k: U's row k.
    for (i = q[k]; i <= n; i = q[i]) {
      if (++juptr > jumax) {
        *flag = 6 * n + k;
        return 0;
      }
      ju[juptr] = i;
    }
    im[k] = juptr;
    il[k + 1] = jlptr + 1;
    iu[k + 1] = juptr + 1;
  }
  *flag = 0;
  return 0;
}

// Back substitution with U (unit diagonal) and the permutation back to the original columns.
static void backSubstitute(int n, const int* c, const int* iu, const int* ju, const double* u,
                           double* tmp, double* z) {
  // Runs downward because row k needs the finished values of the columns above k.
  for (int k = n; k >= 1; --k) {
    double s = tmp[k];
    for (int j = iu[k]; j < iu[k + 1]; ++j)
      s -= u[j] * tmp[ju[j]];
    tmp[k] = s;
    z[c[k]] = s;
  }
}

extern "C" int nnf8_(int* n_, int* rperm, int* cperm, int* icperm, int* ia_, int* ja_, double* a_,
                     double* sol, double* rhs, int* il_, int* jl_, double* l_, int* lmax,
                     double* d_, int* iu_, int* ju_, double* u_, int* umax, double* row_,
                     double* tmp_, int* flag) {
  const int n = *n_;
  const int* r = rperm - 1;
  const int* c = cperm - 1;
  const int* ic = icperm - 1;
  const int* ia = ia_ - 1;
  const int* ja = ja_ - 1;
  const double* a = a_ - 1;
  // Without a right-hand side (rhs and sol null) only the factors are made.
  const bool solve = rhs != nullptr && sol != nullptr;
  double* z = solve ? sol - 1 : nullptr;
  const double* b = solve ? rhs - 1 : nullptr;
  const int* il = il_ - 1;
  const int* jl = jl_ - 1;
  double* l = l_ - 1;
  double* d = d_ - 1;
  const int* iu = iu_ - 1;
  const int* ju = ju_ - 1;
  double* u = u_ - 1;
  double* row = row_ - 1;
  double* tmp = tmp_ - 1;
  // The stored structure must fit the space before any number is written.
  if (il[n + 1] - 1 > *lmax) {
    *flag = 4 * n + 1;
    return 0;
  }
  if (iu[n + 1] - 1 > *umax) {
    *flag = 7 * n + 1;
    return 0;
  }
  for (int k = 1; k <= n; ++k) {
    const int rk = r[k];
    // Only positions in the row's structure are cleared. The structure includes all fill, so old
    // values elsewhere in row are not read.
    for (int j = il[k]; j < il[k + 1]; ++j)
      row[jl[j]] = 0.0;
    row[k] = 0.0;
    for (int j = iu[k]; j < iu[k + 1]; ++j)
      row[ju[j]] = 0.0;
    for (int j = ia[rk]; j < ia[rk + 1]; ++j)
      row[ic[ja[j]]] = a[j];
    double sum = solve ? b[rk] : 0.0;
    // jl is increasing within a row, so row[i] has received the updates from all earlier columns
    // before it is used.
    for (int j = il[k]; j < il[k + 1]; ++j) {
      const int i = jl[j];
      const double v = row[i];
      l[j] = v;
      // Forward elimination of the right-hand side runs along with the factorization, leaving only
      // the back substitution.
      if (solve)
        sum -= v * tmp[i];
      for (int m = iu[i]; m < iu[i + 1]; ++m)
        row[ju[m]] -= v * u[m];
    }
    // The test is for an exact zero, and the flag carries the position k in the elimination order,
    // not the original row.
    if (row[k] == 0.0) {
      *flag = 8 * n + k;
      return 0;
    }
    // The reciprocal is stored so that later solves multiply: a pivot of 4 gives 0.25, and a U
    // entry of 2 becomes 0.5.
    const double dk = 1.0 / row[k];
    d[k] = dk;
    if (solve)
      tmp[k] = sum * dk;
    for (int j = iu[k]; j < iu[k + 1]; ++j)
      u[j] = row[ju[j]] * dk;
  }
  if (solve)
    backSubstitute(n, c, iu, ju, u, tmp, z);
  *flag = 0;
  return 0;
}

extern "C" int nns8_(int* n_, int* rperm, int* cperm, int* il_, int* jl_, double* l_, double* d_,
                     int* iu_, int* ju_, double* u_, double* sol, double* rhs, double* tmp_) {
  const int n = *n_;
  const int* r = rperm - 1;
  const int* il = il_ - 1;
  const int* jl = jl_ - 1;
  const double* l = l_ - 1;
  const double* d = d_ - 1;
  const double* b = rhs - 1;
  double* tmp = tmp_ - 1;
  for (int k = 1; k <= n; ++k) {
    // The right-hand side is in original row order; tmp is in elimination order.
    double s = b[r[k]];
    for (int j = il[k]; j < il[k + 1]; ++j)
      s -= l[j] * tmp[jl[j]];
    tmp[k] = s * d[k];
  }
  backSubstitute(n, cperm - 1, iu_ - 1, ju_ - 1, u_ - 1, tmp, sol - 1);
  return 0;
}

extern "C" int nnt8_(int* n_, int* rperm, int* cperm, int* il_, int* jl_, double* l_, double* d_,
                     int* iu_, int* ju_, double* u_, double* sol, double* rhs, double* tmp_) {
  const int n = *n_;
  const int* r = rperm - 1;
  const int* c = cperm - 1;
  const int* il = il_ - 1;
  const int* jl = jl_ - 1;
  const double* l = l_ - 1;
  const double* d = d_ - 1;
  const int* iu = iu_ - 1;
  const int* ju = ju_ - 1;
  const double* u = u_ - 1;
  const double* b = rhs - 1;
  double* z = sol - 1;
  double* tmp = tmp_ - 1;
  // For the transposed system the permutations change roles: the right-hand side is read by column
  // order and the solution is written by row order.
  for (int k = 1; k <= n; ++k)
    tmp[k] = b[c[k]];
  for (int k = 1; k <= n; ++k) {
    // A stored row of U is a column of its transpose, so each finished value is pushed into the
    // later unknowns instead of being gathered.
    const double tk = tmp[k];
    for (int j = iu[k]; j < iu[k + 1]; ++j)
      tmp[ju[j]] -= u[j] * tk;
  }
  for (int k = n; k >= 1; --k) {
    // L's diagonal is the pivot itself, so the scaling by d must come before the value is pushed
    // to the earlier unknowns.
    const double t = tmp[k] * d[k];
    for (int j = il[k]; j < il[k + 1]; ++j)
      tmp[jl[j]] -= l[j] * t;
    z[r[k]] = t;
  }
  return 0;
}
