/*
 * Walks a box while leaving out listed points. Next to the obstacle list stands the line number of
 * each point; during a walk a cursor moves through the list in step with the current line, and the
 * run's limit is pulled in to just before the next obstacle on that line. The skip methods move
 * the index past neighbouring obstacles and set the next limit. This relies on obstacles that lie
 * in the box in its iteration order. A change to the box or the list has to be followed by new
 * line numbers and a new count, which redim and afterInsert provide.
 */
#include "la/indexset/IndexSetBoxObstacles.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/FormatFor.h"
#include "bt/TextScan.h"
#include "la/indexset/IndexSet_prm.h"

IndexSetBoxObstacles::IndexSetBoxObstacles(int n) : IndexSetBox(n) {
  obstacles.rebind(new VecSimpleH_Ptv_int());
  computeObstacleLines();
}

IndexSetBoxObstacles::IndexSetBoxObstacles(const Ptv0dint& min, const Ptv0dint& max) {
  obstacles.rebind(new VecSimpleH_Ptv_int());
  IndexSetBoxObstacles::redim(min, max);
}

IndexSetBoxObstacles::IndexSetBoxObstacles(const IndexSetBoxObstacles& b) : IndexSetBox() {
  // Steps and obstacles must be in place before redim, which derives the index count and this
  // object's own line numbers from them.
  steps = b.steps;
  obstacles = b.obstacles;
  active = getNoObstacles() > 0;
  IndexSetBoxObstacles::redim(b.minInd, b.maxInd);
  description = b.description;
}

IndexSetBoxObstacles::IndexSetBoxObstacles(const IndexSet_prm& p) {
  Os os(String(""));
  p.print(os);
  IndexSetBoxObstacles::scan(Is(os.getString()), false);
}

IndexSetBoxObstacles& IndexSetBoxObstacles::operator=(const IndexSetBoxObstacles& b) {
  if (this == &b)
    return *this;
  steps = b.steps;
  if (!obstacles.ok())
    obstacles.rebind(new VecSimpleH_Ptv_int());
  const int n = b.getNoObstacles();
  obstacles->makeNew(n);
  for (int i = 1; i <= n; ++i)
    (*obstacles)(i) = (*b.obstacles)(i);
  active = n > 0;
  more = false;
  currentObstacle = nullptr;
  redim(b.minInd, b.maxInd);
  return *this;
}

bool IndexSetBoxObstacles::redim(const Ptv0dint& min, const Ptv0dint& max) {
  IndexSetBox::redim(min, max);
  currentObstacle = nullptr;
  more = false;
  computeNoIndices();
  computeObstacleLines();
  return true;
}

void IndexSetBoxObstacles::computeNoIndices() {
  IndexSetBox::computeNoIndices();
  // Takes the obstacles to be distinct points of the box; the floor at 0 catches longer lists. A
  // box filled by obstacles counts 0, and the box's start method then stops at once.
  nindices -= getNoObstacles();
  if (nindices < 0)
    nindices = 0;
}

void IndexSetBoxObstacles::computeObstacleLines() {
  const int n = getNoObstacles();
  obstacleLines.makeNew(n);
  for (int i = 1; i <= n; ++i)
    obstacleLines(i) = (*obstacles)(i).n == nsd ? getLineNumber((*obstacles)(i)) : 0;
}

void IndexSetBoxObstacles::afterInsert() {
  // currentObstacle points into the list, so it is dropped here in case the list was replaced. The
  // count and line numbers are a snapshot: after changing a shared list, insert it again or call
  // redim.
  active = getNoObstacles() > 0;
  more = false;
  currentObstacle = nullptr;
  computeNoIndices();
  computeObstacleLines();
}

void IndexSetBoxObstacles::insert(VecSimpleH_Ptv_int& list, bool copy) {
  if (copy) {
    if (!obstacles.ok())
      obstacles.rebind(new VecSimpleH_Ptv_int());
    // Copying the set's own list onto itself would resize the source before it is read, so that
    // case goes straight to afterInsert.
    if (obstacles.getPtr() != &list) {
      obstacles->makeNew(list.size());
      for (int i = 1; i <= list.size(); ++i)
        (*obstacles)(i) = list(i);
    }
  } else {
    obstacles.rebind(list);
  }
  afterInsert();
}

void IndexSetBoxObstacles::insert(const MatSimple_int& m) {
  VecSimpleH_Ptv_int* list = new VecSimpleH_Ptv_int(m.rows());
  for (int i = 1; i <= m.rows(); ++i) {
    (*list)(i).redim(nsd);
    for (int k = 1; k <= nsd && k <= m.columns(); ++k)
      (*list)(i)(k) = m(i, k);
  }
  obstacles.rebind(list);
  afterInsert();
}

void IndexSetBoxObstacles::insert(const ItemType_Ptv_int& items) {
  VecSimpleH_Ptv_int* list = new VecSimpleH_Ptv_int(items.size());
  for (int i = 1; i <= items.size(); ++i)
    (*list)(i) = items(i);
  obstacles.rebind(list);
  afterInsert();
}

void IndexSetBoxObstacles::insert(const IndexSet& s) {
  Handle_IndexSet it;
  // The walk uses an iterator obtained from s, so s can stay const. Points are stored in the order
  // they are delivered, which has to be this box's order too. The size test below protects the
  // list if more points arrive than size() announced, and the walk is then stopped by hand.
  s.getIndexIterator(it);
  VecSimpleH_Ptv_int* list = new VecSimpleH_Ptv_int(it->size());
  Ptv0dint p(it->dim());
  int i = 0;
  it->startIterator(p);
  while (it->iterate() && i < list->size())
    (*list)(++i) = p;
  if (it->isIterating())
    it->stopIterator();
  obstacles.rebind(list);
  afterInsert();
}

void IndexSetBoxObstacles::remove() {
  // A new list is bound instead of emptying the old one, which copies of this set may still share.
  obstacles.rebind(new VecSimpleH_Ptv_int());
  afterInsert();
}

bool IndexSetBoxObstacles::checkObstacles() const {
  bool inside = true;
  for (int i = 1; i <= getNoObstacles(); ++i) {
    const Ptv0dint& p = (*obstacles)(i);
    for (int k = 1; k <= nsd; ++k)
      if (k > p.n || p(k) < minInd(k) || p(k) > maxInd(k)) {
        errorFP("IndexSetBoxObstacles::checkObstacles",
                "Obstacle #%d outside index set bounding box", i);
        inside = false;
      }
  }
  return inside;
}

// The start methods set currentNo to 0 or to one past the last, so the first move lands on an end
// of the list. Running off either end clears more, and currentOnLine then finds no obstacle.
void IndexSetBoxObstacles::getNextObstacle() {
  more = false;
  if (!active)
    return;
  ++currentNo;
  if (currentNo >= 1 && currentNo <= getNoObstacles()) {
    currentObstacle = &(*obstacles)(currentNo);
    more = true;
  } else {
    currentObstacle = nullptr;
  }
}

void IndexSetBoxObstacles::getPrevObstacle() {
  more = false;
  if (!active)
    return;
  --currentNo;
  if (currentNo >= 1 && currentNo <= getNoObstacles()) {
    currentObstacle = &(*obstacles)(currentNo);
    more = true;
  } else {
    currentObstacle = nullptr;
  }
}

// The obstacle walk handles components 1 to 3 by number, so other dimensions are refused and the
// callers stop.
bool IndexSetBoxObstacles::dimensionOk(const char* where) const {
  if (nsd >= 1 && nsd <= 3)
    return true;
  fatalerrorFP(where, "It is not possible to use obstacle index sets of dimension %d", nsd);
  return false;
}

// Passes the obstacle at the index and every obstacle right after it on the same line.
void IndexSetBoxObstacles::skipForward() {
  Ptv0dint& idx = *index;
  int passed;
  do {
    idx(1) += steps(1);
    passed = (*currentObstacle)(1);
    getNextObstacle();
  } while (currentOnLine() && (*currentObstacle)(1) == passed + 1);
  runTop = currentOnLine() ? (*currentObstacle)(1) - 1 : maxInd(1);
}

void IndexSetBoxObstacles::skipBackward() {
  Ptv0dint& idx = *index;
  int passed;
  do {
    idx(1) -= steps(1);
    passed = (*currentObstacle)(1);
    getPrevObstacle();
  } while (currentOnLine() && (*currentObstacle)(1) == passed - 1);
  runBase = currentOnLine() ? (*currentObstacle)(1) + 1 : minInd(1);
}

void IndexSetBoxObstacles::specialStartIterator() {
  IndexSetBox::specialStartIterator();
  currentLine = 1;
  currentNo = 0;
  more = false;
  if (!iterating || !active)
    return;
  getNextObstacle();
  if (currentOnLine()) {
    runTop = (*currentObstacle)(1) - 1;
    // An obstacle on the first point leaves an empty run. The index is still one step before the
    // line, so skipForward puts it on the last obstacle of the group, and the first advance
    // delivers the point after that.
    if (runTop < runBase)
      skipForward();
  }
}

void IndexSetBoxObstacles::specialReverseStartIterator() {
  IndexSetBox::specialReverseStartIterator();
  Ptv0dint last(nsd);
  for (int k = 1; k <= nsd; ++k)
    last(k) = lastValue(k);
  // A reverse walk begins on the last line, whose number is computed from the last point. With
  // currentNo one past the end, getPrevObstacle lands on the last obstacle.
  currentLine = nsd >= 1 ? getLineNumber(last) : 1;
  currentNo = getNoObstacles() + 1;
  more = false;
  if (!iterating || !active)
    return;
  getPrevObstacle();
  if (currentOnLine()) {
    runBase = (*currentObstacle)(1) + 1;
    if (runBase > runTop)
      skipBackward();
  }
}

void IndexSetBoxObstacles::specialIterate() {
  if (!active) {
    IndexSetBox::specialIterate();
    return;
  }
  if (!dimensionOk("IndexSetBoxObstacles::specialIterate")) {
    stopIterator();
    return;
  }
  Ptv0dint& idx = *index;
  if (idx(1) <= maxInd(1)) { // the run ended at an obstacle
    skipForward();
    if (idx(1) <= maxInd(1))
      return;
  }
  // The line has ended (possibly after obstacles that fill the rest of it): the next line that
  // still has a point to deliver.
  for (;;) {
    if (nsd == 1) {
      stopIterator();
      return;
    }
    ++currentLine;
    runTop = maxInd(1);
    idx(1) = minInd(1);
    idx(2) += steps(2);
    if (idx(2) > maxInd(2)) {
      if (nsd == 2) {
        stopIterator();
        return;
      }
      idx(2) = minInd(2);
      idx(3) += steps(3);
      if (idx(3) > maxInd(3)) {
        stopIterator();
        return;
      }
    }
    if (!currentOnLine())
      return;
    runTop = (*currentObstacle)(1) - 1;
    if (runTop >= runBase)
      return;
    // The obstacle is the line's first point: the index stands on it and is moved past it.
    skipForward();
    // When obstacles fill the whole line the index is now past its end, and the loop tries the
    // next line.
    if (idx(1) <= maxInd(1))
      return;
  }
}

void IndexSetBoxObstacles::specialReverseIterate() {
  if (!active) {
    IndexSetBox::specialReverseIterate();
    return;
  }
  if (!dimensionOk("IndexSetBoxObstacles::specialReverseIterate")) {
    stopIterator();
    return;
  }
  Ptv0dint& idx = *index;
  if (idx(1) >= minInd(1)) {
    skipBackward();
    if (idx(1) >= minInd(1))
      return;
  }
  for (;;) {
    if (nsd == 1) {
      stopIterator();
      return;
    }
    --currentLine;
    runBase = minInd(1);
    // A line is entered at the last value its steps reach. runTop keeps the maximum set at the
    // start, since a reverse walk changes the lower limit alone.
    idx(1) = lastValue(1);
    idx(2) -= steps(2);
    if (idx(2) < minInd(2)) {
      if (nsd == 2) {
        stopIterator();
        return;
      }
      idx(2) = lastValue(2);
      idx(3) -= steps(3);
      if (idx(3) < minInd(3)) {
        stopIterator();
        return;
      }
    }
    if (!currentOnLine())
      return;
    runBase = (*currentObstacle)(1) + 1;
    if (runBase <= runTop)
      return;
    skipBackward();
    if (idx(1) >= minInd(1))
      return;
  }
}

void IndexSetBoxObstacles::getIndexIterator(Handle_IndexSet& h) const {
  h.rebind(new IndexSetBoxObstacles(*this));
}

void IndexSetBoxObstacles::print(Os os, bool withObstacles) const {
  IndexSetBox::print(os);
  if (withObstacles && getNoObstacles() > 0)
    obstacles->print(os, "obstacles", 3);
}

void IndexSetBoxObstacles::scan(Is is, bool withObstacles) {
  // The old list is let go first: the box's scan calls this class's redim, which would otherwise
  // subtract the old obstacles, and scanObstacles relies on size() being the count of the whole
  // box.
  obstacles.rebind(new VecSimpleH_Ptv_int());
  IndexSetBox::scan(is);
  if (withObstacles && is->getFormat() == BINARY)
    obstacles->scan(is);
  else if (withObstacles)
    scanObstacles(is);
  afterInsert();
}

bool IndexSetBoxObstacles::scanObstacles(Is& is) {
  // The list as print writes it after the box: "[n]  obstacles $" and the points
  // "(1)=i j ..." in the box's iteration order; each read whole, kept only when all are.
  FormatFor<Is> ascii(is, ASCII);
  text_scan::TextReader r(is, "IndexSetBoxObstacles::scan", "the obstacle list",
                          "the set has no obstacles");
  r.accept('}'); // (the close of the box's print form)
  if (r.next() != '[')
    return true; // no list: what follows is the caller's
  int n = 0;
  if (!r.expect('[', "to open the number of obstacles") || !r.whole(n, "the number of obstacles") ||
      !r.expect(']', "after the number of obstacles"))
    return false;
  if (n < 0 || n > size())
    return r.refuse(
        aform("%d obstacles, where the box of %d indices holds 0 to %d", n, size(), size())
            .c_str());
  if (const std::string name = r.name(); name != "obstacles")
    return r.refuse(
        aform("expected the name obstacles after [%d], found \"%s\"", n, name.c_str()).c_str());
  if (!r.expect('$', "after the name obstacles"))
    return false;
  std::vector<int> read; // collected as they arrive: the count allocates nothing
  for (int i = 1; i <= n; ++i) {
    const std::string which = aform("obstacle %d", i).c_str();
    int label = 0;
    if (!r.expect('(', ("to open the number of " + which).c_str()) ||
        !r.whole(label, ("the number of " + which).c_str()) ||
        !r.expect(')', ("after the number of " + which).c_str()) ||
        !r.expect('=', ("after the number of " + which).c_str()))
      return false;
    if (label != i)
      return r.refuse(aform("obstacle %d is numbered %d", i, label).c_str());
    for (int k = 1; k <= nsd; ++k) {
      int x = 0;
      if (!r.whole(x, aform("component %d of %s", k, which.c_str()).c_str()))
        return false;
      if (x < minInd(k) || x > maxInd(k))
        return r.refuse(aform("component %d of %s is %d, outside the box's %d..%d", k,
                              which.c_str(), x, minInd(k), maxInd(k))
                            .c_str());
      read.push_back(x);
    }
    // The points follow the iteration order, in which the first index runs fastest.
    const auto at = [&](int point, int k) { return read[std::size_t((point - 1) * nsd + k - 1)]; };
    // Compares with the previous point from the slowest component down and keeps the first
    // difference. (1,2) after (3,1) is accepted because 2 > 1, while (1,2) after (3,2) is refused.
    // Equal points give 0 and are refused too, so no point is subtracted twice from the count.
    int c = 0;
    for (int k = nsd; i > 1 && k >= 1 && c == 0; --k)
      c = (at(i, k) > at(i - 1, k)) - (at(i, k) < at(i - 1, k));
    if (i > 1 && c <= 0)
      return r.refuse(
          aform("%s does not follow obstacle %d in the box's iteration order", which.c_str(), i - 1)
              .c_str());
  }
  // The list is filled after the whole text has passed, so a refused text leaves it empty.
  obstacles->makeNew(n);
  for (int i = 1; i <= n; ++i) {
    (*obstacles)(i).redim(nsd);
    for (int k = 1; k <= nsd; ++k)
      (*obstacles)(i)(k) = read[std::size_t((i - 1) * nsd + k - 1)];
  }
  return true;
}
