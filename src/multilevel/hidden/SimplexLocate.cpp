// Point location in a simplex hierarchy: the element of a level that contains a point, found by
// a scan of the coarsest level and a descent through the children of the element found; the
// element test is a widened coordinate box and then barycentric coordinates, with tolerances
// that grow with the level number; box and element tests are counted per level.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {
// The relative widening of element boxes and the barycentric tolerance on level L.
double boxWidening(int level) {
  return 2e-10 * std::exp(0.742 * level);
}
double barycentricTolerance(int level) {
  return 1e-10 * std::exp(0.742 * level);
}
} // namespace

// The range of coordinate d over the corners of element e: in one dimension its first and last
// node, else its first nsd+1 nodes (the middle nodes of quadratic elements are not looked at).
void SimplexLevel::cornerRange(int e, int d, double& lo, double& hi) const {
  const int* p = nodel[e];
  lo = hi = coor(p[1], d);
  const int corners = nsd == 1 ? 2 : nsd + 1;
  for (int i = 2; i <= corners; ++i) {
    const double c = coor(p[nsd == 1 ? getNoNodesInElm(e) : i], d);
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  }
}

bool SimplexLevel::isInsideElm(const Ptv0ddouble& x, int e) {
  return insideElm(x, e, getGridLevelNo());
}

// The box of element e (its corner range widened by w times its extent) is either the stored one
// or made here; x outside it fails.
bool SimplexLevel::insideElm(const Ptv0ddouble& x, int e, int level) {
  if (nsd < 1 || nsd > 3)
    return true;
  ++noBoxTests;
  const int* p = nodel[e];
  if (boundingBoxesComputed) {
    const double* b = boundingBoxes[e];
    for (int d = 1; d <= nsd; ++d)
      if (x(d) < b[2 * d - 1] || x(d) > b[2 * d])
        return false;
  } else {
    const double w = boxWidening(level);
    for (int d = 1; d <= nsd; ++d) {
      double lo = 0, hi = 0;
      cornerRange(e, d, lo, hi);
      const double widen = w * (hi - lo);
      if (x(d) < lo - widen || x(d) > hi + widen)
        return false;
    }
  }
  ++noElmTests;
  if (nsd == 1)
    return true;
  const double t = barycentricTolerance(level);
  if (nsd == 2) {
    const double x1 = coor(p[1], 1), y1 = coor(p[1], 2), x2 = coor(p[2], 1), y2 = coor(p[2], 2);
    const double x3 = coor(p[3], 1), y3 = coor(p[3], 2);
    const double D = (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
    const double dx = x(1) - x3, dy = x(2) - y3;
    const double a1 = (y2 - y3) * dx + (x3 - x2) * dy;
    if (a1 < -t * D)
      return false;
    const double a2 = (y3 - y1) * dx + (x1 - x3) * dy;
    if (a2 < -t * D)
      return false;
    return !(D - a1 - a2 < -t * D);
  }
  tetraTools.refill(e);
  const double r[3] = {x(1) - tetraTools.p[0][0], x(2) - tetraTools.p[0][1],
                       x(3) - tetraTools.p[0][2]};
  double l[4];
  for (int k = 1; k <= 3; ++k) {
    const double* g = tetraTools.grad[k];
    l[k] = g[0] * r[0] + g[1] * r[1] + g[2] * r[2];
  }
  l[0] = 1 - l[1] - l[2] - l[3];
  for (double v : l)
    if (v < -t)
      return false;
  return true;
}

bool SimplexLevel::simpleSearch(const Ptv0ddouble& x, int& e) {
  const int level = getGridLevelNo();
  for (e = 1; e <= nel; ++e)
    if (insideElm(x, e, level))
      return true;
  return false;
}

bool SimplexLevel::findElm(const Ptv0ddouble& x, int level, int& e) {
  SimplexLevel* l = getCoarsestGrid();
  if (!l->simpleSearch(x, e))
    return false;
  for (int i = 2; i <= level; ++i) {
    if (!l->childrenInfo || !l->childGrid)
      fatalerrorFP(where(":: findElm").c_str(), "No children info exists");
    const int first = l->firstChild(e), last = l->firstChild(e + 1) - 1;
    SimplexLevel* fine = l->childGrid;
    int found = last; // the point lies in the parent, so in its last child when in no other
    for (int c = first; c < last; ++c)
      if (fine->insideElm(x, c, i)) {
        found = c;
        break;
      }
    e = found;
    l = fine;
  }
  return true;
}

int SimplexLevel::findElm(const Ptv0ddouble& x, int level0, int e, int level1) {
  if (level1 < level0)
    warningFP(where(":: findElm").c_str(), "getParent is more efficient if level1<level0");
  SimplexLevel* l = getCoarsestGrid();
  for (int i = 1; i < level0 && l; ++i)
    l = l->childGrid;
  if (!l || !l->insideElm(x, e, level0))
    fatalerrorFP(where(":: findElm").c_str(), "The point must be in element!");
  for (int i = level0; i < level1; ++i) {
    if (!l->childrenInfo || !l->childGrid)
      fatalerrorFP(where(":: findElm").c_str(), "No children info exists, level=%d", i);
    SimplexLevel* fine = l->childGrid;
    int found = 0;
    for (int c = l->firstChild(e); c < l->firstChild(e + 1); ++c)
      if (fine->insideElm(x, c, i + 1)) {
        found = c;
        break;
      }
    if (found == 0)
      fatalerrorFP(where(":: findElm").c_str(), "failed to find child!");
    e = found;
    l = fine;
  }
  return e;
}

void SimplexLevel::computeBoundingBoxes() {
  const double w = boxWidening(getGridLevelNo());
  if (boundingBoxes.rows() != nel || boundingBoxes.columns() != 2 * nsd)
    boundingBoxes.redim(nel, 2 * nsd);
  for (int e = 1; e <= nel; ++e) {
    double* b = boundingBoxes[e];
    for (int d = 1; d <= nsd; ++d) {
      double lo = 0, hi = 0;
      cornerRange(e, d, lo, hi);
      const double widen = w * (hi - lo);
      b[2 * d - 1] = lo - widen;
      b[2 * d] = hi + widen;
    }
  }
  boundingBoxesComputed = true;
}

void SimplexLevel::removeBoundingBoxes() {
  boundingBoxes.redim(0, 0);
  boundingBoxesComputed = false;
}

void SimplexLevel::initSearchStatAllGrids() {
  for (SimplexLevel* l = getFinestGrid(); l; l = l->hasParentLevel() ? l->getParentGrid() : nullptr)
    l->initSearchStat();
}

void SimplexLevel::printSearchStatAllGrids(Os os) {
  int boxes = 0, elms = 0;
  int n = getFinestGridLevelNo();
  for (SimplexLevel* l = getFinestGrid(); l;
       l = l->hasParentLevel() ? l->getParentGrid() : nullptr, --n) {
    os << " level = " << n << " box tests = " << l->noBoxTests << " ele tests = " << l->noElmTests
       << "\n";
    boxes += l->noBoxTests;
    elms += l->noElmTests;
  }
  os << " total on all levels: "
     << " total box tests = " << boxes << " total ele tests = " << elms << "\n";
}
