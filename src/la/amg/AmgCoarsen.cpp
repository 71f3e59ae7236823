// One level of the multigrid hierarchy: strong couplings, the first coarsening pass by bucket
// lists, the final splitting with the interpolation weights, and the Galerkin operator of the
// next level.
#include <algorithm>
#include <cmath>

#include "la/amg/AmgModule.h"
#include "la/amg/AmgOutput.h"

namespace qv::amg {

namespace {
// First position of level k's transposed strong-coupling list pointers in IG.
int listBase(const State& st, int k) {
  // Skips the end pointer of the previous level's weight blocks at imaxw[k-1]+1, which is still
  // needed.
  return k == 1 ? 1 : st.imaxw[k - 1] + 2;
}
} // namespace

// Moves the strong couplings of every row to its front and builds the transposed lists, telling
// for each point which rows depend strongly on it. pcol_ and pwint_ rely on both.
void rwsrt_(Arrays& x, State& st, Space& sp, int k, double ecg1, double ecg2, int jtrst,
            int& ierror) {
  float t0 = cpuNow();
  auto& a = x.a;
  auto& ia = x.ia;
  auto& ja = x.ja;
  const int lo = st.imin[k], hi = st.imax[k];
  for (int i = lo; i <= hi; ++i) {
    x.ifine(i) = 0;
    // The diagonal comes first in a row and its column is known to be i, so its JA slot is
    // borrowed for the position of the last strong coupling. Its own position means there are
    // none; pwint_ puts i back.
    ja[ia[i]] = ia[i];
  }
  float t1 = cpuNow();
  st.time[8] += t1 - t0;
  t0 = t1;
  for (int i = lo; i <= hi; ++i) {
    const int j1 = ia[i] + 1, j2 = ia[i + 1] - 1;
    if (j2 < j1)
      continue;
    // amx ends as the most negative off-diagonal entry and amn as the largest one.
    double amx = a[j1], amn = a[j1], sabs = 0.0;
    int jmx = j1;
    for (int j = j1; j <= j2; ++j) {
      const double v = a[j];
      if (v < amx) {
        amx = v;
        jmx = j;
      }
      amn = std::max(amn, v);
      sabs += std::fabs(v);
    }
    // Only negative entries can be strong. A nonzero ecg1 also leaves out rows whose diagonal
    // outweighs the sum of the absolute off-diagonals.
    if (amx >= 0.0 || (ecg1 != 0.0 && ecg1 * a[ia[i]] >= sabs))
      continue;
    // With ecg2 = 0.25 and a strongest entry of -4 the threshold is -1: an entry of -1 is strong,
    // -0.5 is weak.
    const double ast = ecg2 * amx;
    // The strongest coupling goes right behind the diagonal, where pwint_ reads it as the row's
    // scale.
    std::swap(a[j1], a[jmx]);
    std::swap(ja[j1], ja[jmx]);
    int last = j2;
    if (ast < amn) {
      int l = j1 + 1, r = j2;
      // Partition from both ends, with A and JA swapped together. For -4, -0.5, -2, 1 and
      // threshold -1 the row becomes -4, -2, -0.5, 1 and last is its second entry.
      for (;;) {
        while (l <= r && a[l] <= ast)
          ++l;
        while (r >= l && a[r] > ast)
          --r;
        if (l >= r)
          break;
        std::swap(a[l], a[r]);
        std::swap(ja[l], ja[r]);
        ++l;
        --r;
      }
      last = l - 1;
    }
    ja[ia[i]] = last;
    for (int j = j1; j <= last; ++j)
      ++x.ifine(ja[j]);
  }
  long total = 0;
  for (int i = lo; i <= hi; ++i)
    total += x.ifine(i);
  // The lists are integers packed two to a real in the free tail of A.
  const long ndjtr = 2L * (long(x.nda) - jtrst + 1);
  st.mda = std::max<long>(st.mda, jtrst - 1 + (total + 1) / 2 + sp.iajas);
  if (total > ndjtr) {
    Out(st.ium, "(' *** ERROR IN RWSRT: NDA TOO SMALL ***')");
    ierror = 1;
    st.time[1] += cpuNow() - t0;
    return;
  }
  const IntsInReals jtr(x.a.at(jtrst));
  const int base = listBase(st, k) - lo;
  if (base + hi + 1 >= x.icgst) { // the list pointers would run into ICG
    Out(st.ium, "(' *** ERROR IN RWSRT: NDIG TOO SMALL ***')");
    ierror = 6;
    st.time[1] += cpuNow() - t0;
    return;
  }
  // Counts become start positions: 2, 0, 3 give 1, 3, 3 with end 6. IG keeps the starts while
  // IFINE serves as the write cursor.
  int pos = 1;
  for (int i = lo; i <= hi; ++i) {
    const int c = x.ifine(i);
    x.ig[base + i] = pos;
    x.ifine(i) = pos;
    pos += c;
  }
  x.ig[base + hi + 1] = pos;
  // Rows are visited in increasing order, so each list is increasing too.
  for (int i = lo; i <= hi; ++i)
    for (int j = ia[i] + 1; j <= ja[ia[i]]; ++j)
      jtr.set(x.ifine(ja[j])++, i);
  st.time[1] += cpuNow() - t0;
}

// First splitting pass: repeatedly takes the undecided point in the highest bucket as coarse. ICG
// ends as 1 for coarse, -1 for fine, -2 for points left undecided and 0 for points without strong
// couplings; pwint_ treats both negative values as fine.
void pcol_(Arrays& x, State& st, Space& sp, int k, int jtrst, int irst, int& ierror) {
  const float t0 = cpuNow();
  auto& ia = x.ia;
  auto& ja = x.ja;
  const int lo = st.imin[k], hi = st.imax[k], npts = hi - lo + 1;
  const int base = listBase(st, k) - lo;
  const IntsInReals jtr(x.a.at(jtrst));
  const int total = x.ig[base + hi + 1] - 1;
  // Twice the average list length; points with longer lists share the last bucket.
  const int ntrlim = 2 * total / npts;
  // Point nodes fill hi+2 to hi+npts+1 and the bucket heads follow. For points 1 to 4 with 8
  // couplings the nodes are 6..9, jval0 is 10, ntrlim 4 and jvalx 19.
  const int jval0 = hi + npts + 2, jvalx = jval0 + 2 * ntrlim + 1;
  sp.mdicg = std::max(sp.mdicg, jvalx + sp.iias);
  sp.mdir = std::max(sp.mdir, npts);
  if (x.ndicg < jvalx) {
    Out(st.ium, "(' *** ERROR IN PCOL: NDIG TOO SMALL ***')");
    ierror = 6;
    st.time[2] += cpuNow() - t0;
    return;
  }
  if (2L * (long(x.ndu) - irst + 1) < npts) {
    Out(st.ium, "(' *** ERROR IN PCOL: NDU TOO SMALL ***')");
    ierror = 4;
    st.time[2] += cpuNow() - t0;
    return;
  }
  // Circular lists with sentinel heads: previous node in ICG, next node in IFINE.
  const IntsInReals bucket(x.u.at(irst)); // bucket of point i at slot i - lo + 1
  auto node = [&](int i) { return i + npts + 1; };
  // The sentinel heads make a list's first and last nodes ordinary, so neither lambda tests for an
  // empty list.
  auto unlink = [&](int nd) {
    const int nx = x.ifine(nd), pv = x.icg(nd);
    x.ifine(pv) = nx;
    x.icg(nx) = pv;
  };
  // Nodes join at the tail and are taken from the front, so points of equal weight are served in
  // order of arrival.
  auto append = [&](int nd, int b) {
    const int last = x.icg(b);
    x.ifine(last) = nd;
    x.icg(nd) = last;
    x.ifine(nd) = b;
    x.icg(b) = nd;
  };
  for (int b = jval0; b <= jvalx; ++b) {
    x.icg(b) = b;
    x.ifine(b) = b;
  }
  int jcnbhi = jval0;
  for (int i = lo; i <= hi; ++i) {
    // Such a point enters no bucket and stays outside the splitting.
    if (ja[ia[i]] == ia[i]) {
      x.icg(i) = 0;
      continue;
    }
    x.icg(i) = -2;
    const int lam = x.ig[base + i + 1] - x.ig[base + i];
    const int b = lam > ntrlim ? jvalx : jval0 + lam;
    bucket.set(i - lo + 1, b);
    append(node(i), b);
    jcnbhi = std::max(jcnbhi, b);
  }
  auto move = [&](int m, int b) {
    bucket.set(m - lo + 1, b);
    unlink(node(m));
    append(node(m), b);
  };
  // jcnbhi is an upper bound for the highest occupied bucket: it steps down over empty ones and is
  // raised when a point moves above it.
  while (jcnbhi > jval0) {
    const int first = x.ifine(jcnbhi);
    if (first == jcnbhi) {
      --jcnbhi;
      continue;
    }
    // Saved because moves below may raise jcnbhi. A coarse point from the last bucket does not
    // turn its dependents fine; they stay undecided.
    const int top = jcnbhi;
    const int c = first - npts - 1;
    unlink(first);
    x.icg(c) = 1;
    if (top != jvalx)
      for (int l = x.ig[base + c]; l < x.ig[base + c + 1]; ++l) {
        const int f = jtr.get(l);
        if (x.icg(f) != -2)
          continue;
        x.icg(f) = -1;
        unlink(node(f));
        // The new fine point needs coarse points to interpolate from, so each undecided point it
        // depends on gains weight.
        for (int j = ia[f] + 1; j <= ja[ia[f]]; ++j) {
          const int m = ja[j];
          if (x.icg(m) != -2)
            continue;
          const int b = bucket.get(m - lo + 1);
          if (b == jvalx)
            continue;
          move(m, b + 1);
          jcnbhi = std::max(jcnbhi, b + 1);
        }
      }
    // A coarse point needs no interpolation, so the points it depends on lose one unit of weight,
    // down to the first bucket.
    for (int j = ia[c] + 1; j <= ja[ia[c]]; ++j) {
      const int m = ja[j];
      if (x.icg(m) != -2)
        continue;
      const int b = bucket.get(m - lo + 1);
      move(m, std::max(b - 1, jval0));
    }
  }
  st.time[2] += cpuNow() - t0;
}

// Completes the splitting and makes the weights. Each fine point gets a block behind the matrix
// holding its strongly coupled coarse points and then its diagonal. Couplings to its other
// neighbours are spread over that block, and a last pass turns the blocks into weights.
void pwint_(Arrays& x, State& st, Space& sp, int k, double ewt2, int nwt, int irst, int& ierror) {
  const float t0 = cpuNow();
  auto& a = x.a;
  auto& ia = x.ia;
  auto& ja = x.ja;
  const int lo = st.imin[k], hi = st.imax[k], npts = hi - lo + 1;
  // Level 1 starts its block pointers at IG(1), over the transposed lists that pcol_ has finished
  // with; the first block begins just behind the matrix.
  if (k == 1) {
    st.iminw[1] = 1;
    x.ig[1] = ia[x.nnu + 1];
  }
  const int opEnd = ia[hi + 1];
  // A and JA are filled at the same positions, so the shorter one sets the limit.
  const int lim = std::min(x.nda, x.ndja);
  auto overflow = [&]() {
    if (x.ndja < x.nda) {
      Out(st.ium, "(' *** ERROR IN PWINT: NDJA TOO SMALL ***')");
      ierror = 3;
    } else {
      Out(st.ium, "(' *** ERROR IN PWINT: NDA TOO SMALL ***')");
      ierror = 1;
    }
    st.time[4] += cpuNow() - t0;
  };
  auto rowEnd = [&](int i) { return ia[i + 1]; }; // rows of this level still end at ia[i+1]
  for (int i = lo; i <= hi; ++i)
    x.ifine(i) = 0;
  const IntsInReals match(x.u.at(irst));
  int nb = st.iminw[k], added = 0;
  for (int i = lo; i <= hi; ++i) {
    if (x.icg(i) >= 0)
      continue;
    const int jw0 = x.ig[nb];
    const int send = ja[ia[i]];
    int failures = 0, tentative = 0, tentativeIcg = 0;
    bool madeCoarse = false;
    int w = 0, dpos = 0;
    // Position of point m in the block under construction, 0 when it is not in it.
    auto inBlock = [&](int m) {
      // IFINE may hold positions from earlier blocks or from a part not yet rebuilt; the range and
      // column tests reject those.
      const int p = x.ifine(m);
      return (p >= jw0 && p < w && ja[p] == m) ? p : 0;
    };
    // Sum of row j's entries over the block; `cancels` when they largely cancel, so that a
    // share a_ij a_jm / s would amplify the coupling instead of spreading it. The positions of
    // those entries in row j are kept in the integer work of U (at most one per block entry,
    // and a block holds at most as many entries as the level has points).
    int nmatch = 0;
    auto blockSum = [&](int j, double& si, bool& cancels) {
      double s = 0.0, sabs = 0.0;
      si = 0.0;
      nmatch = 0;
      for (int q = ia[j] + 1; q < rowEnd(j); ++q) {
        const int m = ja[q];
        if (inBlock(m)) {
          s += a[q];
          sabs += std::fabs(a[q]);
          match.set(++nmatch, q);
          if (m == i)
            si = a[q];
        }
      }
      // For entries -2 and 1.5 the sum is -0.5 against an absolute sum of 3.5, which counts as
      // cancelling.
      cancels = std::fabs(s) < 0.5 * sabs;
      return s;
    };
    // Row j's share of a_ij for every block entry, from the positions just found.
    auto distribute = [&](double aij, double s) {
      // Uses the matches of the latest blockSum, so that call must be for the same row. The shares
      // add up to a_ij: -1 over entries -1 and -3 gives -0.25 and -0.75.
      for (int t = 1; t <= nmatch; ++t) {
        const int q = match.get(t);
        a[inBlock(ja[q])] += aij * a[q] / s;
      }
    };
    // Runs again from the start of the block when a neighbour has been made coarse, since the set
    // of interpolation points has then changed.
    for (;;) {
      w = jw0;
      for (int j = ia[i] + 1; j <= send; ++j) {
        const int c = ja[j];
        if (x.icg(c) <= 0)
          continue;
        if (w > lim)
          return overflow();
        a[w] = a[j];
        ja[w] = c;
        x.ifine(c) = w;
        ++w;
      }
      if (w > lim)
        return overflow();
      // The diagonal closes the block; the weight pass finds it there, and it also absorbs
      // couplings that cannot be spread.
      a[w] = a[ia[i]];
      ja[w] = i;
      x.ifine(i) = w;
      dpos = w;
      ++w;
      st.mda = std::max(st.mda, w - 1 + sp.iajas);
      st.mdja = std::max(st.mdja, w - 1 + sp.iajas);
      bool rebuild = false;
      for (int j = ia[i] + 1; j <= send && !rebuild && !madeCoarse; ++j) {
        const int jj = ja[j];
        // Coarse neighbours are already in the block, and points marked 0 are left out.
        if (x.icg(jj) >= 0)
          continue;
        const double aij = a[j];
        double si;
        bool cancels;
        const double s = blockSum(jj, si, cancels);
        if (nwt == 2) {
          const double aifirst = a[ia[i] + 1], ajfirst = a[ia[jj] + 1];
          // Asks whether row jj is coupled strongly enough to the block, i itself excluded. With
          // ewt2 = 0.35, aij = -1, aifirst = -2 and ajfirst = -4 the bound is -0.7: a sum of -1
          // passes, -0.5 fails.
          if ((ewt2 / aifirst) * aij * ajfirst >= s - si) {
            if (s == 0.0 || cancels)
              a[dpos] += aij;
            else
              distribute(aij, s);
          } else if (failures == 0) {
            // On the first failure jj is made coarse on trial. Its old mark is kept because it may
            // be the number of a block already built.
            failures = 1;
            tentative = jj;
            tentativeIcg = x.icg(jj);
            x.icg(jj) = 1;
            ++added;
            rebuild = true;
          } else {
            // A second failure makes i coarse instead and takes the trial back, so added still
            // counts one point.
            x.icg(tentative) = tentativeIcg;
            x.icg(i) = 1;
            madeCoarse = true;
          }
        } else if (s == 0.0 || cancels)
          a[dpos] += aij;
        else
          distribute(aij, s);
      }
      if (rebuild)
        continue;
      break;
    }
    if (madeCoarse) {
      // The block is given up; nb has not moved, so the next fine point reuses its place.
      for (int p = jw0; p < w; ++p)
        x.ifine(ja[p]) = 0;
      continue;
    }
    // Weak couplings are spread as well, including those to coarse points, which the block does
    // not hold.
    for (int j = send + 1; j < rowEnd(i); ++j) {
      const int jj = ja[j];
      if (x.icg(jj) == 0)
        continue;
      double si;
      bool cancels;
      const double s = blockSum(jj, si, cancels);
      if (s == 0.0 || cancels)
        a[dpos] += a[j];
      else
        distribute(a[j], s);
    }
    // The negative block number marks i as fine and leads to its block.
    x.icg(i) = -nb;
    x.ig[nb + 1] = w;
    ++nb;
  }
  // Diagonal slots restored, coarse points numbered on the next level.
  int next = hi + 1;
  st.imin[k + 1] = hi + 1;
  for (int i = lo; i <= hi; ++i) {
    ja[ia[i]] = i;
    if (x.icg(i) > 0) {
      x.icg(i) = next;
      // The bound is tested here because a shortage of ICG is not reported until the numbering is
      // finished.
      if (next <= x.ndicg)
        x.icg(next) = 0;
      ++next;
    }
  }
  st.imax[k + 1] = next - 1;
  // Without coarse points, or with no reduction, level k is the last; with a single coarse point
  // irow0 decides whether that one-point level is kept.
  const int nc = next - 1 - hi;
  if (nc == 1)
    sp.mmax = std::min(sp.mmax, st.irow0 <= 1 ? k : k + 1);
  else if (nc == 0 || nc == npts)
    sp.mmax = std::min(sp.mmax, k);
  if (sp.mmax <= k) {
    // This level is the coarsest: no interpolation, no coarse numbers.
    for (int i = lo; i <= hi; ++i)
      x.icg(i) = 0;
    // An empty range of blocks whose pointer marks the end of the matrix.
    st.imaxw[k] = st.iminw[k] - 1;
    x.ig[st.iminw[k]] = opEnd;
    Out(st.ium, "(' INTERPOLATION OPERATOR NO.',I3,' COMPLETED. C-POINTS',' ADDED IN PWINT:',I4)")
        .i(k)
        .i(added);
    st.time[4] += cpuNow() - t0;
    return;
  }
  if (st.imax[k + 1] >= x.ndia) {
    Out(st.ium, "(' *** ERROR IN PWINT: NDIA TOO SMALL ***')");
    ierror = 2;
    st.time[4] += cpuNow() - t0;
    return;
  }
  if (st.imax[k + 1] >= x.ndicg) {
    Out(st.ium, "(' *** ERROR IN PWINT: NDIG TOO SMALL ***')");
    ierror = 6;
    st.time[4] += cpuNow() - t0;
    return;
  }
  // Blocks compressed into interpolation weights -a'_ic / a'_ii, columns on the next level.
  int wpos = x.ig[st.iminw[k]], fb = st.iminw[k];
  // Blocks lie in point order and lose at least their diagonal, so the weights move toward lower
  // positions and overwrite nothing unread. Blocks of points made coarse afterwards are dropped
  // here.
  for (int i = lo; i <= hi; ++i) {
    if (x.icg(i) >= 0)
      continue;
    const int b = -x.icg(i);
    const int s0 = x.ig[b], e0 = x.ig[b + 1];
    const double diag = a[e0 - 1];
    // With no coarse point in the block or a zero diagonal there are no weights, and 0 excludes
    // the point from interpolation.
    if (e0 - 1 == s0 || diag == 0.0) {
      x.icg(i) = 0;
      continue;
    }
    x.ig[fb] = wpos;
    for (int q = s0; q < e0 - 1; ++q) {
      // Block entries -1 and -3 with diagonal 4 give the weights 0.25 and 0.75.
      const double v = -a[q] / diag;
      const int c = x.icg(ja[q]);
      a[wpos] = v;
      ja[wpos] = c;
      ++wpos;
    }
    x.icg(i) = -fb;
    ++fb;
  }
  st.imaxw[k] = fb - 1;
  x.ig[fb] = wpos;
  Out(st.ium, "(' INTERPOLATION OPERATOR NO.',I3,' COMPLETED. C-POINTS',' ADDED IN PWINT:',I4)")
      .i(k)
      .i(added);
  st.time[4] += cpuNow() - t0;
}

// Builds the coarse matrix as transposed interpolation times fine matrix times interpolation, row
// by row behind the weights. The transpose waits at the far end of A and JA and may be overrun by
// the growing matrix, after which the weights are searched instead.
void opdfn_(Arrays& x, State& st, Space& sp, int k, int& ierror) {
  const float t0 = cpuNow();
  auto& a = x.a;
  auto& ia = x.ia;
  auto& ja = x.ja;
  const int kf = k - 1;
  const int lo = st.imin[kf], hi = st.imax[kf];
  st.iminw[k] = st.imaxw[kf] + 1;
  const int jstart = x.ig[st.iminw[k]];
  int jpos = jstart;
  if (sp.mmax >= k) {
    const int clo = st.imin[k], chi = st.imax[k];
    const int lim = std::min(x.nda, x.ndja);
    auto shortage = [&]() {
      if (x.ndja < x.nda) {
        Out(st.ium, "(' *** ERROR IN OPDFN: NDJA TOO SMALL ***')");
        ierror = 3;
      } else {
        Out(st.ium, "(' *** ERROR IN OPDFN: NDA TOO SMALL ***')");
        ierror = 1;
      }
      st.time[6] += cpuNow() - t0;
    };
    const int wlo = st.iminw[kf], whi = st.imaxw[kf];
    auto blockEnd = [&](int b) { return b < whi ? x.ig[b + 1] : jstart; };
    const int nw = jstart - x.ig[wlo];
    st.mda = std::max(st.mda, jstart + nw + sp.iajas);
    st.mdja = std::max(st.mdja, jstart + nw + sp.iajas);
    const int tstart = lim - nw + 1;
    if (tstart <= jstart)
      return shortage();
    // Transposed interpolation at the end of A/JA, grouped by coarse point, fine points in
    // increasing order; afterwards IFINE(c) is the end of group c.
    for (int c = clo; c <= chi + 1; ++c)
      x.ifine(c) = 0;
    for (int b = wlo; b <= whi; ++b)
      for (int q = x.ig[b]; q < blockEnd(b); ++q)
        ++x.ifine(ja[q]);
    // The counts become group starts; filling then advances each one to the end of its group.
    int p = tstart;
    for (int c = clo; c <= chi; ++c) {
      const int t = x.ifine(c);
      x.ifine(c) = p;
      p += t;
    }
    for (int f = lo; f <= hi; ++f)
      if (x.icg(f) < 0) {
        const int b = -x.icg(f);
        for (int q = x.ig[b]; q < blockEnd(b); ++q) {
          const int pos = x.ifine(ja[q])++;
          a[pos] = a[q];
          ja[pos] = f;
        }
      }
    bool search = false, searched = false;
    int rd = tstart; // first position of transposed data not yet read
    int rowStart = jstart;
    auto add = [&](int col, double v) {
      // ICG of a coarse point holds the place of its entry. A place before rowStart belongs to an
      // earlier row, so nothing need be cleared between rows.
      const int at = x.icg(col);
      if (at >= rowStart) {
        a[at] += v;
        return true;
      }
      if (jpos > lim)
        return false;
      // The next write would hit transposed data not yet read, so from here on the lists count as
      // lost.
      if (!search && jpos >= rd)
        search = true;
      a[jpos] = v;
      ja[jpos] = col;
      x.icg(col) = jpos;
      ++jpos;
      return true;
    };
    // Row r of the fine level times w, mapped through the interpolation.
    auto addRow = [&](int r, double w, bool withDiagonal) {
      const int end = ia[r + 1];
      for (int q = withDiagonal ? ia[r] : ia[r] + 1; q < end; ++q) {
        const int col = ja[q];
        // A coarse column contributes directly, a fine one through its weights: 2 with weights
        // 0.25 and 0.75 adds 0.5 and 1.5. A column marked 0 contributes nothing.
        const int g = x.icg(col);
        const double v = w * a[q];
        if (g > 0) {
          if (!add(g, v))
            return false;
        } else if (g < 0) {
          const int b = -g;
          for (int s = x.ig[b]; s < blockEnd(b); ++s)
            if (!add(ja[s], v * a[s]))
              return false;
        }
      }
      return true;
    };
    for (int pnt = lo; pnt <= hi; ++pnt) {
      const int c = x.icg(pnt);
      if (c <= 0)
        continue;
      rowStart = jpos;
      if (jpos > lim)
        return shortage();
      if (!search && jpos >= rd)
        search = true;
      // Entering the diagonal first gives the coarse row the layout the other routines expect;
      // addRow then leaves out the fine diagonal so that it is not counted twice.
      a[jpos] = a[ia[pnt]];
      ja[jpos] = c;
      x.icg(c) = jpos;
      ++jpos;
      if (!addRow(pnt, 1.0, false))
        return shortage();
      int lastf = lo - 1;
      // IFINE(c-1), the end of the previous group, is where this one starts; the first group
      // starts at tstart.
      const int gs = c == clo ? tstart : x.ifine(c - 1), ge = x.ifine(c);
      for (int q = gs; q < ge && !search; ++q) {
        const int f = ja[q];
        const double w = a[q];
        // Marked as read before addRow writes, since f and w are already copied out and their slot
        // may be overwritten.
        rd = q + 1;
        if (!addRow(f, w, true))
          return shortage();
        lastf = f;
      }
      if (search) {
        // The transposed interpolation is overwritten: the fine points that interpolate
        // from c are found in the interpolation blocks themselves.
        searched = true;
        // Resumes behind the last fine point taken from the list, so none is added twice.
        for (int f = lastf + 1; f <= hi; ++f) {
          if (x.icg(f) >= 0)
            continue;
          const int b = -x.icg(f);
          for (int s = x.ig[b]; s < blockEnd(b); ++s)
            if (ja[s] == c) {
              if (!addRow(f, a[s], true))
                return shortage();
              break;
            }
        }
      }
      ia[c + 1] = jpos;
      rd = std::max(rd, ge);
    }
    // The entry positions were scratch; the coarse points start their own level with a clean mark.
    for (int c = clo; c <= chi; ++c)
      x.icg(c) = 0;
    st.mda = std::max(st.mda, jpos - 1 + sp.iajas);
    st.mdja = std::max(st.mdja, jpos - 1 + sp.iajas);
    Out(st.ium, "(' COARSE  GRID  OPERATOR NO.',I3,' COMPLETED')").i(k);
    if (searched) {
      Out(st.ium, "(' --- WARNG: UNABLE TO STORE TRANSPOSE OF INTERPOLATION',' ON GRID ',I2,"
                  "' DURING ',/,'            EXECUTION OF OPDFN, BECAUSE NDA OR NDJA ',"
                  "'TOO SMALL.',/,'            SETUP COMPUTATION IS SLOWING DOWN.')")
          .i(kf);
      // A warning, not an error: the matrix is complete.
      ierror = -5;
    }
  }
  // The coarse level's rows start behind the fine level's weights; the fine level's fine
  // points with interpolation are linked in increasing order.
  ia[st.imin[k]] = x.ig[st.iminw[k]];
  // Going downward makes the links increase. For fine points 2, 5, 7 nstcol is 2, ICG(2) is -5,
  // ICG(5) is -7 and ICG(7) is -listEnd. The block numbers are replaced, but the blocks stand in
  // the same order as the chain.
  int next = listEnd;
  for (int f = hi; f >= lo; --f)
    if (x.icg(f) < 0) {
      x.icg(f) = -next;
      next = f;
    }
  st.nstcol[kf] = next;
  st.time[6] += cpuNow() - t0;
}

} // namespace qv::amg
