// Boundary indicators of a lattice (face indicators and the box command) and the index sets of
// its points by indicator: inner points, the points of one indicator or of one combination, and
// a collection with one set per combination that occurs.
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "fdm/GridLattice.h"
#include "gen/BoxTerms.h"
#include "la/indexset/IndexSetBoxObstacles.h"
#include "la/indexset/IndexSetUnion.h"
#include "templates/Interval.h"

// The table gets one row per point, so npoints must be final before this call. A negative n counts
// as zero, and indicators held before are replaced.
void GridLattice::initBoInds(int n) {
  nboinds = n > 0 ? n : 0;
  Indicators* t = new Indicators();
  t->redim(npoints, nboinds);
  boinds.rebind(t);
}

// Indicator i marks the upper face of direction i and nsd + i the lower one. In 2D, 1 and 2 are
// the upper faces and 3 and 4 the lower ones, so the corner at both upper ends carries 1 and 2.
void GridLattice::initBoInds() {
  initBoInds(2 * nsd);
  Ptv0dint ind;
  startIterator();
  while (nextPt(ind)) {
    const int n = multiple2single(ind, true);
    for (int i = 1; i <= nsd; ++i) {
      if (ind(i) == base(i) + divisions(i))
        boinds->set(n, i);
      if (ind(i) == base(i))
        boinds->set(n, nsd + i);
    }
  }
}

void GridLattice::attach(const Indicators& ind) {
  boinds.rebind(ind);
  // The loops here run to nboinds, so it has to match the table now attached.
  nboinds = ind.getNoIndicators();
}

String GridLattice::getBoIndName(int k) const {
  return boundaryData().getName(k);
}

void GridLattice::putBoIndName(const String& name, int k) {
  boundaryData().putName(name, k);
}

int GridLattice::countBoInds(int n) const {
  int c = 0;
  for (int k = 1; k <= nboinds; ++k)
    c += boinds->on(n, k) ? 1 : 0;
  return c;
}

// The handle is tested first because countBoInds dereferences it. A lattice without indicators
// thus has no boundary points instead of failing.
bool GridLattice::boNode(int n) const {
  return boinds.ok() && countBoInds(n) > 0;
}

void GridLattice::clearBoInds() {
  Indicators& t = boundaryData();
  for (int n = 1; n <= t.getNoItems(); ++n)
    for (int k = 1; k <= t.getNoIndicators(); ++k)
      t.clear(n, k);
}

bool GridLattice::boInd(int k) {
  if (k < 1 || k > nboinds || !boinds.ok())
    return false;
  for (int n = 1; n <= boinds->getNoItems(); ++n)
    if (boinds->on(n, k))
      return true;
  return false;
}

void GridLattice::redefineBoInds(Is is) {
  Indicators& t = boundaryData();
  t.redefine(is);
  // A redefinition can change the number of indicators, so the cached count is read again.
  nboinds = t.getNoIndicators();
}

void GridLattice::addBoIndNodes(Is is, bool add) {
  const char* where = "GridLattice::addBoIndNodes";
  if (divisions.n < 1 || divisions(1) <= 0)
    errorFP(where, "object is not ok, this func must be called after initialization");
  if (!boinds.ok()) {
    errorFP(where, "the lattice has no boundary indicators; call initBoInds first");
    return;
  }
  // The whole command is parsed before the first change, so input that fails to parse leaves the
  // indicators as they were.
  std::vector<BoxTerm> terms;
  if (!readBoxTerms(is, nsd, nboinds, true, where, terms))
    return;
  Ptv0ddouble x;
  Ptv0dint ind;
  for (const BoxTerm& t : terms) {
    if (verbose > 0)
      traceBoxTerm(t, add);
    startIterator();
    while (nextPt(x, ind)) {
      const int n = multiple2single(ind, true);
      // A restricted term applies just to points that carry an indicator at this moment, so the
      // order of terms matters: once an earlier term has cleared a point's last indicator, later
      // restricted terms skip it.
      if ((t.restricted && !boNode(n)) || !t.contains(x))
        continue;
      if (add)
        boinds->set(n, t.ind);
      else
        boinds->clear(n, t.ind);
      if (verbose > 0)
        s_o << n << " ";
    }
    if (verbose > 0)
      s_o << "\n";
  }
  if (verbose > 0) {
    s_o << "\n\n";
    s_o->flush();
  }
}

// Builds the box [lo, hi] and inserts the points that keep rejects as obstacles, so what remains
// is the wanted set. keep receives the single point number, not the multi-index. The set is
// allocated here and handed out as a raw pointer.
template <class Keep>
IndexSetBoxObstacles* GridLattice::boxWithout(const Ptv0dint& lo, const Ptv0dint& hi, Keep&& keep) {
  // The callers start with lo at 99999 and hi at -99999, so bounds that no point has widened
  // arrive here with lo above hi.
  bool empty = false;
  for (int i = 1; i <= nsd; ++i)
    empty = empty || lo(i) > hi(i);
  if (empty) {
    // No point qualified: the set of the base point with that point excluded, which is empty.
    IndexSetBoxObstacles* s = new IndexSetBoxObstacles(base, base);
    ItemType_Ptv_int one;
    one.append(base);
    s->insert(one);
    return s;
  }
  IndexSetBoxObstacles* s = new IndexSetBoxObstacles(lo, hi);
  ItemType_Ptv_int excluded;
  Ptv0dint p(nsd);
  IndexSetBox box(lo, hi);
  box.startIterator(p);
  while (box.iterate())
    if (!keep(multiple2single(p, true)))
      excluded.append(p);
  if (excluded.size() > 0)
    s->insert(excluded);
  return s;
}

namespace {
// Widens [lo, hi] by the multi-index p.
void widen(Ptv0dint& lo, Ptv0dint& hi, const Ptv0dint& p) {
  // Both bounds are tested separately because the first point must set both: from 99999 and
  // -99999, an index of 5 gives lo = hi = 5.
  for (int i = 1; i <= p.n; ++i) {
    if (p(i) < lo(i))
      lo(i) = p(i);
    if (p(i) > hi(i))
      hi(i) = p(i);
  }
}
} // namespace

// Keeps the points of the box that carry at least the indicators in inds; further indicators on a
// point do not exclude it. With an empty inds the whole box is kept.
IndexSetBoxObstacles* GridLattice::findObstacles(const Ptv0dint& inds, const Ptv0dint& lo,
                                                 const Ptv0dint& hi) {
  return boxWithout(lo, hi, [&](int n) {
    for (int j = 1; j <= inds.n; ++j)
      if (!boNode(n, inds(j)))
        return false;
    return true;
  });
}

// Two passes: the first finds the bounding box of the points without indicators, the second
// excludes the marked points inside it. For base 0, 4 divisions in 2D and the indicators of
// initBoInds, the box is [1,3] x [1,3] with nothing excluded. Without an indicator table each
// point counts as inner.
IndexSetBoxObstacles* GridLattice::createIndexSetInnerNodes() {
  Ptv0dint lo(nsd), hi(nsd), ind;
  lo.fill(99999);
  hi.fill(-99999);
  bool found = false;
  startIterator();
  while (nextPt(ind))
    if (!boNode(multiple2single(ind, true))) {
      widen(lo, hi, ind);
      found = true;
    }
  if (!found)
    errorFP("GridLattice:: createIndexSetInnerNodes (int indicator)",
            "No gridpoint has been found with no indicator specified.");
  IndexSetBoxObstacles* s = boxWithout(lo, hi, [&](int n) { return !boNode(n); });
  s->setDescription("Points with no boundary indicators");
  return s;
}

IndexSetBoxObstacles* GridLattice::createIndexSet(int k) {
  Ptv0dint lo(nsd), hi(nsd), ind;
  lo.fill(99999);
  hi.fill(-99999);
  bool found = false;
  startIterator();
  while (nextPt(ind)) {
    const int n = multiple2single(ind, true);
    // Points with a second indicator do not widen the box. In the 5 by 5 example of the inner
    // points, k = 1 gives index 4 in direction 1 and 1 to 3 in direction 2, which leaves out the
    // corners.
    if (boNode(n, k) && countBoInds(n) == 1) {
      widen(lo, hi, ind);
      found = true;
    }
  }
  if (!found)
    errorFP("GridLattice:: createIndexSet (int indicator)",
            "No gridpoint has %d as the only indicator.", k);
  IndexSetBoxObstacles* s = boxWithout(lo, hi, [&](int n) { return boNode(n, k); });
  s->setDescription(aform("Points with boundary indicator %d", k));
  return s;
}

IndexSetBoxObstacles* GridLattice::createIndexSet(const VecSimple_int& inds) {
  for (int j = 1; j <= inds.size(); ++j)
    if (inds(j) < 1)
      errorFP("GridLattice:: createIndexSet (const Ptv(int)& indicators)",
              "You have supplied an illegal indicator value!");
  Ptv0dint lo(nsd), hi(nsd), ind;
  lo.fill(99999);
  hi.fill(-99999);
  bool found = false;
  startIterator();
  while (nextPt(ind)) {
    const int n = multiple2single(ind, true);
    // Equal counts plus each listed indicator being set means that the point has exactly this
    // combination, provided inds holds no duplicates.
    bool all = countBoInds(n) == inds.size();
    for (int j = 1; j <= inds.size() && all; ++j)
      all = boNode(n, inds(j));
    if (all) {
      widen(lo, hi, ind);
      found = true;
    }
  }
  if (!found)
    errorFP("GridLattice:: createIndexSet (const VecSimple(int)& indicators)",
            "No gridpoint has the given indicators set.");
  Ptv0dint list(inds.size());
  for (int j = 1; j <= inds.size(); ++j)
    list(j) = inds(j);
  IndexSetBoxObstacles* s = findObstacles(list, lo, hi);
  String d("Points with boundary indicators ");
  for (int j = 1; j <= inds.size(); ++j)
    d = d + (j == 1 ? aform("%d", inds(j)) : aform(", %d", inds(j)));
  s->setDescription(d);
  return s;
}

// One pass over the points groups the marked ones by their combination of indicators and grows a
// box for each group; findObstacles then turns each box into a set. Sets are stored in the order
// in which their combinations first occur, with the inner points last. A 5 by 5 lattice with the
// indicators of initBoInds gives 4 edges, 4 corners and the inner set, so 9 sets.
IndexSetCollection* GridLattice::createIndexSetCollection() {
  struct Domain {
    std::string code; // one 0/1 digit per indicator
    Ptv0dint lo, hi;
  };
  std::vector<Domain> domains;
  int last = -1;
  Ptv0dint ind;
  startIterator();
  while (nextPt(ind)) {
    const int n = multiple2single(ind, true);
    if (!boNode(n))
      continue;
    std::string code(nboinds, '0');
    for (int k = 1; k <= nboinds; ++k)
      if (boinds->on(n, k))
        code[k - 1] = '1';
    // last remembers the group of the previous marked point, so the search runs only when the
    // combination changes. It is reset to -1 first, which lets a failed search be recognised
    // below.
    if (last < 0 || domains[last].code != code) {
      last = -1;
      for (std::size_t r = 0; r < domains.size(); ++r)
        if (domains[r].code == code)
          last = static_cast<int>(r);
      if (last < 0) {
        // The first point of a group is both of its bounds, so no widening is needed.
        domains.push_back({code, ind, ind});
        last = static_cast<int>(domains.size()) - 1;
        continue;
      }
    }
    widen(domains[last].lo, domains[last].hi, ind);
  }
  IndexSetCollection* c = new IndexSetCollection(static_cast<int>(domains.size()) + 1);
  for (std::size_t r = 0; r < domains.size(); ++r) {
    int count = 0;
    for (char d : domains[r].code)
      count += d == '1';
    Ptv0dint inds(count);
    // Indicators count from 1 and the string from 0: the code 1010 gives inds = (1, 3).
    for (int k = 1, j = 0; k <= nboinds; ++k)
      if (domains[r].code[k - 1] == '1')
        inds(++j) = k;
    IndexSetBoxObstacles* s = findObstacles(inds, domains[r].lo, domains[r].hi);
    c->insert(*s, static_cast<int>(r) + 1, false);
  }
  IndexSetBoxObstacles* inner = createIndexSetInnerNodes();
  c->insert(*inner, static_cast<int>(domains.size()) + 1, false);
  return c;
}
