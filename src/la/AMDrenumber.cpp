/*
 * Computes a fill-reducing elimination order by repeatedly eliminating a variable of least degree
 * on a quotient graph. AMDrenumber builds the symmetric adjacency lists of the pattern and hands
 * them to one of the extern "C" routines, which go through runVariant to Amd::run. Each round of
 * run picks a pivot, turns it into an element, updates the degrees of the variables in that
 * element, merges variables with equal lists and puts the survivors back into the degree lists.
 * Compression happens inside a round when the list storage is full. A last pass turns the
 * absorption links into places, so the order and its inverse end up in last and elen.
 */
#include "la/AMDrenumber.h"

#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "la/SparseDS.h"

// The quotient graph of the elimination lives in one integer array `iw` (the lists): a variable's
// list holds its elements (first elen(i) entries) and then its adjacent variables; an element's
// list holds the variables it connects. Supervariables are represented by their principal
// variable (weight nv), the others point to it through pe as negated links. Degree lists are
// doubly linked (next/last, heads in head); hash buckets for supervariable detection share head
// and last with them. All arrays are one-based inside.

namespace {

enum class Variant { Bar, Atr, Exa, Haf, Hat, Tru };

struct Amd {
  Variant v;
  int n;
  int *pe, *iw, *len, *nv, *next, *last, *head, *elen, *degree, *w;
  int iwlen, pfree, ncmpa = 0, iovflo;

  bool trueDegree() const { return v == Variant::Atr || v == Variant::Tru; }
  bool approxScan() const { return v == Variant::Bar || v == Variant::Atr; }
  bool exact() const { return v == Variant::Exa || v == Variant::Tru; }

  // Stamps in w are compared with wflg: 0 means an absorbed or empty element and must stay 0,
  // while a value below wflg is an old mark. Raising wflg therefore outdates the marks without
  // touching the array.
  int wflg = 2, wbig = 0;

  // Restarts the stamps before they can overflow. Nonzero marks become 1, below the new wflg of 2,
  // and zeros are kept because they tell dead elements from live ones.
  void clearFlag() {
    if (wflg < 2 || wflg >= wbig) {
      for (int x = 1; x <= n; ++x)
        if (w[x] != 0)
          w[x] = 1;
      wflg = 2;
    }
  }

  // For the first node of a list, degree[i] must still be the value under which i was inserted,
  // since it selects the head to change.
  void removeFromDegreeList(int i) {
    const int ilast = last[i], inext = next[i];
    if (inext != 0)
      last[inext] = ilast;
    if (ilast != 0)
      next[ilast] = inext;
    else
      head[degree[i]] = inext;
  }

  void insertInDegreeList(int i, int deg) {
    const int inext = head[deg];
    if (inext != 0)
      last[inext] = i;
    next[i] = inext;
    last[i] = 0;
    head[deg] = i;
  }

  // Adds the weight of the new element to the part of the degree outside it. With deg 4, degme 6,
  // nvi 2 and nleft 9, Bar gives min(8, 7) = 7, Atr gives min(10, 9) = 9 and Exa gives 8. The
  // external variants take off the weight of the variable itself.
  int finalDegree(int deg, int degme, int nvi, int nleft) const {
    int d;
    switch (v) {
    case Variant::Atr:
      d = std::min(deg + degme, nleft);
      break;
    case Variant::Exa:
      d = std::max(1, deg + degme - nvi);
      break;
    case Variant::Tru:
      d = deg + degme;
      break;
    default:
      d = std::max(1, std::min(deg + degme - nvi, nleft - nvi));
    }
    // The result indexes head, so it has to lie within 1..n.
    return std::clamp(d, 1, n);
  }

  // Moves every live list to the front of iw, then the part of the new element built so far
  // (pme1 .. pfree-1); returns the new start of that part.
  int compress(int pme1) {
    ++ncmpa;
    // The first entry of each live list is parked in pe and its place in iw is marked with -j, so
    // that the sweep below can recognise whose list starts there. This needs at least one entry
    // per list with pe above 0.
    for (int j = 1; j <= n; ++j) {
      const int pn = pe[j];
      if (pn > 0) {
        pe[j] = iw[pn];
        iw[pn] = -j;
      }
    }
    int pdst = 1, psrc = 1;
    const int pend = pme1 - 1;
    // For j = 3 with entries 5, 9 at 7 and pdst = 4, the sweep meets -3 at 7, writes 5 to place 4,
    // sets pe[3] to 4 and copies 9 to place 5. Entries that are not negative here belong to dead
    // lists and are skipped. Moving downwards in storage order never overwrites unread entries.
    while (psrc <= pend) {
      const int j = -iw[psrc++];
      if (j > 0) {
        iw[pdst] = pe[j];
        pe[j] = pdst++;
        const int lenj = len[j];
        for (int k = 0; k <= lenj - 2; ++k)
          iw[pdst + k] = iw[psrc + k];
        pdst += lenj - 1;
        psrc += lenj - 1;
      }
    }
    const int p1 = pdst;
    for (int ps = pme1; ps <= pfree - 1; ++ps)
      iw[pdst++] = iw[ps];
    pfree = pdst;
    return p1;
  }

  void run();
};

void Amd::run() {
  wflg = 2;
  // Leaves room for adding up to n to wflg or to a mark without passing iovflo.
  wbig = iovflo - n;
  int mindeg = 1, nel = 0, dmax = 0;
  const int hmod = std::max(1, n - 1);
  int mem = pfree - 1, maxmem = mem;
  for (int i = 1; i <= n; ++i) {
    last[i] = 0;
    head[i] = 0;
    nv[i] = 1;
    w[i] = 1;
    elen[i] = 0;
    // The true-degree variants count the variable itself, which is why an isolated node has degree
    // 1 there and 0 in the others.
    degree[i] = len[i] + (trueDegree() ? 1 : 0);
  }
  for (int i = 1; i <= n; ++i) {
    const int deg = degree[i];
    if (trueDegree() ? deg < 2 : deg == 0) {
      // An isolated node is placed at once as an empty element; its zero pe and w keep it out of
      // compressions and scans.
      elen[i] = -(++nel);
      pe[i] = 0;
      w[i] = 0;
    } else {
      const int inext = head[deg];
      if (inext != 0)
        last[inext] = i;
      next[i] = inext;
      head[deg] = i;
    }
  }

  while (nel < n) {
    // Pivot: a variable of least degree.
    int deg = mindeg, me = 0;
    for (; deg <= n; ++deg) {
      me = head[deg];
      if (me > 0)
        break;
    }
    if (deg > n)
      break; // cannot happen on a consistent graph
    // The search may start here next time, because the end of the round lowers mindeg whenever a
    // variable gets a smaller degree.
    mindeg = deg;
    {
      const int inext = next[me];
      if (inext != 0)
        last[inext] = 0;
      head[deg] = inext;
    }
    const int elenme = elen[me];
    // A negative elen marks an element, and its size is the first place reserved for it in the
    // order. The old value was saved since it still splits the pivot's list into elements and
    // variables.
    elen[me] = -(nel + 1);
    int nvpiv = nv[me];
    nel += nvpiv;
    // The negative weight keeps the pivot from being gathered into its own element and makes its
    // neighbours drop it from their variable lists.
    nv[me] = -nvpiv;
    int degme = 0, pme1, pme2, newmem;

    // The new element me.
    if (elenme == 0) {
      // Without adjacent elements the new list is a subset of the pivot's own, so it is built in
      // place; the write position never passes the read position.
      pme1 = pe[me];
      pme2 = pme1 - 1;
      const int pend = pme1 + len[me] - 1;
      for (int p = pme1; p <= pend; ++p) {
        const int i = iw[p], nvi = nv[i];
        if (nvi > 0) {
          degme += nvi;
          // Negating the weight marks i as a member of the new element, so a second meeting
          // through another list is skipped.
          nv[i] = -nvi;
          iw[++pme2] = i;
          removeFromDegreeList(i);
        }
      }
      newmem = 0;
    } else {
      int p = pe[me];
      // The union of several lists may be longer than the pivot's list, so it grows at the free
      // end of iw. The last pass of the loop below takes the pivot's own variables.
      pme1 = pfree;
      const int lenme = len[me];
      const int slenme = lenme - elenme;
      for (int knt1 = 1; knt1 <= elenme + 1; ++knt1) {
        int e, pj, ln;
        if (knt1 > elenme) {
          e = me;
          pj = p;
          ln = slenme;
        } else {
          e = iw[p++];
          pj = pe[e];
          ln = len[e];
        }
        for (int knt2 = 1; knt2 <= ln; ++knt2) {
          const int i = iw[pj++], nvi = nv[i];
          if (nvi <= 0)
            continue;
          if (pfree > iwlen) {
            // Before compressing, the lists of me and e are cut down to their unread parts, so
            // only those are moved. An emptied list gets pe 0, as compress would otherwise treat
            // it as live. In the last pass e is me, and the second cut replaces the first.
            pe[me] = p;
            len[me] = lenme - knt1;
            if (len[me] == 0)
              pe[me] = 0;
            pe[e] = pj;
            len[e] = ln - knt2;
            if (len[e] == 0)
              pe[e] = 0;
            pme1 = compress(pme1);
            pj = pe[e];
            p = pe[me];
          }
          degme += nvi;
          nv[i] = -nvi;
          iw[pfree++] = i;
          removeFromDegreeList(i);
        }
        if (e != me) {
          pe[e] = -me; // absorbed
          w[e] = 0;
        }
      }
      pme2 = pfree - 1;
      newmem = pfree - pme1;
      mem += newmem;
      maxmem = std::max(maxmem, mem);
    }
    degree[me] = degme;
    pe[me] = pme1;
    len[me] = pme2 - pme1 + 1;
    clearFlag();

    // |Le \ Lme| for every element e adjacent to the new element.
    if (approxScan()) {
      // Leaves w[e] - wflg equal to the weight of Le outside the new element. With degree[e] = 7
      // and shared variables of weights 2 and 1, w[e] becomes wflg + 5 and then wflg + 4, leaving
      // 4.
      for (int pme = pme1; pme <= pme2; ++pme) {
        const int i = iw[pme], eln = elen[i];
        if (eln <= 0)
          continue;
        const int nvi = -nv[i], wnvi = wflg - nvi;
        for (int p = pe[i]; p <= pe[i] + eln - 1; ++p) {
          const int e = iw[p];
          int we = w[e];
          if (we >= wflg)
            we -= nvi;
          else if (we != 0)
            we = degree[e] + wnvi;
          w[e] = we;
        }
      }
    }

    // Degree update and element absorption.
    for (int pme = pme1; pme <= pme2; ++pme) {
      const int i = iw[pme];
      const int p1 = pe[i], p2 = p1 + elen[i] - 1;
      const int nvi = -nv[i];
      int pn = p1, deg = 0, live = 0, single = 0;
      unsigned long hash = 0;
      const bool marks = exact() || v == Variant::Haf;
      // A fresh stamp per variable lets w[j] record which neighbours were already counted for this
      // i only.
      if (marks) {
        ++wflg;
        clearFlag();
      }
      for (int p = p1; p <= p2; ++p) {
        const int e = iw[p];
        if (w[e] == 0)
          continue; // absorbed into me
        iw[pn++] = e;
        hash += unsigned(e);
        ++live;
        single = e;
        // Three ways to count an element: the outside weight from the scan above, an exact union
        // using stamps, or the whole element less i. The last two differ in overlap: the sum
        // counts a variable again for each element that holds it.
        if (approxScan()) {
          deg += w[e] - wflg;
        } else if (exact()) {
          for (int q = pe[e]; q <= pe[e] + len[e] - 1; ++q) {
            const int j = iw[q];
            if (nv[j] > 0 && w[j] != wflg) {
              w[j] = wflg;
              deg += nv[j];
            }
          }
        } else {
          deg += degree[e] - nvi;
        }
      }
      bool counted = exact();
      // With a single live element the sum is replaced by a stamped count, so the loop over
      // adjacent variables can skip those the element already covers.
      if (v == Variant::Haf && live == 1) {
        deg = 0;
        for (int q = pe[single]; q <= pe[single] + len[single] - 1; ++q) {
          const int j = iw[q];
          if (nv[j] > 0 && w[j] != wflg) {
            w[j] = wflg;
            deg += nv[j];
          }
        }
        counted = true;
      }
      elen[i] = pn - p1 + 1;
      const int p3 = pn, p4 = p1 + len[i];
      for (int p = p2 + 1; p < p4; ++p) {
        const int j = iw[p], nvj = nv[j];
        // Members of the new element and merged or eliminated variables leave the list, as me now
        // represents the former.
        if (nvj <= 0)
          continue;
        if (!counted || w[j] != wflg)
          deg += nvj;
        if (counted)
          w[j] = wflg;
        iw[pn++] = j;
        hash += unsigned(j);
      }
      // Such a variable can be eliminated together with the pivot, so its weight moves from the
      // element to the pivot.
      if (elen[i] == 1 && p3 == pn) {
        // Mass elimination: only me is left around i.
        pe[i] = -me;
        degme -= nvi;
        nvpiv += nvi;
        nel += nvi;
        nv[i] = 0;
        elen[i] = 0;
      } else {
        degree[i] = exact() ? deg : std::min(degree[i], deg);
        // Puts me first and keeps elements before variables. From e1, e2, v1, v2 the list becomes
        // me, e2, e1, v2, v1. There is room because i reached the new element through the pivot or
        // an absorbed element, and that entry was dropped.
        iw[pn] = iw[p3];
        iw[p3] = iw[p1];
        iw[p1] = me;
        len[i] = pn - p1 + 1;
        // The hash is a sum, so the order of the entries does not matter. Where a degree list
        // already owns head[h], its first node keeps the bucket in its last, which is otherwise 0;
        // a negative head means a bucket alone.
        const int h = int(hash % unsigned(hmod)) + 1;
        const int j = head[h];
        if (j <= 0) {
          next[i] = -j;
          head[h] = -i;
        } else {
          next[i] = last[j];
          last[j] = i;
        }
        last[i] = h;
      }
    }
    degree[me] = degme;

    if (approxScan()) {
      dmax = std::max(dmax, degme);
      // The marks left by the outside-weight scan lie below wflg + dmax, so this step makes them
      // all old.
      wflg += dmax;
      clearFlag();
    } else if (v != Variant::Hat) {
      ++wflg;
      clearFlag();
    }

    // Supervariables: variables of Le with identical lists merge.
    for (int pme = pme1; pme <= pme2; ++pme) {
      int i = iw[pme];
      if (nv[i] >= 0)
        continue;
      const int h = last[i];
      const int j0 = head[h];
      if (j0 == 0)
        continue;
      // The bucket is detached when its first member is met, which also restores head or last for
      // the degree lists. Later members of the same bucket find nothing left to do.
      if (j0 < 0) {
        i = -j0;
        head[h] = 0;
      } else {
        i = last[j0];
        last[j0] = 0;
      }
      while (i != 0) {
        if (next[i] != 0) {
          const int ln = len[i], eln = elen[i];
          // Starts after the first entry, which is me in each of these lists. Lists hold no
          // duplicates, so equal lengths plus a stamp on each entry of j prove the two lists
          // equal.
          for (int p = pe[i] + 1; p <= pe[i] + ln - 1; ++p)
            w[iw[p]] = wflg;
          int jlast = i, j = next[i];
          while (j != 0) {
            bool same = len[j] == ln && elen[j] == eln;
            for (int p = pe[j] + 1; same && p <= pe[j] + ln - 1; ++p)
              same = w[iw[p]] == wflg;
            if (same) {
              pe[j] = -i;
              // Both weights are negative here, so the sum keeps the mark of membership in the new
              // element.
              nv[i] += nv[j];
              nv[j] = 0;
              elen[j] = 0;
              j = next[j];
              next[jlast] = j;
            } else {
              jlast = j;
              j = next[j];
            }
          }
        }
        ++wflg;
        clearFlag();
        i = next[i];
      }
    }

    // Final degrees; the new element keeps the variables still alive.
    int p = pme1;
    const int nleft = n - nel;
    for (int pme = pme1; pme <= pme2; ++pme) {
      const int i = iw[pme], nvi = -nv[i];
      // Merged and mass-eliminated variables have weight 0 and fall out of the element's list.
      if (nvi <= 0)
        continue;
      nv[i] = nvi;
      const int d = finalDegree(degree[i], degme, nvi, nleft);
      insertInDegreeList(i, d);
      mindeg = std::min(mindeg, d);
      degree[i] = d;
      iw[p++] = i;
    }
    nv[me] = nvpiv + degme;
    len[me] = p - pme1;
    if (len[me] == 0) {
      pe[me] = 0;
      w[me] = 0;
    }
    // Only a list built at the free end can give its unused tail back.
    if (newmem != 0) {
      pfree = p;
      mem = mem - newmem + len[me];
    }
  }

  // Places of the merged and mass-eliminated variables: just before the element that took them.
  for (int i = 1; i <= n; ++i) {
    if (elen[i] != 0)
      continue;
    int j = -pe[i];
    while (elen[j] >= 0)
      j = -pe[j];
    const int e = j;
    // The element's reserved places start at k. If it starts at 5 and took two variables, they get
    // 5 and 6 and the element itself ends at 7.
    int k = -elen[e];
    j = i;
    // The second walk points the whole path at the element, which shortens later walks, and skips
    // variables that already have a place.
    while (elen[j] >= 0) {
      const int jnext = -pe[j];
      pe[j] = -e;
      if (elen[j] == 0)
        elen[j] = k++;
      j = jnext;
    }
    elen[e] = -k;
  }
  for (int i = 1; i <= n; ++i) {
    const int k = std::abs(elen[i]);
    last[k] = i;
    elen[i] = k;
  }
  pfree = maxmem;
}

int runVariant(Variant v, int* n, int* pe, int* iw, int* len, int* iwlen, int* pfree, int* nv,
               int* next, int* last, int* head, int* elen, int* degree, int* ncmpa, int* w,
               int* iovflo) {
  // The pointers are shifted by one so that index 1 is the caller's first entry; the values follow
  // the declaration order of the fields.
  Amd a{v,        *n,       pe - 1,     iw - 1, len - 1, nv - 1, next - 1, last - 1,
        head - 1, elen - 1, degree - 1, w - 1,  *iwlen,  *pfree, 0,        *iovflo};
  if (a.n > 0)
    a.run();
  *pfree = a.pfree;
  *ncmpa = a.ncmpa;
  return 0;
}

} // namespace

#define QV_AMD_VARIANT(name, variant)                                                              \
  extern "C" int name(int* n, int* pe, int* iw, int* len, int* iwlen, int* pfree, int* nv,         \
                      int* next, int* last, int* head, int* elen, int* degree, int* ncmpa, int* w, \
                      int* iovflo) {                                                               \
    return runVariant(Variant::variant, n, pe, iw, len, iwlen, pfree, nv, next, last, head, elen,  \
                      degree, ncmpa, w, iovflo);                                                   \
  }

QV_AMD_VARIANT(amdbar_, Bar)
QV_AMD_VARIANT(amdatr_, Atr)
QV_AMD_VARIANT(amdexa_, Exa)
QV_AMD_VARIANT(amdhaf_, Haf)
QV_AMD_VARIANT(amdhat_, Hat)
QV_AMD_VARIANT(amdtru_, Tru)

#undef QV_AMD_VARIANT

void AMDrenumber(VecSimplest_int& order, VecSimplest_int& position, const SparseDS& pattern,
                 int algorithm, int* sweeps) {
  const int n = pattern.getNoRows();
  if (order.size() != n)
    order.redim(n);
  if (position.size() != n)
    position.redim(n);
  // Without entries (a pattern of zeros stores no column array) every order is as good.
  if (algorithm < 1 || n == 0 || !pattern.getIrowPtr0() || !pattern.getJcolPtr0()) {
    for (int i = 1; i <= n; ++i)
      order(i) = position(i) = i;
    return;
  }
  // Adjacency of A + A^T without the diagonal, each list ascending: the row merged with the
  // column (built by walking the rows in order, so ascending too).
  const int* ia = pattern.getIrowPtr0() - 1;
  const int* ja = pattern.getJcolPtr0() - 1;
  // Counts for column j are stored at j + 1, so the running sum turns them into starts. With n =
  // 3, two entries in column 2 and one in column 3, the starts are 0, 0, 2 and the end is 3.
  std::vector<int> tstart(n + 2, 0);
  for (int i = 1; i <= n; ++i)
    for (int k = ia[i]; k < ia[i + 1]; ++k)
      if (ja[k] >= 1 && ja[k] <= n && ja[k] != i)
        ++tstart[ja[k] + 1];
  tstart[1] = 0;
  for (int j = 1; j <= n; ++j)
    tstart[j + 1] += tstart[j];
  std::vector<int> tcol(static_cast<std::size_t>(tstart[n + 1]) + 1);
  {
    // Filling advances the starts, so it works on a copy; mergeRow still needs the originals.
    std::vector<int> fillp(tstart.begin(), tstart.end());
    for (int i = 1; i <= n; ++i)
      for (int k = ia[i]; k < ia[i + 1]; ++k)
        if (ja[k] >= 1 && ja[k] <= n && ja[k] != i)
          tcol[fillp[ja[k]]++] = i;
  }
  // Merge of row i (ascending, columns within 1..n, diagonal left out) and column i.
  auto mergeRow = [&](int i, auto&& put) {
    // A neighbour present in both the row and the column is passed on once: row 1, 4 and column 2,
    // 4 give 1, 2, 4. Counting and filling both use this merge, so their lengths agree.
    int k = ia[i];
    const int kend = ia[i + 1];
    int t = tstart[i];
    const int tend = tstart[i + 1];
    for (;;) {
      while (k < kend && (ja[k] < 1 || ja[k] > n || ja[k] == i))
        ++k;
      if (k >= kend && t >= tend)
        break;
      int c;
      if (t >= tend || (k < kend && ja[k] < tcol[t]))
        c = ja[k++];
      else if (k >= kend || tcol[t] < ja[k])
        c = tcol[t++];
      else {
        c = ja[k++];
        ++t;
      }
      put(c);
    }
  };
  long offdiag = 0;
  for (int i = 1; i <= n; ++i)
    mergeRow(i, [&](int) { ++offdiag; });
  // Elbow room for the elements the elimination creates: at least the lists plus n.
  const long cap = std::max(long(1.5 * double(offdiag + 1)), offdiag + n + 1);
  // For n = 10 and 18 entries the larger bound is 18 + 10 + 1 = 29; for 40 entries it is 1.5 * 41,
  // cut to 61.
  int listcap = int(cap);
  std::vector<int> lists(std::size_t(listcap) + 1), liststart(n), listlen(n),
      block(5 * std::size_t(n));
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    liststart[i - 1] = next;
    mergeRow(i, [&](int c) { lists[next++ - 1] = c; });
    listlen[i - 1] = next - liststart[i - 1];
  }
  int listfree = next, ncompress = 0, intlimit = 2147483647, nn = n;
  int* nodewt = block.data();
  int* nextnode = nodewt + n;
  int* headof = nextnode + n;
  int* degree = headof + n;
  int* marks = degree + n;
  // The result vectors serve as last and elen during the run, so no copy is needed afterwards.
  int* ord = order.getPtr0();
  int* pos = position.getPtr0();
  decltype(&amdbar_) routine = &amdtru_;
  switch (algorithm) {
  case 1:
    routine = &amdbar_;
    break;
  case 2:
    routine = &amdatr_;
    break;
  case 3:
    routine = &amdexa_;
    break;
  case 4:
    routine = &amdhaf_;
    break;
  case 5:
    routine = &amdhat_;
    break;
  default:
    break;
  }
  routine(&nn, liststart.data(), lists.data(), listlen.data(), &listcap, &listfree, nodewt,
          nextnode, ord, headof, pos, degree, &ncompress, marks, &intlimit);
  if (sweeps)
    *sweeps = ncompress;
  else if (ncompress != 0)
    warningFP("AMDrenumber", "%d compression sweep(s) on IW", ncompress);
}
