// Conversion of a simplex level between linear and quadratic elements: a node is added at the
// middle of every edge (numbered after the old nodes, as a full refinement would number them) or
// the middle nodes are dropped; the new level takes the old one's place in the hierarchy with
// the same elements in the same order.
#include <algorithm>

#include "bt/Errors.h"
#include "multilevel/hidden/SimplexEdges.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {
// One pair of element types: dimension, names, nodes per element and the refinement method
// that cuts every edge.
struct TypePair {
  int nsd;
  const char* linear;
  const char* quadratic;
  int linearNodes, quadraticNodes, allEdges;
  const char* toQuadraticOp;
  const char* toLinearOp;
};
constexpr TypePair typePairs[4] = {
    {0, "", "", 0, 0, 0, "", ""},
    {1, "ElmB2n1D", "ElmB3n1D", 2, 3, 1, ":: changeGridB2toB3", ":: changeGridB3toB2"},
    {2, "ElmT3n2D", "ElmT6n2D", 3, 6, 3, ":: changeGridT3toT6", ":: changeGridT6toT3"},
    {3, "ElmT4n3D", "ElmT10n3D", 4, 10, 6, ":: changeGridT4toT10", ":: changeGridT10toT4"},
};
} // namespace

SimplexLevel* SimplexLevel::toQuadratic() {
  if (nsd < 1 || nsd > 3) {
    fatalerrorFP(where("::changeGridL2Q").c_str(), "nsd=%d not implemented yet", nsd);
    return nullptr;
  }
  return toQuadratic(nsd);
}

SimplexLevel* SimplexLevel::toLinear() {
  if (nsd < 1 || nsd > 3) {
    fatalerrorFP(where("::changeGridQ2L").c_str(), "nsd=%d not implemented yet", nsd);
    return nullptr;
  }
  return toLinear(nsd);
}

SimplexLevel* SimplexLevel::toQuadratic(int d) {
  const TypePair& t = typePairs[d];
  const String at = where(t.toQuadraticOp);
  const String type = levelType();
  if (type == t.quadratic) {
    warningFP(at.c_str(), "Already a %s grid", t.quadratic);
    return this;
  }
  if (type != t.linear) {
    fatalerrorFP(at.c_str(), "Not implemented yet, element type = %s", type.c_str());
    return this;
  }
  // Whoever holds this level through a handle may be the finer level alone, which lets go of it
  // during the hand-over: it is held here until the call ends.
  Handle<SimplexLevel> keep;
  if (isReferenced())
    keep.rebind(this);
  if (!neighborsComputed)
    initNeighbor(false);
  if (nsd == 3)
    provideNodeToElms();
  // The middle nodes are numbered as a refinement of every edge numbers its new nodes.
  const int method = refinementMethod;
  refinementMethod = t.allEdges;
  markAllElements();
  refinementMethod = method;
  const int nnoNew = nsd == 1 ? nno + nel : currNodeNo;
  SimplexLevel* g = newLevel();
  g->redim(nsd, nnoNew, nel, t.quadraticNodes, getNoBoInds(), t.quadraticNodes, onematerial);
  g->setElmType(String(t.quadratic));
  handOver(g, nno);
  const int nbind = getNoBoInds();
  // A middle node gets the coordinates and the shared indicators of its edge once (its first
  // coordinate is still zero the first time).
  auto place = [&](int m, int a, int b) {
    if (g->coor(m, 1) != 0.0)
      return;
    for (int k = 1; k <= nsd; ++k)
      g->coor(m, k) = (coor(a, k) + coor(b, k)) * 0.5;
    for (int i = 1; i <= nbind; ++i)
      if (boNode(a, i) && boNode(b, i))
        g->setBoInd(m, i);
  };
  for (int e = 1; e <= nel; ++e) {
    const int* p = nodel[e];
    int* q = g->nodel[e];
    if (nsd == 1) {
      const int m = ++currNodeNo;
      q[1] = p[1];
      q[2] = m;
      q[3] = p[2];
      place(m, p[1], p[2]);
    } else if (nsd == 2) {
      for (int k = 1; k <= 3; ++k) {
        q[k] = p[k];
        q[k + 3] = edgeNewNodes(e, k);
      }
      for (int k = 1; k <= 3; ++k)
        place(q[k + 3], p[k], p[k % 3 + 1]);
    } else {
      for (int k = 1; k <= 4; ++k)
        q[k] = p[k];
      for (int k = 1; k <= 6; ++k) {
        const int m = edgeNewNodes(e, k);
        q[k + 4] = m;
        if (m != 0)
          place(m, p[simplexedges::edgeNodes[k][0]], p[simplexedges::edgeNodes[k][1]]);
      }
    }
  }
  return g;
}

SimplexLevel* SimplexLevel::toLinear(int d) {
  const TypePair& t = typePairs[d];
  const String at = where(t.toLinearOp);
  const String type = levelType();
  if (type == t.linear) {
    warningFP(at.c_str(), "Already a %s grid", t.linear);
    return this;
  }
  if (type != t.quadratic) {
    fatalerrorFP(at.c_str(), "Not implemented yet, element type = %s", type.c_str());
    return this;
  }
  Handle<SimplexLevel> keep;
  if (isReferenced())
    keep.rebind(this);
  // The vertices of a quadratic interval are its local nodes 1 and 3.
  const int vertex[4] = {1, d == 1 ? 3 : 2, 3, 4};
  int m = 0;
  for (int e = 1; e <= nel; ++e)
    for (int k = 0; k < t.linearNodes; ++k)
      m = std::max(m, nodel(e, vertex[k]));
  SimplexLevel* g = newLevel();
  g->redim(nsd, m, nel, t.linearNodes, getNoBoInds(), t.linearNodes, onematerial);
  g->setElmType(String(t.linear));
  handOver(g, m);
  for (int e = 1; e <= nel; ++e)
    for (int k = 0; k < t.linearNodes; ++k)
      g->nodel(e, k + 1) = nodel(e, vertex[k]);
  return g;
}

void SimplexLevel::handOver(SimplexLevel* g, int n) {
  g->setNonUniformMesh();
  if (policy.twin) {
    g->regBisectOrShort = regBisectOrShort;
    g->nodeForEqualTest = nodeForEqualTest;
  }
  if (!finestGrid) {
    g->finestGrid = false;
    g->childGrid = childGrid;
    if (childGrid)
      childGrid->parentGrid.rebind(g);
    if (childrenInfo) {
      g->childrenInfo = true;
      g->firstChild = firstChild;
    }
  }
  if (!coarsestGrid) {
    g->coarsestGrid = false;
    g->parentGrid = parentGrid;
    if (parentGrid.ok())
      parentGrid->childGrid = g;
    if (parentInfo) {
      g->parentInfo = true;
      g->parentElm = parentElm;
    }
  }
  childGrid = nullptr;
  finestGrid = true;
  firstChild.redim(0);
  childrenInfo = false;
  removeParentGrid(); // the coarser level links to g now, so that link stays
  if (neighborsComputed) {
    g->neighborsComputed = true;
    g->elmNeighbors = elmNeighbors;
  }
  g->refinementMethod = refinementMethod;
  const int nbind = getNoBoInds();
  for (int i = 1; i <= nbind; ++i)
    g->putBoIndName(getBoIndName(i), i);
  if (nsd < 1 || nsd > 3)
    fatalerrorFP(where("::initL2QorQ2L").c_str(), "Wrong nsd=%d", nsd);
  for (int k = 1; k <= n; ++k)
    for (int d = 1; d <= nsd; ++d)
      g->coor(k, d) = coor(k, d);
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= nbind; ++i)
      if (boNode(k, i))
        g->setBoInd(k, i);
  if (!onematerial)
    for (int e = 1; e <= nel; ++e)
      g->setMaterialType(e, material_type(e));
}
