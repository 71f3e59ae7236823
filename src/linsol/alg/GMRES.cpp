/*
 * Solves a linear system in cycles of up to nsearch directions. Each cycle of solve() starts from
 * the left-preconditioned residual s, builds an orthonormal basis with its Hessenberg matrix, lets
 * solveY find the coefficients that minimize the residual, and lets combineBasis turn them into a
 * correction of x. wvec and tvec are work space shared by these steps, so their order matters.
 */
#include "linsol/alg/GMRES.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"
#include "linsol/alg/SolverNameText.h"

GMRES::GMRES(int k) : searchAsked(k), nsearch(k) {
  solverPrm->solver_classname = "GMRES";
  solverPrm->restart = true;
  solverPrm->nsearchvec = k;
}

GMRES::GMRES(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {
  if (!solverPrm->restart) {
    warningFP("GMRES::construtor", "the algorithm must be in restart mode!");
    solverPrm->restart = true;
  }
  if (solverPrm->nsearchvec <= 0) {
    warningFP("GMRES::constructor", "LinEqSolver_prm.nsearchv must be bigger than 0. (default 5)");
    solverPrm->nsearchvec = 5;
  }
  nsearch = searchAsked = solverPrm->nsearchvec;
}

GMRES::~GMRES() = default;

// Everything here depends on nsearch and is rebuilt with it: k = 3 gives 4 by 3 matrices, 3
// rotations and a right-hand side of 4 entries.
void GMRES::sizeSmallSystem() {
  const int k = nsearch;
  hessenberg.redim(k + 1, k);
  triangular.redim(k + 1, k);
  coeffs.redim(k);
  rotCos.assign(std::size_t(k), 0.0);
  rotSin.assign(std::size_t(k), 0.0);
  rotRhs.assign(std::size_t(k) + 1, 0.0);
  projections.assign(std::size_t(k), 0.0);
  blockViews.assign(std::size_t(k), nullptr);
}

void GMRES::redim(LinEqSystem& sys) {
  // Derived from searchAsked, not from the last nsearch, so a count chosen for one system does not
  // carry over to the next. A negative result stops the set-up, and solve() then returns false.
  nsearch = searchVectorsFor(sys, searchAsked, 1, 2, "GMRES::redim");
  if (nsearch < 0)
    return;
  beta = 0.0;
  KrylovItSolver::redim(sys);
  prepare(LEFTPREC_RES);
  krylovBasis.redim(nsearch);
  krylovBasis.redimEntries(sys.x());
  wvec.redim(sys.x());
  tvec.redim(sys.x());
  correction.rebind(wvec);
  sizeSmallSystem();
}

bool GMRES::ok() const {
  return KrylovItSolver::ok() && krylovBasis.ok() && wvec.ok() && tvec.ok() && hessenberg.ok() &&
         coeffs.ok() && correction.ok();
}

String GMRES::prm2name() const {
  return aform("GMRES(%d)", searchAsked);
}

void GMRES::name2prm(LinEqSolver_prm& prm, const String& name) const {
  prm.solver_classname = "GMRES";
  if (!name.contains('('))
    errorFP("GMRES::name2prm", "name=[%s] does not contain '(', # search dir. vectors=?",
            name.c_str());
  prm.nsearchvec = qv::solvername::readAfterParen<int>(name);
}

// Forms w = y1 v1 + ... + yk vk over the ncols columns built in this cycle. It overwrites wvec, so
// it must run after the basis is complete and solveY has filled coeffs. Blocks held as Vec_double
// are summed through raw pointers.
void GMRES::combineBasis() {
  const int k = ncols;
  wvec = 0.0;
  for (int b = 1; b <= wvec.size(); ++b) {
    Vec_double* wb = wvec.vec(b).cast2Vec_double();
    bool dense = wb != nullptr;
    for (int m = 1; m <= k && dense; ++m) {
      Vec_double* vb = krylovBasis(m).vec(b).cast2Vec_double();
      dense = vb != nullptr;
      blockViews[std::size_t(m - 1)] = dense ? vb->getPtr0() : nullptr;
    }
    if (!dense)
      continue;
    double* w = wb->getPtr0();
    const double* y = coeffs.getPtr0();
    const int n = wb->size();
    for (int m = 0; m < k; ++m) {
      const double* v = blockViews[std::size_t(m)];
      const double ym = y[m];
      for (int i = 0; i < n; ++i)
        w[i] += ym * v[i];
    }
  }
  // Blocks of another vector class: through the block vector's own update.
  for (int b = 1; b <= wvec.size(); ++b)
    if (!wvec.vec(b).cast2Vec_double() || !krylovBasis(1).vec(b).cast2Vec_double()) {
      for (int m = 1; m <= k; ++m)
        wvec.vec(b).add(wvec.vec(b), coeffs(m), krylovBasis(m).vec(b));
    }
}

// Minimizes the norm of beta0 e1 - H y. The work is done on the copy in triangular, so H stays
// unchanged. Only the first ncols columns count, and the other entries of y become zero.
void GMRES::solveY(const MatSimple_double& H, double beta0, Vec_double& y) {
  const int k = nsearch;
  // Reduce H to upper triangular form by Givens rotations, applied to beta e1 as well.
  for (int j = 1; j <= k; ++j)
    for (int i = 1; i <= k + 1; ++i)
      triangular(i, j) = H(i, j);
  std::fill(rotRhs.begin(), rotRhs.end(), 0.0);
  rotRhs[0] = beta0;
  int used = ncols;
  for (int j = 1; j <= used; ++j) {
    for (int i = 1; i < j; ++i) { // earlier rotations on column j
      const double c = rotCos[std::size_t(i - 1)], s = rotSin[std::size_t(i - 1)];
      const double a = triangular(i, j), b = triangular(i + 1, j);
      triangular(i, j) = c * a + s * b;
      triangular(i + 1, j) = -s * a + c * b;
    }
    const double a = triangular(j, j), b = triangular(j + 1, j);
    const double rho = std::hypot(a, b);
    if (rho == 0.0) { // the column adds nothing: the problem uses the columns before it
      used = j - 1;
      break;
    }
    // The rotation turns (a, b) into (rho, 0): a = 3, b = 4 give rho = 5, c = 0.6, s = 0.8, and a
    // right-hand entry g = 10 splits into 6 and -8.
    const double c = a / rho, s = b / rho;
    rotCos[std::size_t(j - 1)] = c;
    rotSin[std::size_t(j - 1)] = s;
    triangular(j, j) = rho;
    triangular(j + 1, j) = 0.0;
    const double g = rotRhs[std::size_t(j - 1)];
    rotRhs[std::size_t(j - 1)] = c * g;
    rotRhs[std::size_t(j)] = -s * g;
  }
  for (int i = 1; i <= k; ++i)
    y(i) = 0.0;
  // Back substitution from the last used column. The diagonal holds the rho values, and a zero one
  // has already cut used short.
  for (int i = used; i >= 1; --i) {
    double sum = rotRhs[std::size_t(i - 1)];
    for (int j = i + 1; j <= used; ++j)
      sum -= triangular(i, j) * y(j);
    y(i) = sum / triangular(i, i);
  }
}

bool GMRES::solve(LinEqSystem& sys) {
  redim(sys);
  if (nsearch < 0)
    return convflag = false;
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  const LinEqPrecMode mode = S.precMode();
  // With a right part, wvec is the input of applyRightPrec, so the result goes to tvec; otherwise
  // the correction is wvec itself.
  correction.rebind(mode == RIGHT_PREC || mode == SPLIT_PREC ? tvec : wvec);
  const int k = nsearch;
  while (true) {
    if (niterations >= max_iterations)
      break;
    if (satisfied())
      break;
    if (niterations > 0)
      restart();
    beta = s->norm(l2);
    if (beta == 0.0 || !std::isfinite(beta)) { // s = 0: x solves the system
      endOnBreakdown(beta == 0.0);
      break;
    }
    LinEqVector& v1 = krylovBasis(1);
    v1 = *s;
    v1.mult(1.0 / beta);
    // The projections are added into the matrix with +=, so it must start each cycle at zero.
    hessenberg.fill(0.0);
    ncols = k;
    for (int j = 1; j <= k; ++j) {
      LinEqVector& vj = krylovBasis(j);
      S.applyRightPrec(vj, wvec);
      S.matvec(wvec, tvec, NOT_TRANSPOSED, false);
      S.applyLeftPrec(tvec, wvec);
      const double before = wvec.norm(l2);
      // Classical Gram-Schmidt, repeated once when it cancelled much of w.
      double after = before;
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= j; ++i)
          projections[std::size_t(i - 1)] = inner(wvec, krylovBasis(i));
        for (int i = 1; i <= j; ++i) {
          const double h = projections[std::size_t(i - 1)];
          hessenberg(i, j) += h;
          wvec.add(wvec, -h, krylovBasis(i));
        }
        const double previous = after;
        after = wvec.norm(l2);
        // A norm falling from 10 to 6 is accepted; from 10 to 3 means much cancellation, so a
        // second pass removes what rounding left along the basis.
        if (after > 0.5 * previous)
          break;
      }
      hessenberg(j + 1, j) = after;
      // The Krylov space is exhausted (w lies in the span of the basis): the cycle ends here.
      if (!(after > 1e-14 * before) || !std::isfinite(after)) {
        hessenberg(j + 1, j) = 0.0;
        ncols = j;
        break;
      }
      // The basis has k vectors, so the last column has no successor to store.
      if (j == k)
        break;
      LinEqVector& next = krylovBasis(j + 1);
      next = wvec;
      next.mult(1.0 / after);
    }
    // Iterations are counted in whole cycles, and the limit is tested only between them: with k =
    // 5 and a limit of 12, the count can reach 15.
    niterations += k;
    solveY(hessenberg, beta, coeffs);
    combineBasis();
    S.applyRightPrec(wvec, *correction);
    LinEqVector& x = S.x();
    x.add(x, *correction);
    updateCommBlk();
  }
  exit();
  const long long W = wvec.getWork(INNER_WORK);
  workCount += ((long long)(k)*k * k + ((long long)(k)*k + 2LL * k + 4) * W + 2) * niterations;
  // The last term is the two (k + 1) by k matrices at 8 bytes a number, in units of 1048576 bytes;
  // k = 5 means 480 bytes.
  storageCount += k * krylovBasis(1).getStorage() + coeffs.getStorage() + wvec.getStorage() +
                  tvec.getStorage() + 2.0 * (k + 1) * k * 8.0 / 1048576.0;
  return convflag;
}
