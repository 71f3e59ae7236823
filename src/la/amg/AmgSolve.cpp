// Solution phase of the algebraic multigrid routine: control words of the cycling, Gauss-Seidel
// relaxation by point type, restriction and interpolation through the stored weights, the
// coarsest-level solve, the adaptive choice of the coarsest level, conjugate-gradient steps and
// the stopping rules.
#include <algorithm>
#include <cmath>

#include "la/YaleSolver.h"
#include "la/amg/AmgModule.h"
#include "la/amg/AmgOutput.h"

namespace qv::amg {

namespace {

// Sweep order of a relaxation control word: sweeps and point types.
struct Sweeps {
  int count = 1;
  int types[8] = {3, 1};
  int ntypes = 2;
};

// Splits the word into digits through st.iarr: the first is not used here, the second is the sweep
// count, the rest are point types in order. The default 1131 gives one sweep of type 3, then type
// 1.
Sweeps decodeSweeps(int word, State& st) {
  Sweeps s;
  if (word == 0)
    word = 1131;
  const int nd = std::min(idec_(word, 9, st.iarr), 9);
  s.count = st.iarr[2];
  s.ntypes = std::max(0, nd - 2);
  for (int t = 0; t < s.ntypes; ++t)
    s.types[t] = st.iarr[3 + t];
  return s;
}

// The cycling of one call, with the settings decoded from the control words.
class Cycling {
public:
  Cycling(Arrays& x, State& st) : x(x), st(st), a(x.a), u(x.u), f(x.f), ia(x.ia), ja(x.ja) {}

  // These values hold when ncyc is 0. igam picks the cycle shape, a nonzero icgr adds a
  // conjugate-gradient step after each cycle, and iconv picks the stopping rule, where 1 runs all
  // ncycle cycles.
  int igam = 1, icgr = 0, iconv = 1, ncycle = 10;
  int msel = 2;
  double fac = 0.7;
  Sweeps down, up;
  int nsc = 1, nrcx = 0;
  // Negative codes are warnings and cycling goes on; a positive code makes solve_ return at once.
  int ierror = 0;

  void cyc_(int kgr, bool firstOfCall);
  double resid_(int k) const;
  void usave_();
  void cg_(int iter);

private:
  Arrays& x;
  State& st;
  One<double> a, u, f;
  One<int> ia, ja;
  int cgShift = 0;
  double s2old = 0.0;
  bool haveDirection = false;

  // A level's interpolation weights lie between its matrix rows and those of the next level. The
  // rows therefore end where the first weight block starts, and ia[i + 1] cannot give the end of
  // the last row.
  int rowsEnd(int k) const { return x.ig[st.iminw[k]]; }
  int rowEnd(int i, int hi, int re) const { return i < hi ? ia[i + 1] : re; }
  int blockEnd(int b, int k) const { return b < st.imaxw[k] ? x.ig[b + 1] : ia[st.imin[k + 1]]; }
  // f_i - sum_j a_ij u_j of row i ending at e.
  double rowResidual(int i, int e) const {
    double s = f[i];
    for (int q = ia[i]; q < e; ++q)
      s -= a[q] * u[ja[q]];
    return s;
  }
  // Solves equation i for u[i] with the newest neighbour values. The diagonal must be the row's
  // first entry and nonzero, as the loop skips it and the result is divided by it.
  void gs(int i, int e) {
    double s = f[i];
    for (int q = ia[i] + 1; q < e; ++q)
      s -= a[q] * u[ja[q]];
    u[i] = s / a[ia[i]];
  }
  void relx_(int k, int type);
  void resc_(int k);
  void inta_(int k);
  void putz_(int k);
  void vscale_(int k, int ivstar);
  void coarse_();
  void nrmu_(int k);
  bool yale(int path, int& flag, int& esp);
  void relaxCoarsest();
};

void Cycling::relx_(int k, int type) {
  const float t0 = cpuNow();
  const int lo = st.imin[k], hi = st.imax[k], re = rowsEnd(k);
  switch (type) {
  case 1:
    for (int i = lo; i <= hi; ++i)
      if (x.icg(i) < 1)
        gs(i, rowEnd(i, hi, re));
    break;
  case 3:
    for (int i = lo; i <= hi; ++i)
      if (x.icg(i) > 0)
        gs(i, rowEnd(i, hi, re));
    break;
  case 4:
    for (int i = lo; i <= hi; ++i)
      if (x.icg(i) == 0)
        gs(i, rowEnd(i, hi, re));
    for (int i = lo; i <= hi; ++i)
      if (x.icg(i) > 0)
        gs(i, rowEnd(i, hi, re));
    for (int i = st.nstcol[k]; i < listEnd; i = -x.icg(i))
      gs(i, rowEnd(i, hi, re));
    break;
  default:
    for (int i = lo; i < hi; ++i)
      gs(i, ia[i + 1]);
    gs(hi, re);
  }
  st.time[13] += cpuNow() - t0;
}

double Cycling::resid_(int k) const {
  const int lo = st.imin[k], hi = st.imax[k], re = rowsEnd(k);
  double s = 0.0;
  for (int i = lo; i <= hi; ++i) {
    const double r = rowResidual(i, rowEnd(i, hi, re));
    s += r * r;
  }
  return std::sqrt(s);
}

// Builds the right-hand side of level k from the residual of level k - 1, as the transpose of
// inta_. The first loop assigns the coarse points' own residuals and must run before the second,
// which adds the weighted residuals of the interpolated points.
void Cycling::resc_(int k) {
  const float t0 = cpuNow();
  const int kf = k - 1, hi = st.imax[kf], re = rowsEnd(kf);
  for (int c = st.imin[k]; c <= st.imax[k]; ++c) {
    const int p = x.ifine(c);
    f[c] = rowResidual(p, rowEnd(p, hi, re));
  }
  for (int b = st.iminw[kf]; b <= st.imaxw[kf]; ++b) {
    const int p = x.ifine(b);
    const double d = rowResidual(p, rowEnd(p, hi, re));
    for (int q = x.ig[b]; q < blockEnd(b, kf); ++q)
      f[ja[q]] += a[q] * d;
  }
  st.time[12] += cpuNow() - t0;
}

// Adds the correction of level k + 1 to u on level k. Coarse points pass their value on unchanged;
// a point with a weight block gets the weighted sum.
void Cycling::inta_(int k) {
  const float t0 = cpuNow();
  for (int c = st.imin[k + 1]; c <= st.imax[k + 1]; ++c)
    u[x.ifine(c)] += u[c];
  for (int b = st.iminw[k]; b <= st.imaxw[k]; ++b) {
    double s = 0.0;
    for (int q = x.ig[b]; q < blockEnd(b, k); ++q)
      s += a[q] * u[ja[q]];
    u[x.ifine(b)] += s;
  }
  st.time[11] += cpuNow() - t0;
}

// Unknowns on a coarser level are a correction to the finer one, so each visit must start from 0.
void Cycling::putz_(int k) {
  const float t0 = cpuNow();
  for (int i = st.imin[k]; i <= st.imax[k]; ++i)
    u[i] = 0.0;
  st.time[15] += cpuNow() - t0;
}

// Scales the coarse correction by (u, f) / (u, Au), the best step length along u for a symmetric
// positive definite operator. cyc_ passes 3 - igam, so only igam 2 scales. A zero denominator
// leaves the correction unchanged.
void Cycling::vscale_(int k, int ivstar) {
  if (ivstar != 1)
    return;
  const float t0 = cpuNow();
  const int lo = st.imin[k], hi = st.imax[k], re = rowsEnd(k);
  double s1 = 0.0, s2 = 0.0;
  for (int i = lo; i <= hi; ++i) {
    double au = 0.0;
    const int e = rowEnd(i, hi, re);
    for (int q = ia[i]; q < e; ++q)
      au += a[q] * u[ja[q]];
    s1 += u[i] * f[i];
    s2 += u[i] * au;
  }
  const double factor = s2 == 0.0 ? 1.0 : s1 / s2;
  for (int i = lo; i <= hi; ++i)
    u[i] *= factor;
  st.time[14] += cpuNow() - t0;
}

// With irow0 equal to 1 the solution is shifted so that its last value is 0, matching the value
// yale fixes.
void Cycling::nrmu_(int k) {
  if (st.irow0 > 1)
    return;
  const int lo = st.imin[k], hi = st.imax[k];
  const double last = u[hi];
  for (int i = lo; i <= hi; ++i)
    u[i] -= last;
}

// One call of the direct solver on the coarsest level, its columns renumbered from 1, the
// permutations behind the level's operator in JA and the work area behind it in A. With a
// singular matrix the last point's row is the identity row during the factorization and its
// right-hand side 0, so the last variable is fixed at 0.
bool Cycling::yale(int path, int& flag, int& esp) {
  const int m = st.m, lo = st.imin[m], hi = st.imax[m];
  const int jhi = rowsEnd(m) - 1, np = hi - lo + 1, off = lo - 1;
  const bool fix = st.irow0 == 1;
  const int lastLen = jhi - ia[hi] + 1;
  // JA needs room behind the operator for three permutations and, if the last row is saved, two
  // integers per double: with np 40 and 5 entries in that row, 120 + 10. Failing here leaves the
  // arrays untouched.
  if (x.ndja < jhi + 3 * np + (fix && path == 1 ? 2 * lastLen : 0))
    return false;
  const int r = jhi + 1, c = r + np, ic = c + np;
  if (path == 1)
    for (int i = 1; i <= np; ++i) {
      ja[r + i - 1] = i;
      ja[c + i - 1] = i;
      ja[ic + i - 1] = i;
    }
  // The last row's values are kept behind the permutations while the row is the identity.
  unsigned char* saved = reinterpret_cast<unsigned char*>(ja.at(ic + np));
  // Columns become local: with lo 101, off is 100 and column 103 turns into 3. ia keeps its values
  // because ja and a are passed from their first element.
  for (int q = ia[lo]; q <= jhi; ++q)
    ja[q] -= off;
  const int endSaved = ia[hi + 1];
  ia[hi + 1] = jhi + 1;
  double fLast = f[hi];
  // The right-hand side is zeroed on both paths, but the matrix row is replaced only for
  // factoring, since path 3 solves with the stored factors.
  if (fix) {
    f[hi] = 0.0;
    if (path == 1)
      for (int q = ia[hi], t = 0; q <= jhi; ++q, ++t) {
        std::memcpy(saved + t * sizeof(double), a.at(q), sizeof(double));
        a[q] = q == ia[hi] ? 1.0 : 0.0;
      }
  }
  int n = np, nsp = x.nda - jhi;
  // The solver reads its one work area both as integers and as reals.
  ndrv_(&n, ja.at(r), ja.at(c), ja.at(ic), ia.at(lo), ja.at(1), a.at(1), f.at(lo), u.at(lo), &nsp,
        reinterpret_cast<int*>(a.at(jhi + 1)), a.at(jhi + 1), &esp, &path, &flag);
  if (fix) {
    f[hi] = fLast;
    u[hi] = 0.0;
    if (path == 1)
      for (int q = ia[hi], t = 0; q <= jhi; ++q, ++t)
        std::memcpy(a.at(q), saved + t * sizeof(double), sizeof(double));
  }
  ia[hi + 1] = endSaved;
  for (int q = ia[lo]; q <= jhi; ++q)
    ja[q] += off;
  return true;
}

// With nrcx 0, runs at most 10 passes of 10 full sweeps until the residual falls to 1 percent of
// its start or to 1e-12 of the largest right-hand side entry. A starting residual of 5 with fmax
// 100 gives the target 0.05.
void Cycling::relaxCoarsest() {
  const int m = st.m;
  if (nrcx > 0) {
    for (int s = 0; s < nrcx; ++s)
      relx_(m, 2);
    return;
  }
  double fmax = 0.0;
  for (int i = st.imin[m]; i <= st.imax[m]; ++i)
    fmax = std::max(fmax, std::fabs(f[i]));
  const float t0 = cpuNow();
  const double target = std::max(1e-12 * fmax, 0.01 * resid_(m));
  st.time[15] += cpuNow() - t0;
  for (int pass = 0; pass < 10; ++pass) {
    for (int s = 0; s < 10; ++s)
      relx_(m, 2);
    const float t1 = cpuNow();
    const double r = resid_(m);
    st.time[15] += cpuNow() - t1;
    if (r <= target)
      break;
  }
}

// Solves on level m. While ifac is 0 the stored factors are reused; otherwise the matrix is
// factored first. If that fails, nsc becomes 1 for the rest of the call, a warning code is kept
// and relaxation takes over, so the cycle can go on.
void Cycling::coarse_() {
  if (nsc == 2) {
    const float t0 = cpuNow();
    int flag = 0, esp = 0;
    if (st.ifac == 0) {
      yale(3, flag, esp);
      st.time[17] += cpuNow() - t0;
      return;
    }
    const int m = st.m;
    const int jhi = rowsEnd(m) - 1, np = st.imax[m] - st.imin[m] + 1;
    if (!yale(1, flag, esp)) {
      nsc = 1;
      Out(st.ium, "(' --- WARNG IN COARSE: NO YALE-SMP BECAUSE NDJA TOO ','SMALL')");
      ierror = -3;
    } else if (flag == 0) {
      st.mda = std::max(st.mda, x.nda - esp);
      st.mdja = std::max(st.mdja, jhi + 3 * np);
      st.ifac = 0;
      st.time[17] += cpuNow() - t0;
      return;
    } else {
      nsc = 1;
      if (esp < 0) {
        Out(st.ium, "(' --- WARNG IN COARSE: NO YALE-SMP BECAUSE NDA TOO SMALL')");
        ierror = -1;
      } else {
        Out(st.ium, "(' --- WARNG IN COARSE: NO YALE-SMP BECAUSE OF ERROR IN ','FACTORIZATION,',/,"
                    "'     CODE=',I8)")
            .i(flag);
        ierror = -32;
      }
    }
    st.time[17] += cpuNow() - t0;
  }
  relaxCoarsest();
}

// Runs one cycle as a state machine: DOWN relaxes and moves to k + 1, COARSE restricts into level
// k and solves there if it is the coarsest, and UP interpolates to k - 1, relaxes and decides
// whether to descend again. The first cycle of a call sets ifac so that the matrix is factored
// anew.
void Cycling::cyc_(int kgr, bool firstOfCall) {
  if (firstOfCall)
    st.ifac = 1;
  bool armed = msel == 2;
  int mink = 1000000;
  // Only levels with at most a tenth of the points are watched: 1000 points give 100, and a level
  // of 100 points passes because imax - imin is 99.
  const int nptsf = (st.imax[kgr] - st.imin[kgr] + 1) / 10;
  if (st.m <= kgr) {
    coarse_();
    nrmu_(kgr);
    return;
  }
  int* visits = st.iarr;
  for (int k = kgr; k <= st.m; ++k)
    visits[k] = 0;
  const int ivstar = 3 - igam;
  int k = kgr;
  enum { DOWN, COARSE, UP } step = DOWN;
  for (;;) {
    if (step == DOWN) {
      for (int s = 0; s < down.count; ++s)
        for (int t = 0; t < down.ntypes; ++t)
          relx_(k, down.types[t]);
      if (armed && st.imax[k] - st.imin[k] < nptsf) {
        if (mink == 1000000)
          mink = k;
        const float t0 = cpuNow();
        st.resi[k] = resid_(k);
        st.time[15] += cpuNow() - t0;
      }
      ++visits[k];
      ++k;
      step = COARSE;
    }
    if (step == COARSE) {
      putz_(k);
      resc_(k);
      if (k < st.m) {
        step = DOWN;
        continue;
      }
      coarse_();
      step = UP;
    }
    // Up one level.
    vscale_(k, ivstar);
    --k;
    inta_(k);
    for (int s = 0; s < up.count; ++s)
      for (int t = 0; t < up.ntypes; ++t)
        relx_(k, up.types[t]);
    if (armed && k >= mink && k > kgr) {
      const float t0 = cpuNow();
      const double r = resid_(k);
      st.time[15] += cpuNow() - t0;
      // The stored residual dates from before the descent. With 10 stored and fac 0.7, a value of
      // 8 means the coarser levels helped too little, so k becomes the coarsest level and is
      // solved from zero; a 6 ends the checks for this cycle.
      if (st.resi[k] * fac <= r) {
        // The direct solver's work area starts right behind level k's operator and overwrites the
        // weights and levels stored there, so later calls must not use them either.
        if (nsc == 2)
          st.levels = k;
        st.m = k;
        st.ifac = 1;
        step = COARSE;
        continue;
      }
      armed = false;
    }
    if (k == kgr) {
      nrmu_(kgr);
      return;
    }
    // From igam 3 on, a level descends twice before moving up. With 3 the count stays, so later
    // arrivals from above descend once; with 4 it is cleared, so each arrival descends twice.
    if (igam >= 3) {
      if (visits[k] < 2) {
        step = DOWN;
        continue;
      }
      if (igam == 4)
        visits[k] = 0;
    } else if (igam < 0) {
      // A negative igam repeats only on the second level: -3 makes level kgr + 1 descend three
      // times.
      if (k == kgr + 1 && visits[k] < -igam) {
        step = DOWN;
        continue;
      }
    }
    step = UP;
  }
}

// Saves the finest iterate behind the vectors of the active levels, for cg_ to step from. If u or
// f is too short, CG is switched off for the rest of the call and plain cycling continues.
void Cycling::usave_() {
  const int shift = st.imax[st.m] - st.imin[1] + 1, n = x.nnu;
  st.mdu = std::max(st.mdu, shift + n);
  st.mdf = std::max(st.mdf, shift + n);
  if (x.ndu < shift + n || x.ndf < shift + n) {
    Out(st.ium, "(' --- WARNG IN USAVE: NO CG BECAUSE OF STORAGE ---',/,"
                "'     REQUIRED: NDU =',I9,/,'               NDF =',I9)")
        .i(st.mdu)
        .i(st.mdf);
    ierror = -4;
    icgr = 0;
    return;
  }
  const float t0 = cpuNow();
  cgShift = shift;
  for (int i = 1; i <= n; ++i)
    u[i + shift] = u[i];
  st.time[16] += cpuNow() - t0;
}

// Uses the change made by the cycle to form a search direction p, then replaces the iterate by old
// + eps * p. eps is (r, p) / (p, Ap) with r the residual before the cycle, the minimising step for
// a symmetric positive definite matrix.
void Cycling::cg_(int iter) {
  const float t0 = cpuNow();
  const int n = x.nnu, sh = cgShift, re = rowsEnd(1);
  for (int i = 1; i <= n; ++i)
    u[i] -= u[i + sh];
  // (A p)_i of the vector v (a view shifted by sv).
  auto rowProd = [&](int i, const One<double>& v, int sv) {
    const int e = rowEnd(i, n, re);
    double s = 0.0;
    for (int q = ia[i]; q < e; ++q)
      s += a[q] * v[ja[q] + sv];
    return s;
  };
  // alpha is chosen to make the new direction conjugate to the stored one for a symmetric matrix;
  // s2old is the stored direction's (p, Ap).
  if (icgr == 2 && iter > 1 && haveDirection && s2old != 0.0) {
    double ad = 0.0;
    for (int i = 1; i <= n; ++i)
      ad += rowProd(i, u, 0) * f[i + sh];
    const double alpha = -ad / s2old;
    for (int i = 1; i <= n; ++i)
      f[i + sh] = u[i] + alpha * f[i + sh];
  } else
    for (int i = 1; i <= n; ++i)
      f[i + sh] = u[i];
  haveDirection = true;
  double s1 = 0.0, s2 = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double rold = f[i] - rowProd(i, u, sh);
    const double p = f[i + sh];
    s1 += rold * p;
    s2 += p * rowProd(i, f, sh);
  }
  if (s2 == 0.0) {
    Out(st.ium, "(' *** ERROR IN CGEPS: CG CORRECTION NOT DEFINED ***')");
    ierror = 31;
    st.time[16] += cpuNow() - t0;
    return;
  }
  const double eps = s1 / s2;
  s2old = s2;
  for (int i = 1; i <= n; ++i)
    u[i] = u[i + sh] + eps * f[i + sh];
  st.time[16] += cpuNow() - t0;
}

} // namespace

void solve_(Arrays& x, State& st, int iadapt, int ncyc, int nreldn, int nsolco, int nrelup,
            double epscyc, int& ierror) {
  if (st.levels < 1)
    return;
  if (x.ndu < st.imax[st.levels]) {
    Out(st.ium, "(' *** ERROR IN SOLVE: NDU TOO SMALL ***')");
    ierror = 4;
    return;
  }
  if (x.ndf < st.imax[st.levels]) {
    Out(st.ium, "(' *** ERROR IN SOLVE: NDF TOO SMALL ***')");
    ierror = 5;
    return;
  }
  st.m = st.levels;
  st.ncyc0 = 0;
  for (int i = 11; i <= 20; ++i)
    st.time[i] = 0.0f;
  Cycling cy(x, st);
  if (ncyc != 0) {
    idec_(std::abs(ncyc), 4, st.iarr);
    cy.igam = ncyc < 0 ? -st.iarr[1] : st.iarr[1];
    cy.icgr = st.iarr[2];
    cy.iconv = st.iarr[3];
    cy.ncycle = st.iarr[4];
  }
  const double epsi = epscyc == 0.0 ? 1e-12 : epscyc;
  if (iadapt != 0) {
    idec_(iadapt, 2, st.iarr);
    cy.msel = st.iarr[1];
    double fac = st.iarr[2];
    if (fac == 0.0)
      fac = 0.7;
    // Turns digits into a fraction: 25 goes through 2.5 to 0.25, while 1 and 10 both give 1.0.
    while (fac > 1.0)
      fac /= 10.0;
    cy.fac = fac;
  }
  cy.down = decodeSweeps(nreldn, st);
  cy.up = decodeSweeps(nrelup, st);
  if (nsolco != 0) {
    idec_(nsolco, 2, st.iarr);
    cy.nsc = st.iarr[1];
    cy.nrcx = st.iarr[2];
  }
  if (cy.ncycle == 0)
    return;
  auto& f = x.f;
  auto& u = x.u;
  const int n = x.nnu;
  double thresh = epsi;
  // Rule 3 scales epsi by the largest right-hand side entry. Rule 4 scales it by the largest
  // diagonal entry here and by the current largest |u| after each cycle.
  if (cy.iconv == 3) {
    double fm = 0.0;
    for (int i = 1; i <= n; ++i)
      fm = std::max(fm, std::fabs(f[i]));
    thresh = epsi * fm;
  } else if (cy.iconv == 4) {
    double dm = 0.0;
    for (int i = 1; i <= n; ++i)
      dm = std::max(dm, x.a[x.ia[i]]);
    thresh = epsi * dm;
  }
  // Levels under 10 points are dropped for the direct solver: sizes 200, 40, 12 and 5 make level 3
  // the coarsest. Level 1 stays whatever its size.
  if (cy.nsc == 2) {
    int k = st.m;
    while (k > 1 && st.imax[k] - st.imin[k] + 1 < 10)
      --k;
    st.m = st.levels = k;
  }
  const int iup = st.iup;
  double prev = 0.0;
  if (st.kout != 0) {
    st.res0 = cy.resid_(1);
    prev = st.res0;
    if (st.kout == 3)
      Out(iup, "(/,' ************* CYCLING..... *************',/,/,' CYCLE  0:',3X,'RES=',D9.3)")
          .d(st.res0);
  }
  int shownM = 0;
  for (int iter = 1; iter <= cy.ncycle; ++iter) {
    if (cy.icgr != 0)
      cy.usave_();
    cy.cyc_(1, iter == 1);
    // icgr is tested again because usave_ clears it when storage is short.
    if (cy.icgr != 0)
      cy.cg_(iter);
    if (cy.ierror > 0) {
      ierror = cy.ierror;
      return;
    }
    if (st.kout == 3 && (iter == 1 || st.m != shownM)) {
      Out(iup, "(/,' CYCLING BETWEEN GRIDS 1 AND',I3,':',/)").i(st.m);
      shownM = st.m;
    }
    if (st.kout == 3 || cy.iconv != 1) {
      const float t0 = cpuNow();
      st.res = cy.resid_(1);
      st.time[15] += cpuNow() - t0;
    }
    st.ncyc0 = iter;
    if (st.kout == 3) {
      const double cfac = st.res / (prev + 1e-40);
      if (st.m == 1)
        Out(iup, "(' CYCLE ',I2,':   RES=',D9.3,'   CFAC=',D9.3)").i(iter).d(st.res).d(cfac);
      else
        Out(iup, "(' CYCLE ',I2,':   RESCG=',D9.3,'   RES=',D9.3,'   CFAC=',D9.3)")
            .i(iter)
            .d(cy.resid_(2))
            .d(st.res)
            .d(cfac);
    }
    prev = st.res;
    if (cy.iconv != 1) {
      double t = thresh;
      if (cy.iconv == 4) {
        double um = 0.0;
        for (int i = 1; i <= n; ++i)
          um = std::max(um, std::fabs(u[i]));
        t *= um;
      }
      if (st.res < t)
        break;
    }
  }
  // A warning reaches the caller only after the cycling; without one, ierror keeps its value.
  if (cy.ierror < 0)
    ierror = cy.ierror;
  if (st.kout == 1 || st.kout == 2)
    st.res = cy.resid_(1);
}

} // namespace qv::amg
