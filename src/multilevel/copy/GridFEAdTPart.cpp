// Parts of a GridFEAdT hierarchy as hierarchies of their own: the elements of one material, or
// listed elements of one level with their descendants. One node map serves all levels, since a
// refinement keeps the numbers of the coarser level's nodes.
#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "multilevel/copy/GridFEAdT.h"

namespace {
constexpr const char* partAt = "GridFEAdT:: createPartOfGrid";

// The level of number `level` (1 the coarsest) of the hierarchy of g.
GridFEAdT* levelOf(const GridFEAdT& g, int level) {
  // Nothing stops this walk at the finest level, so `level` must not exceed
  // getFinestGridLevelNo(); both createPartOfGrid methods check or clamp their levels first.
  GridFEAdT* l = g.getCoarsestGrid();
  for (int i = 1; i < level; ++i)
    l = l->getChildGrid();
  return l;
}
} // namespace

// The numbered nodes' marks and coordinates come from level `from`; the part's element types
// and indicator names too.
void GridFEAdT::linkBelow(GridFEAdT& coarse) {
  parentGrid.rebind(&coarse);
  coarsestGrid = false;
  coarse.childGrid = this;
  coarse.finestGrid = false;
}

// Needs redim done first, since it fills the nno nodes and nel elements this grid already has.
// nodeMap is indexed by the node number in `from` and gives the number here, 0 for a node outside
// the part; elms holds, from index 0, the old number of each new element.
void GridFEAdT::fillFrom(const GridFEAdT& from, const int* nodeMap, const int* elms) {
  setElmType(from.levelType());
  setNonUniformMesh();
  const int nbind = std::min(getNoBoInds(), from.getNoBoInds());
  for (int i = 1; i <= nbind; ++i)
    putBoIndName(from.getBoIndName(i), i);
  int copied = 0;
  for (int o = 1; o <= from.nno; ++o) {
    const int k = nodeMap[o];
    if (k == 0)
      continue;
    ++copied;
    for (int d = 1; d <= nsd; ++d)
      coor(k, d) = from.coor(o, d);
    for (int i = 1; i <= nbind; ++i)
      if (from.boNode(o, i))
        setBoInd(k, i);
  }
  // The nodes numbered so far come from this level or from coarser ones, whose numbers it keeps,
  // so exactly nno of them must turn up. With fewer, some nodes here would have no coordinates.
  if (copied != nno)
    fatalerrorFP(partAt, "1");
  for (int e = 1; e <= nel; ++e) {
    const int old = elms[e - 1];
    for (int i = 1; i <= from.getNoNodesInElm(old); ++i)
      nodel(e, i) = nodeMap[from.nodel(old, i)];
  }
}

// Selects by material on one level after the other and links each new grid below the one before;
// the finest is returned, and the coarser ones are reached from it. The source hierarchy is
// changed too: levels below startLevel get their parents' materials.
GridFEAdT* GridFEAdT::createPartOfGrid(int material, int startLevel) {
  presentGridHier(s_o);
  const int n = getFinestGridLevelNo();
  if (startLevel > n || startLevel < 1) {
    errorFP(partAt, "0");
    return nullptr; // no level to start from
  }
  // Sized for the finest level, which has the highest node numbers, and kept across the loop: a
  // node met on a coarse level keeps its new number on the finer ones, and nodes met later are
  // numbered after it.
  std::vector<int> nodeMap(static_cast<size_t>(getFinestGrid()->nno) + 1, 0);
  int nodes = 0;
  GridFEAdT* prev = nullptr;
  std::vector<int> prevNew2Old, prevOld2New;
  for (int l = startLevel; l <= n; ++l) {
    GridFEAdT& L = *levelOf(*this, l);
    std::vector<int> new2old, old2new(static_cast<size_t>(L.nel) + 1, 0);
    for (int e = 1; e <= L.nel; ++e) {
      if (L.getMaterialType(e) != material)
        continue;
      new2old.push_back(e);
      old2new[static_cast<size_t>(e)] = static_cast<int>(new2old.size());
      for (int i = 1; i <= L.getNoNodesInElm(e); ++i) {
        int& k = nodeMap[static_cast<size_t>(L.nodel(e, i))];
        if (k == 0)
          k = ++nodes;
      }
    }
    // Children take their parent's material before the next pass reads it, so the children of a
    // selected element are selected too. Otherwise a child could be left out, and the lookups in
    // old2new below could give 0.
    if (l < n) {
      GridFEAdT& finer = *L.getChildGrid();
      for (int e = 1; e <= L.nel; ++e)
        for (int c = L.firstChild(e); c < L.firstChild(e + 1); ++c)
          finer.setMaterialType(c, L.getMaterialType(e));
    }
    const int count = static_cast<int>(new2old.size());
    GridFEAdT* g = new GridFEAdT();
    g->redim(nsd, nodes, count, L.maxnne, getNoBoInds(), L.nne, true);
    g->fillFrom(L, nodeMap.data(), new2old.data());
    if (prev) {
      g->linkBelow(*prev);
      g->parentInfo = true;
      g->parentElm.redim(count);
      for (int e = 1; e <= count; ++e)
        g->parentElm(e) = prevOld2New[static_cast<size_t>(L.parentElm(new2old[e - 1]))];
      const GridFEAdT& coarse = *L.getParentGrid();
      const int pc = prev->nel;
      prev->firstChild.redim(pc + 1);
      // New numbers follow the old order, so a parent's children stay together and the first
      // child's new number is enough. With four children each and old elements 1 and 3 kept,
      // children 1-4 and 9-12 become 1-8: firstChild is 1 and 5, and the closing entry is 9.
      for (int e = 1; e <= pc; ++e)
        prev->firstChild(e) = old2new[static_cast<size_t>(coarse.firstChild(prevNew2Old[e - 1]))];
      prev->firstChild(pc + 1) = count + 1;
      prev->childrenInfo = true;
    }
    prev = g;
    prevNew2Old.swap(new2old);
    prevOld2New.swap(old2new);
  }
  prev->presentGridHier(s_o);
  for (GridFEAdT* g = prev->getCoarsestGrid(); g;
       g = g->isThisFinestGrid() ? nullptr : g->getChildGrid()) {
    s_o << (g->checkParentInfo() ? "checkParentInfo is ok\n" : "checkParentInfo is not ok\n");
    s_o << (g->checkChildrenInfo() ? "checkChildrenInfo is ok\n" : "checkChildrenInfo is not ok\n");
  }
  return prev;
}

GridFEAdT* GridFEAdT::createPartOfGrid(VecSimple_int& elements, int startLevel, int stopLevel) {
  const int n = getFinestGridLevelNo();
  if (startLevel < 1) {
    warningFP(partAt, "\nstart level number %d to small, will use start level=1", startLevel);
    startLevel = 1;
  }
  // The order of these corrections matters: stopLevel is raised to startLevel, then cut to n, and
  // startLevel follows it down last. With n = 4, start 6 and stop 5, stop becomes 6 and then 4,
  // and start becomes 4.
  if (stopLevel < startLevel) {
    warningFP(partAt,
              "\nstart level number %d is larger than stop level %d,will use stop level = start "
              "level",
              startLevel, stopLevel);
    stopLevel = startLevel;
  }
  if (stopLevel > n) {
    warningFP(partAt,
              "\nstop level number %d is larger than finest level %d,will use stop level = "
              "finest level",
              stopLevel, n);
    stopLevel = n;
  }
  startLevel = std::min(startLevel, stopLevel);
  const GridFEAdT& first = *levelOf(*this, startLevel);
  std::vector<int> list(elements.size() > 0 ? &elements(1) : nullptr,
                        elements.size() > 0 ? &elements(1) + elements.size() : nullptr);
  if (!list.empty()) {
    const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
    if (*hi > first.nel)
      fatalerrorFP(partAt,
                   "\nToo large element number are used in partitionmax number = %d, max in "
                   "grid = %d",
                   *hi, first.nel);
    if (*lo < 1)
      fatalerrorFP(partAt,
                   "\nToo small element number are used in partitionmin number = %d, min in "
                   "grid = %d",
                   *lo, 1);
  }
  std::vector<int> nodeMap(static_cast<size_t>(levelOf(*this, stopLevel)->nno) + 1, 0);
  int nodes = 0;
  GridFEAdT* prev = nullptr;
  for (int l = startLevel; l <= stopLevel; ++l) {
    const GridFEAdT& L = *levelOf(*this, l);
    for (int e : list)
      for (int i = 1; i <= L.getNoNodesInElm(e); ++i) {
        int& k = nodeMap[static_cast<size_t>(L.nodel(e, i))];
        if (k == 0)
          k = ++nodes;
      }
    const int count = static_cast<int>(list.size());
    GridFEAdT* g = new GridFEAdT();
    g->redim(nsd, nodes, count, L.maxnne, L.getNoBoInds(), L.nne, L.onematerial);
    g->refinementMethod = L.refinementMethod;
    g->regBisectOrShort = L.regBisectOrShort;
    g->nodeForEqualTest = L.nodeForEqualTest;
    g->fillFrom(L, nodeMap.data(), list.data());
    if (!L.onematerial)
      for (int e = 1; e <= count; ++e)
        g->setMaterialType(e, L.getMaterialType(list[static_cast<size_t>(e - 1)]));
    std::vector<int> next;
    if (l < stopLevel) {
      g->firstChild.redim(count + 1);
      g->firstChild(1) = 1;
      for (int e = 1; e <= count; ++e) {
        const int old = list[static_cast<size_t>(e - 1)];
        for (int c = L.firstChild(old); c < L.firstChild(old + 1); ++c)
          next.push_back(c);
        // A running sum, since the children are renumbered in list order. For the list 3, 1 with
        // old children 9-12 and 1-4, next holds 9-12 and then 1-4, and firstChild becomes 1, 5, 9.
        g->firstChild(e + 1) = g->firstChild(e) + L.firstChild(old + 1) - L.firstChild(old);
      }
      g->childrenInfo = true;
    }
    if (prev) {
      g->linkBelow(*prev);
      g->parentInfo = true;
      g->parentElm.redim(count);
      // Inverts prev->firstChild. The list was filled in the same order as those ranges were
      // counted, so new element c is the child that range means.
      for (int i = 1; i <= prev->nel; ++i)
        for (int c = prev->firstChild(i); c < prev->firstChild(i + 1); ++c)
          g->parentElm(c) = i;
    }
    list.swap(next);
    prev = g;
  }
  return prev;
}
