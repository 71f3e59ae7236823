// Setup phase of the algebraic multigrid routine: the input check and repair of level 1, the
// removal of symmetric zero pairs, the level loop with its compacted storage mode and space
// table, and the final maps of the hierarchy.
#include <algorithm>
#include <cmath>

#include "la/amg/AmgModule.h"
#include "la/amg/AmgOutput.h"

namespace qv::amg {

// After the pointer checks, each off-diagonal entry is matched with its transpose, and room is
// made for the transposes that are missing. The errors detected here return at once; negative
// codes are warnings, and a later code replaces an earlier one.
void check_(Arrays& x, State& st, int isym, int irow0, int& ierror) {
  const int n = x.nnu, ium = st.ium;
  auto& a = x.a;
  auto& ia = x.ia;
  auto& ja = x.ja;
  if (ia[1] != 1) {
    Out(ium, "(' *** ERROR IN CHECK: POINTER IA ERRONEOUS ***')");
    ierror = 15;
    return;
  }
  // icg and ifine are used below with one slot per row, so their length must be checked before the
  // first write.
  if (n >= x.ndicg) {
    Out(ium, "(' *** ERROR IN CHECK: NDIG TOO SMALL ***')");
    ierror = 6;
    return;
  }
  for (int i = 1; i <= n; ++i)
    x.icg(i) = 0;
  for (int i = 1; i <= n; ++i) {
    const int j1 = ia[i], j2 = ia[i + 1] - 1;
    if (j2 < j1 || j2 > x.nda || j2 > x.ndja) {
      Out(ium, "(' *** ERROR IN CHECK: POINTER IA ERRONEOUS ***')");
      ierror = 15;
      return;
    }
    if (ja[j1] != i) {
      Out(ium, "(' *** ERROR IN CHECK: DIAGONAL IS NOT STORED FIRST ***')");
      ierror = 13;
      return;
    }
    for (int j = j1; j <= j2; ++j) {
      const int c = ja[j];
      // icg(c) equal to i means that column c has already occurred in this row. Row numbers grow,
      // so the marks of earlier rows need no clearing.
      if (c < 1 || c > n || x.icg(c) == i) {
        Out(ium, "(' *** ERROR IN CHECK: POINTER JA ERRONEOUS ***')");
        ierror = 16;
        return;
      }
      x.icg(c) = i; // marker of this row
    }
  }
  for (int i = 1; i <= n; ++i) {
    x.icg(i) = 0;
    x.ifine(i) = 0; // entries to be added to row i
  }
  // Signs, row sums and symmetry. A found transpose (m,i) of (i,m), m > i, is marked by a
  // negated column until row m is visited; an entry whose transpose is missing gets column
  // m + n until the insertion below.
  int npos = 0, nneg = 0, nzero = 0, nnew = 0;
  double asum = 0.0, ssum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int j1 = ia[i], j2 = ia[i + 1] - 1;
    const double d = a[j1];
    if (d <= 0.0) {
      Out(ium, "(' *** ERROR IN CHECK: DIAGONAL IS NON-POSITIVE ***')");
      ierror = 14;
      return;
    }
    const double deps = 1e-12 * d;
    double rs = d;
    // The measure is the Frobenius norm of A - A^T over that of A + A^T. Both sums are halved: a
    // pair counts once, a diagonal as 2*d*d. Diagonals 2 and 2 with off-diagonals 1 and 3 give
    // asum 4, ssum 8 + 8 + 16 = 32 and asym 0.354.
    ssum += 2.0 * d * d;
    for (int j = j1 + 1; j <= j2; ++j) {
      const double v = a[j];
      rs += v;
      if (v >= deps)
        ++npos;
      const int m = ja[j];
      // This pair was already counted from the earlier row, so just the sign is restored.
      if (m < 0) {
        ja[j] = -m;
        continue;
      }
      int found = 0;
      // No search is needed for m < i: row m came earlier and would have negated this column, so
      // an unmarked entry has no transpose.
      if (m > i)
        for (int q = ia[m] + 1; q < ia[m + 1]; ++q)
          if (ja[q] == i) {
            found = q;
            break;
          }
      if (found) {
        ja[found] = -i;
        asum += (v - a[found]) * (v - a[found]);
        ssum += (v + a[found]) * (v + a[found]);
      } else {
        ja[j] = m + n;
        asum += v * v;
        ssum += v * v;
        ++x.ifine(m);
        ++nnew;
      }
    }
    if (rs > deps) {
    } else if (rs < -deps)
      ++nneg;
    else
      ++nzero;
  }
  double asym = ssum > 0.0 ? std::sqrt(asum) / std::sqrt(ssum) : 0.0;
  if (asym <= 1e-12)
    asym = 0.0;
  if (asym == 0.0)
    Out(ium, "(' CHECK: A PROBABLY SYMMETRIC')");
  else
    Out(ium, "(' CHECK: A PROBABLY NOT SYMMETRIC. MEASURE:',D11.3)").d(asym);
  if (npos > 0)
    Out(ium, "(' CHECK: A PROBABLY NOT POS. TYPE:',I6,' OFF-DIAGONAL',' ELEMENTS POSITIVE')")
        .i(npos);
  if (nneg > 0)
    Out(ium, "(' CHECK: A PROBABLY NOT POS. TYPE:',I6,' ROWSUMS',' NEGATIVE')").i(nneg);
  if (nzero == n)
    Out(ium, "(' CHECK: A PROBABLY SINGULAR - ROWSUMS ARE ZERO')");
  if (npos == 0 && nneg == 0)
    Out(ium, "(' CHECK: A PROBABLY POSITIVE TYPE')");
  // Compares the caller's declaration with the findings: isym 1 stands for symmetric and above 1
  // for not, irow0 1 for zero row sums throughout and above 1 for not. Digit 0 declares nothing.
  if ((isym == 1 && asym != 0.0) || (isym > 1 && asym == 0.0) || (irow0 == 1 && nzero != n) ||
      (irow0 > 1 && nzero == n)) {
    Out(ium, "(' --- WARNG IN CHECK: PARAM MATRIX MAY BE BAD ---')");
    ierror = -12;
  }
  if (nnew > 0) {
    const int last = ia[n + 1] - 1;
    if (nnew + last >= x.nda) {
      Out(ium, "(' *** ERROR IN CHECK: NDA TOO SMALL ***')");
      ierror = 1;
      return;
    }
    if (nnew + last >= x.ndja) {
      Out(ium, "(' *** ERROR IN CHECK: NDJA TOO SMALL ***')");
      ierror = 3;
      return;
    }
    if (isym == 1) {
      Out(ium, "(' *** WARNG IN CHECK:',I5,' A-ENTRIES MISSING ***',/,"
               "'     MISSING TRANSPOSE CONNECTIONS WILL BE FILLED IN')")
          .i(nnew);
      ierror = -11;
    }
    // Rows moved back to back, last first, each followed by room for its additions.
    int shift = nnew, oldEnd = ia[n + 1];
    ia[n + 1] = oldEnd + nnew;
    // Rows of 1 and 2 entries with one addition to row 1 turn ia from 1, 2, 4 into 1, 3, 5: row 2
    // moves up by one and position 2 becomes the free place of row 1.
    for (int i = n; i >= 1; --i) {
      shift -= x.ifine(i);
      const int oldStart = ia[i];
      if (shift > 0)
        for (int j = oldEnd - 1; j >= oldStart; --j) {
          a[j + shift] = a[j];
          ja[j + shift] = ja[j];
        }
      x.ifine(i) = oldEnd + shift; // next free position of row i
      ia[i] = oldStart + shift;
      oldEnd = oldStart;
    }
    for (int i = 1; i <= n; ++i)
      for (int j = ia[i] + 1; j < ia[i + 1]; ++j)
        if (ja[j] > n) {
          const int m = ja[j] - n;
          ja[j] = m;
          const int p = x.ifine(m)++;
          a[p] = 0.0;
          ja[p] = i;
        }
    if (isym != 1)
      Out(ium, "(' CHECK: STORAGE OF A HAS BEEN SYMMETRIZED BY',' INTRODUCING',I6,' ZEROES')")
          .i(nnew);
  } else
    Out(ium, "(' CHECK: MATRIX A WAS SYMMETRICALLY STORED')");
  int code = 0;
  trunc_(x, st, 1, 0, code);
  if (code != 0)
    ierror = code;
}

// Packs the level in place, with w as the next position to write. A zero entry is dropped only if
// its transpose is zero too, so that no entry loses its partner; the transpose gets a negated
// column and is skipped when its own row is reached. flag 1 leaves the level as it is.
void trunc_(Arrays& x, State& st, int k, int flag, int& ierror) {
  if (flag == 1)
    return;
  const float t0 = cpuNow();
  auto& a = x.a;
  auto& ia = x.ia;
  auto& ja = x.ja;
  const int lo = st.imin[k], hi = st.imax[k];
  int w = ia[lo], next = ia[lo];
  for (int i = lo; i <= hi; ++i) {
    // ia[i] is about to be overwritten, so the old start of the following row is carried over in
    // next.
    const int s = next, e = ia[i + 1];
    next = e;
    ia[i] = w;
    a[w] = a[s];
    ja[w] = ja[s];
    ++w;
    for (int j = s + 1; j < e; ++j) {
      const int m = ja[j];
      const double v = a[j];
      if (m < 0)
        continue;
      if (m >= i && v == 0.0) {
        int found = 0;
        // Rows after i are not packed yet, so for m > i these bounds are still those of the old
        // row.
        for (int q = ia[m]; q < ia[m + 1]; ++q)
          if (ja[q] == i) {
            found = q;
            break;
          }
        if (!found) {
          Out(st.ium, "(' *** ERROR IN TRUNC: TRANSPOSE A-ENTRY MISSING ON GRID',I3,' ***')").i(k);
          ierror = 21;
          st.time[7] += cpuNow() - t0;
          return;
        }
        if (a[found] == 0.0) {
          ja[found] = -ja[found];
          continue;
        }
      }
      a[w] = v;
      ja[w] = m;
      ++w;
    }
  }
  ia[hi + 1] = w;
  st.time[7] += cpuNow() - t0;
}

namespace {

// Moves level k to the front of the arrays (points from 1, entries from position 1); the finer
// levels are given up, the counters keep what they occupied.
void compactLevel(Arrays& x, State& st, Space& sp, int k, int& opEnd) {
  // For points 11 to 15 with the first entry at position 51, off is 10 and s is 50: column 13
  // becomes 3 and position 51 becomes 1. The copy runs upwards, as its targets do not lie above
  // their sources.
  const int lo = st.imin[k], hi = st.imax[k], npts = hi - lo + 1;
  const int off = lo - 1, s = x.ia[lo] - 1;
  for (int p = x.ia[lo]; p < opEnd; ++p) {
    x.a[p - s] = x.a[p];
    x.ja[p - s] = x.ja[p] - off;
  }
  for (int i = lo; i <= hi; ++i) {
    const int start = x.ia[i] - s;
    x.ia[i - off] = start;
    x.ja[start] = i - off;
  }
  x.ia[npts + 1] = opEnd - s;
  opEnd -= s;
  sp.iias += off;
  sp.iajas += s;
  st.imin[k] = 1;
  st.imax[k] = npts;
  x.ig[st.iminw[k]] = opEnd;
}

void spaceTable(State& st, int mdiw) {
  const int ium = st.ium;
  Out(ium, "(/,' **************** SPACE REQUIREMENTS ****************',/,/,"
           "' VECTOR          NEEDED                              ',/,"
           "' ----------------------------------------------------')");
  Out(ium, "('    A ',I16,'   ADJUST THE DIMENSIONING OF ')").i(st.mda);
  Out(ium, "('    JA',I16,'   VECTORS A - IG IN THE      ')").i(st.mdja);
  Out(ium, "('    IA',I16,'   CALLING PROGRAM ACCORDING  ')").i(st.mdia);
  Out(ium, "('    U ',I16,'   TO THE CALCULATED SPACE RE-')").i(st.mdu);
  Out(ium, "('    F ',I16,'   QUIREMENTS AND RERUN THE   ')").i(st.mdf);
  Out(ium, "('    IG',I16,'   PROGRAM.                   ')").i(st.mdig);
  Out(ium, "(' ----------------------------------------------------',/,/,"
           "' NOTE: IF YOU WANT TO USE CG-CORRECTIONS IN THE SOLU-',/,"
           "'       TION PROCESS (NCYC-SUBPARAMETER ICGR=1 OR =2),',/,"
           "'       PROVIDE FOR ADDITIONAL',I6,' STORAGE LOCATIONS',/,"
           "'       IN VECTORS U AND F.                           ',/,"
           "'         SIMILARLY, USAGE OF THE YALE-SMP SOLVER ON  ',/,"
           "'       THE COARSEST GRID (NSOLCO=2) WILL REQUIRE     ',/,"
           "'       ADDITIONAL SPACE IN VECTOR A DURING THE SOLU- ',/,"
           "'       TION PHASE. IN THIS CASE, HOWEVER, ITS EXACT  ',/,"
           "'       AMOUNT ISN''T PREDICTABLE.                    ',/)")
      .i(mdiw);
}

// Each pass builds level k from level k - 1. Codes 1 to 6 are treated as storage shortages: level
// k - 1 moves to the front and the same k is tried again, from then on to find out how much space
// is needed. If such a run reaches the end, it prints the space table and reports the first
// shortage.
void crsng_(Arrays& x, State& st, int levelx, double ecg1, double ecg2, double ewt2, int nwt,
            int ntrunc, int& ierror) {
  if (nwt == 0)
    nwt = 2;
  if (ecg2 == 0.0)
    ecg2 = 0.25;
  if (ewt2 == 0.0)
    ewt2 = 0.35;
  int levels = std::min(levelx, maxLevels);
  Space sp;
  sp.mmax = maxLevels;
  sp.mdiw = st.imax[1];
  const int nnz1 = x.ia[x.nnu + 1] - 1;
  st.mda = st.mdja = nnz1;
  st.mdia = st.mdu = st.mdf = st.mdig = 0;
  int opEnd[maxLevels + 2] = {};
  opEnd[1] = x.ia[x.nnu + 1];
  st.iminw[1] = 1;
  st.imaxw[1] = 0;
  x.ig[1] = opEnd[1];
  st.nstcol[1] = listEnd;
  int firstCode = 0, compacted = 0;
  int k = 2;
  while (k <= levels) {
    int code = 0;
    const int jtrst = x.ia[st.imax[k - 1] + 1];
    rwsrt_(x, st, sp, k - 1, ecg1, ecg2, jtrst, code);
    // With 100 points on level 1 the start position passed here is 101 while iirs is 0, and 1
    // right after a compaction, which sets iirs to mdiw.
    if (code == 0)
      pcol_(x, st, sp, k - 1, jtrst, sp.mdiw - sp.iirs + 1, code);
    if (code == 0)
      pwint_(x, st, sp, k - 1, ewt2, nwt, sp.mdiw - sp.iirs + 1, code);
    if (code <= 0) {
      // A warning does not keep the coarse operator from being formed; it is put back unless
      // opdfn_ reports a code of its own.
      const int warn = code;
      code = 0;
      opdfn_(x, st, sp, k, code);
      if (code == 0)
        code = warn;
    }
    if (code >= 1 && code <= 6) {
      // Level k - 1 already sits at the front, so moving it again would gain nothing and the retry
      // could repeat without end.
      if (firstCode != 0 && compacted == k - 1) {
        ierror = code;
        return;
      }
      if (firstCode == 0)
        firstCode = code;
      compactLevel(x, st, sp, k - 1, opEnd[k - 1]);
      compacted = k - 1;
      sp.iirs = sp.mdiw;
      continue;
    }
    if (code > 0) {
      ierror = code;
      return;
    }
    if (code < 0)
      ierror = code;
    if (sp.mmax < k) {
      levels = sp.mmax;
      break;
    }
    code = 0;
    trunc_(x, st, k, ntrunc, code);
    if (code > 0) {
      ierror = code;
      return;
    }
    opEnd[k] = x.ia[st.imax[k] + 1];
    x.ig[st.iminw[k]] = opEnd[k];
    if (sp.mmax <= k) {
      levels = sp.mmax;
      break;
    }
    ++k;
  }
  if (k > levels)
    levels = std::min(levels, k - 1);
  st.levels = levels;
  st.mdia = sp.iias + st.imax[levels] + 1;
  // Points given up by compactions are added back through iias: 100 of them and a last index of 40
  // need 140 in U. The other two terms put integers behind mdiw points, two per real word and
  // rounded up: 7 integers take 1 + 6 / 2 = 4 words.
  st.mdu = std::max({sp.iias + st.imax[levels], sp.mdiw + 1 + (sp.mdir - 1) / 2,
                     sp.mdiw + 1 + (sp.mdiw - 1) / 2});
  st.mdf = sp.iias + st.imax[levels];
  st.mdig = 2 * sp.mdicg + sp.mdiw + 2;
  // A compaction overwrites the finer levels, so the maps can be built only if none took place.
  if (firstCode == 0 && st.mdu <= x.ndu && st.mdf <= x.ndf) {
    setifg_(x, st);
    return;
  }
  spaceTable(st, sp.mdiw);
  // Without a storage error of the level loop, a U or F too short for the work of the setup
  // still leaves the hierarchy without its maps: reported as the shortage it is.
  ierror = firstCode != 0 ? firstCode : (st.mdu > x.ndu ? 4 : 5);
}

} // namespace

// The first digit of matrix is isym, the rest irow0: 12 gives 1 and 2. The bounds of level 1 must
// be set before check_, because its call of trunc_ reads them.
void setup_(Arrays& x, State& st, int matrix, int levelx, double ecg1, double ecg2, double ewt2,
            int nwt, int ntrunc, int& ierror) {
  idec_(matrix, 2, st.iarr);
  const int isym = st.iarr[1];
  st.irow0 = st.iarr[2];
  st.levels = 0;
  st.imin[1] = 1;
  st.imax[1] = x.nnu;
  check_(x, st, isym, st.irow0, ierror);
  if (ierror > 0)
    return;
  // Cleared after check_, so the time of its trunc_ call stays out of the statistics.
  for (float& t : st.time)
    t = 0.0f;
  crsng_(x, st, levelx, ecg1, ecg2, ewt2, nwt, ntrunc, ierror);
  // A failed setup leaves no usable hierarchy: later calls find none.
  if (ierror > 0)
    st.levels = 0;
}

// Inverts icg for the finished hierarchy: icg(i) = c with c > 0 gives ifine(c) = i. The coarsest
// level is left out, as it has no coarser one to refer to.
void setifg_(Arrays& x, State& st) {
  const float t0 = cpuNow();
  for (int k = 1; k < st.levels; ++k)
    for (int i = st.imin[k]; i <= st.imax[k]; ++i)
      if (x.icg(i) > 0)
        x.ifine(x.icg(i)) = i;
  int b = 1;
  // The links are stored negated: nstcol[k] = 4, icg(4) = -7 and icg(7) = -listEnd give ifine(1) =
  // 4 and ifine(2) = 7. b runs on across the levels, so the order of the lists decides the block
  // numbers.
  for (int k = 1; k < st.levels; ++k)
    for (int i = st.nstcol[k]; i < listEnd; i = -x.icg(i))
      x.ifine(b++) = i;
  st.time[8] += cpuNow() - t0;
}

} // namespace qv::amg
