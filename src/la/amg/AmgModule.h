// Internals of the algebraic multigrid routine: the one-based views of the caller's arrays, the
// process-wide state that persists between calls, and the routines of the setup and solution
// phases. The routine is not re-entrant: one call at a time in the whole process.
#pragma once

#include <cstring>

extern "C" void fortrantime_(float* t);

namespace qv::amg {

constexpr int maxLevels = 25;
constexpr int listEnd = 100000000; // end mark of a level's fine-point list (stored negated)

// A one-based view of an array: v[1] is the first entry.
template <class T> struct One {
  T* p = nullptr;
  One() = default;
  explicit One(T* first) : p(first) {}
  T& operator[](int i) const { return p[i - 1]; }
  T* at(int i) const { return p + (i - 1); }
};

// Integers kept in the free tail of a real array, two per real word. Slot 1 is the first half of
// the real word `first`; access goes through memcpy, so no object is read through a pointer of
// another type.
class IntsInReals {
  unsigned char* base = nullptr;

public:
  IntsInReals() = default;
  explicit IntsInReals(void* first) : base(static_cast<unsigned char*>(first)) {}
  int get(int i) const {
    int v;
    std::memcpy(&v, base + std::size_t(i - 1) * sizeof(int), sizeof(int));
    return v;
  }
  void set(int i, int v) const {
    std::memcpy(base + std::size_t(i - 1) * sizeof(int), &v, sizeof(int));
  }
};
static_assert(2 * sizeof(int) == sizeof(double), "two integers per real word");

// The caller's arrays and their declared lengths.
struct Arrays {
  One<double> a, u, f;
  One<int> ia, ja, ig;
  int nda = 0, ndia = 0, ndja = 0, ndu = 0, ndf = 0, ndig = 0, nnu = 0;
  int icgst = 0, ndicg = 0;
  // Per point: coarse number (> 0), interpolation block or fine-list link (< 0), or 0.
  int& icg(int i) const { return ig[icgst - 1 + i]; }
  // Per coarse point its fine origin; per interpolation block its fine point.
  int& ifine(int i) const { return ig[icgst + ndicg - 1 + i]; }
};

// Everything the routine keeps between calls.
struct State {
  int levels = 0, irow0 = 0, kout = 0, iup = 6, ium = 6;
  int imin[maxLevels + 1] = {}, imax[maxLevels + 1] = {};
  int iminw[maxLevels + 1] = {}, imaxw[maxLevels + 1] = {};
  int nstcol[maxLevels + 1] = {};
  double resi[maxLevels + 1] = {};
  float time[21] = {}; // slots 1..20
  int mda = 0, mdia = 0, mdja = 0, mdu = 0, mdf = 0, mdig = 0;
  int ncyc0 = 0;
  double res0 = 0.0, res = 0.0;
  int ifac = 1; // 1: the coarsest level must be factorized before the next direct solve
  int iarr[maxLevels + 1] = {};
  // Solution-phase working values.
  int m = 0;
};

State& state();

// Digits of a control word into st.iarr (slots 1..nslots); returns the digit count.
int idec_(int value, int nslots, int* iarr);
double random_(double& s);

// Seconds of user CPU time as the timer reports it.
inline float cpuNow() {
  float t;
  fortrantime_(&t);
  return t;
}

// Setup phase.
void setup_(Arrays& x, State& st, int matrix, int levelx, double ecg1, double ecg2, double ewt2,
            int nwt, int ntrunc, int& ierror);
void check_(Arrays& x, State& st, int isym, int irow0, int& ierror);
void trunc_(Arrays& x, State& st, int k, int flag, int& ierror);
void setifg_(Arrays& x, State& st);

// Work that one level of the hierarchy adds (strong couplings, splitting, interpolation,
// coarse operator); counters of the compacted storage mode in `Space`.
struct Space {
  int iias = 0, iajas = 0, iirs = 0, mdiw = 0;
  int mdir = 0, mdicg = 0;
  int mmax = maxLevels;
};
void rwsrt_(Arrays& x, State& st, Space& sp, int k, double ecg1, double ecg2, int jtrst,
            int& ierror);
void pcol_(Arrays& x, State& st, Space& sp, int k, int jtrst, int irst, int& ierror);
void pwint_(Arrays& x, State& st, Space& sp, int k, double ewt2, int nwt, int irst, int& ierror);
void opdfn_(Arrays& x, State& st, Space& sp, int k, int& ierror);

// Solution phase.
void first_(Arrays& x, State& st, int istart);
void solve_(Arrays& x, State& st, int iadapt, int ncyc, int nreldn, int nsolco, int nrelup,
            double epscyc, int& ierror);
void wrkcnt_(Arrays& x, State& st);

} // namespace qv::amg
