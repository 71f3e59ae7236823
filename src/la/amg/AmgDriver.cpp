// Entry point of the algebraic multigrid routine: control words, the order of the phases, the
// start value and the statistics.
#include <cmath>

#include "la/amg/Amg1r5.h"
#include "la/amg/AmgModule.h"
#include "la/amg/AmgOutput.h"

namespace qv::amg {

// Built on first use and kept until the process ends, so a call that skips the setup (ISWTCH 1 to
// 3) works on the levels an earlier call left here.
State& state() {
  static State st;
  return st;
}

// The logarithm counts the digits, and the 0.5 gives 0 one digit as well. Surplus digits are
// gathered in the last slot and unused slots become 0: in 3 slots, 12345 gives 1, 2, 345 and 7
// gives 7, 0, 0. The value must not be negative.
int idec_(int value, int nslots, int* iarr) {
  const int ndigit = int(std::log10(double(value) + 0.5)) + 1;
  int digits[16] = {};
  int v = value;
  for (int i = ndigit; i >= 1; --i) {
    if (i <= 15)
      digits[i] = v % 10;
    v /= 10;
  }
  if (ndigit <= nslots) {
    for (int i = 1; i <= nslots; ++i)
      iarr[i] = i <= ndigit ? digits[i] : 0;
  } else {
    for (int i = 1; i < nslots; ++i)
      iarr[i] = digits[i];
    int rest = 0;
    for (int i = nslots; i <= ndigit; ++i)
      rest = 10 * rest + digits[i];
    iarr[nslots] = rest;
  }
  return ndigit;
}

// Returns the fraction of 100 * exp(s), a number in [0, 1), and leaves it in s for the next draw.
// A start from 0 would stay at 0, since 100 * exp(0) has no fraction.
double random_(double& s) {
  const double t = 100.0 * std::exp(s);
  s = t - std::trunc(t);
  return s;
}

// The second digit of istart picks the start vector and the digits from the third on are the seed;
// istart 0 means random values with the built-in seed. A second digit outside 1 to 3 keeps the
// caller's u.
void first_(Arrays& x, State& st, int istart) {
  int ifrst = 3, seed = 0;
  if (istart != 0) {
    idec_(istart, 3, st.iarr);
    ifrst = st.iarr[2];
    seed = st.iarr[3];
  }
  const int n = x.nnu;
  switch (ifrst) {
  case 1:
    for (int i = 1; i <= n; ++i)
      x.u[i] = 0.0;
    return;
  case 2:
    for (int i = 1; i <= n; ++i)
      x.u[i] = 1.0;
    break;
  case 3: {
    double s = 0.72815;
    if (seed != 0) {
      // Scaled below 1 in steps of ten: seed 371 becomes 37.1, 3.71 and then 0.371.
      s = seed;
      for (int t = 0; t < 10 && s >= 1.0; ++t)
        s *= 0.1;
      if (s >= 1.0)
        s = 0.72815;
    }
    for (int i = 1; i <= n; ++i)
      x.u[i] = random_(s);
    break;
  }
  default:
    return;
  }
  // irow0 comes from the last setup. Its value 1 declares zero row sums, where adding a constant
  // to u leaves A*u unchanged, so the last point starts at 0; digit 0 is treated alike.
  if (st.irow0 <= 1)
    x.u[n] = 0.0;
}

void wrkcnt_(Arrays& x, State& st) {
  if (st.kout <= 0)
    return;
  const int iup = st.iup;
  if (st.ncyc0 > 0) {
    // The tiny addend keeps the division defined for a zero start residual. The factor per cycle
    // printed below is a geometric mean: 1e-6 over 6 cycles gives 0.1.
    const double cfac = st.res / (st.res0 + 1e-40);
    Out(iup, "(/,/,' **************** CONVERGENCE *****************',/,/,"
             "' L2-NORM OF RESIDUAL BEFORE CYCLING =',D10.3,/,"
             "' L2-NORM OF RESIDUAL AFTER  CYCLING =',D10.3,/,"
             "' CONVERGENCE FACTOR                 =',D10.3,/,"
             "' CONVERGENCE FACTOR PER CYCLE       =',D10.3)")
        .d(st.res0)
        .d(st.res)
        .d(cfac)
        .d(std::pow(cfac, 1.0 / st.ncyc0));
  }
  if (st.kout <= 1 || st.levels < 1)
    return;
  static const char* lines[8] = {
      "(' 1 RWSRT   ',F7.2,'   11 INTADD   ',F7.2)", "(' 2 PRE-COL ',F7.2,'   12 RESCAL   ',F7.2)",
      "(' 3 CHK-COL ',F7.2,'   13 RELAX    ',F7.2)", "(' 4 INTERPOL',F7.2,'   14 V-*      ',F7.2)",
      "(' 5 RESTRICT',F7.2,'   15 OTHERS   ',F7.2)", "(' 6 OPDFN   ',F7.2,'   16 CONJ-GRAD',F7.2)",
      "(' 7 TRUNC   ',F7.2,'   17 YALE-SMP ',F7.2)", "(' 8 OTHERS  ',F7.2,'   18 ------   ',F7.2)"};
  Out(iup, "(/,/,' ************** WORK COUNT ***************',/,/,"
           "'   PREP       SEC       SOL      SEC/CYCLE',/,"
           "' -----------------------------------------')");
  double sums[11] = {};
  const double per = st.ncyc0 > 0 ? 1.0 / st.ncyc0 : 0.0;
  double tset = 0.0, tsol = 0.0;
  for (int i = 1; i <= 10; ++i) {
    // Slots 11 to 20 are shown per cycle, slots 1 to 10 in full. The sums include slots 9, 10, 19
    // and 20, which have no printed line.
    sums[i] = st.time[i + 10] * per;
    tset += st.time[i];
    tsol += sums[i];
  }
  for (int i = 1; i <= 8; ++i)
    Out(iup, lines[i - 1]).d(st.time[i]).d(sums[i]);
  Out(iup, "(' -----------------------------------------',/,"
           "'   SUM     ',F7.2,'      SUM      ',F7.2,/,"
           "' -----------------------------------------')")
      .d(tset)
      .d(tsol);

  const int levels = st.levels;
  long long nall = 0;
  for (int k = 1; k <= levels; ++k)
    nall += x.ig[st.iminw[k]] - x.ia[st.imin[k]];
  const int ma = x.ig[st.iminw[levels]] - 1;
  const int mia = st.imax[levels] + 1;
  const int mu = st.imax[levels];
  const int mig = 2 * mu + x.nnu;
  if (levels > 1) {
    Out(iup, "(/,/,' ********* SPACE REQUIREMENTS *********',/,/,"
             "' VECTOR      NEEDED      THEOR. MINIMUM',/,"
             "' --------------------------------------')");
    Out(iup, "('   A ',I14,2X,I16)").i(st.mda).i(ma);
    Out(iup, "('   JA',I14,2X,I16)").i(st.mdja).i(ma);
    Out(iup, "('   IA',I14,2X,I16)").i(st.mdia).i(mia);
    Out(iup, "('   U ',I14,2X,I16)").i(st.mdu).i(mu);
    Out(iup, "('   F ',I14,2X,I16)").i(st.mdf).i(mu);
    Out(iup, "('   IG',I14,2X,I16)").i(st.mdig).i(mig);
    Out(iup, "(' --------------------------------------',/)");
  }
  const double nna = double(x.ig[st.iminw[1]] - x.ia[1]);
  // Space in integer words, a real counting as two: A and JA take 3 per entry, U, F and IA 5 per
  // point plus 1. With 3 points and 7 entries that is 15 + 21 + 1 = 37.
  const double user = 5.0 * x.nnu + 3.0 * nna + 1.0;
  const double acomp = double(nall) / nna;
  const double ocomp = double(mu) / x.nnu;
  const double scomp =
      (double(st.mdja) + 2.0 * st.mdf + 2.0 * st.mda + 2.0 * st.mdu + st.mdia + st.mdig) / user;
  const double sol = (3.0 * ma + 4.0 * mu + mia + mig) / user;
  Out(iup, "(/,' ******************* COMPLEXITIES ********************',/,"
           "' SPACE OCCUPIED BY ALL OPERATORS / SPACE OF OPERATOR  ',/,"
           "' ON THE FINEST GRID   = ',F8.2,'   (A-COMPLEXITY)     ',/,"
           "' TOTAL NUMBER OF GRID POINTS / NUMBER OF POINTS IN    ',/,"
           "' THE  FINEST  GRID    = ',F8.2,'   (O-COMPLEXITY)     ',/,"
           "' TOTAL SPACE USED BY AMG1R5 / SPACE OCCUPIED BY USER- ',/,"
           "' DEFINED  PROBLEM     = ',F8.2,'   (S-COMPLEXITY)     ',/,"
           "' SPACE USED DURING SOLUTION PHASE / SPACE OCCUPIED BY ',/,"
           "' USER-DEFINED PROBLEM = ',F8.2,/,"
           "' *****************************************************')")
      .d(acomp)
      .d(ocomp)
      .d(scomp)
      .d(sol);
}

} // namespace qv::amg

using namespace qv::amg;

// ISWTCH names the phase to start with, and the later ones follow by fall-through: 4 or 0 runs
// everything, 3 begins with the start vector, 2 with the solution, 1 prints the statistics alone.
// A positive ierror ends the call, while a negative one is a warning and lets it go on.
extern "C" int amg1r5_(double* a, int* ia, int* ja, double* u, double* f, int* ig, int* nda,
                       int* ndia, int* ndja, int* ndu, int* ndf, int* ndig, int* nnu, int* matrix,
                       int* iswtch, int* iverb, int* iunits, int* levelx, int* istart, int* ncyc,
                       double* epscyc, int* iadapt, int* nreldn, int* nsolco, int* nrelup,
                       double* ecg1, double* ecg2, double* ewt2, int* nwt, int* ntrunc,
                       int* ierror) {
  State& st = state();
  *ierror = 0;
  if (*iverb == 0)
    st.kout = 2;
  else {
    idec_(*iverb, 2, st.iarr);
    st.kout = st.iarr[2];
  }
  const int kswtch = *iswtch == 0 ? 4 : *iswtch;
  if (*iunits == 0) {
    st.iup = 6;
    st.ium = 6;
  } else {
    // The second and third digits form the result unit, the rest the message unit: 11213 gives iup
    // 12 and ium 13.
    idec_(*iunits, 4, st.iarr);
    st.iup = 10 * st.iarr[2] + st.iarr[3];
    st.ium = st.iarr[4];
  }
  if (*levelx < 0) {
    Out(st.ium, "(' *** ERROR IN AMG1R5: ILLEGAL PARAMETER LEVELX ***')");
    *ierror = 18;
    return 0;
  }
  const int kevelx = (*levelx == 0 || *levelx > maxLevels) ? maxLevels : *levelx;

  Arrays x;
  x.a = One<double>(a);
  x.ia = One<int>(ia);
  x.ja = One<int>(ja);
  x.u = One<double>(u);
  x.f = One<double>(f);
  x.ig = One<int>(ig);
  x.nda = *nda;
  x.ndia = *ndia;
  x.ndja = *ndja;
  x.ndu = *ndu;
  x.ndf = *ndf;
  x.ndig = *ndig;
  x.nnu = *nnu;
  x.icgst = *nnu + 3;
  // Behind its first nnu + 2 words IG is split into two equal parts, icg and ifine: nnu 10 and
  // ndig 40 give 14 words each, at 13 to 26 and 27 to 40.
  x.ndicg = (*ndig - *nnu - 2) / 2;
  if (x.ndicg <= 0) {
    Out(st.ium, "(' *** ERROR IN AMG1R5: NDIG TOO SMALL ***')");
    *ierror = 6;
    return 0;
  }
  switch (kswtch) {
  case 4:
    setup_(x, st, *matrix, kevelx, *ecg1, *ecg2, *ewt2, *nwt, *ntrunc, *ierror);
    if (*ierror > 0)
      return 0;
    [[fallthrough]];
  case 3:
    first_(x, st, *istart);
    [[fallthrough]];
  case 2:
    solve_(x, st, *iadapt, *ncyc, *nreldn, *nsolco, *nrelup, *epscyc, *ierror);
    if (*ierror > 0)
      return 0;
    [[fallthrough]];
  case 1:
    wrkcnt_(x, st);
    break;
  default:
    Out(st.ium, "(' *** ERROR IN AMG1R5: ILLEGAL PARAMETER ISWTCH ***')");
    *ierror = 17;
  }
  return 0;
}

namespace {
// Overwrites the points of level k with the values at their icg entries, within the same vector.
// Each point of the level needs a positive entry, because it serves as a one-based index.
void inject(int k, double* v, const int* imin, const int* imax, const int* icg) {
  const One<double> w(v);
  const One<const int> lo(imin), hi(imax), part(icg);
  for (int i = lo[k]; i <= hi[k]; ++i)
    w[i] = w[part[i]];
}
} // namespace

extern "C" int injf_(int* k, double* v, int* imin, int* imax, int* icg) {
  inject(*k, v, imin, imax, icg);
  return 0;
}

extern "C" int inju_(int* k, double* v, int* imin, int* imax, int* icg) {
  inject(*k, v, imin, imax, icg);
  return 0;
}
