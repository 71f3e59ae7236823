// Marking of a simplex level for refinement: the elements chosen by list, by flags or all at
// once get their edges cut by the refinement method, the closure cuts every further edge that
// keeps the refined grid conforming, and every cut edge gets the numbers of its new nodes.
// Also the readiness check and the sizing and linking of the finer level.
#include <algorithm>

#include "bt/Errors.h"
#include "la/SparseDS.h"
#include "multilevel/hidden/SimplexLevel.h"

void SimplexLevel::initRefine() {
  const String type = levelType();
  if (type != "ElmT4n3D" && type != "ElmT10n3D" && type != "ElmT3n2D" && type != "ElmT6n2D" &&
      type != "ElmB2n1D" && type != "ElmB3n1D") {
    if (policy.twin)
      fatalerrorFP(where(":: initRefine\n").c_str(),
                   "Only elements ElmB2n1D, ElmB3n1D, ElmT3n2D, ElmT6n2D,  and ElmT4n3D are "
                   "implemented so far,\n this is element type %s",
                   type.c_str());
    else
      fatalerrorFP(where(":: initRefine\n").c_str(),
                   "Only elements ElmB2n1D, ElmB3n1D, ElmT3n2D, ElmT6n2D,  and ElmT4n3D are "
                   "implemented so far,\nthis is element type \"%s\"",
                   type.c_str());
  }
  // A tetrahedron level that was refined before has given up its face refinement edges: they
  // are built again with the neighbours.
  if (!neighborsComputed || (nsd == 3 && face1MarkedEdge.size() != nel))
    initNeighbor(false);
  else if (nsd == 3)
    provideNodeToElms();
  if (!finestGrid) {
    if (!policy.twin)
      warningFP(where(":: initRefine").c_str(),
                "\nA refined grid already exists, will replace it.");
    removeChildGrid();
  }
}

bool SimplexLevel::markElementsBool(const VecSimple_int& flags) {
  initNumbering();
  const bool sized = flags.size() == nel;
  if (!sized)
    errorFP(where(":: markElementsBool").c_str(), "wrong size of vector (%d)", flags.size());
  if (nsd == 1) {
    for (int e = 1; sized && e <= nel; ++e)
      if (flags(e) != 0)
        edgeNewNodes(e, 1) = refinementMethod;
    return true;
  }
  edgeStackTop = 1;
  for (int e = 1; sized && e <= nel; ++e)
    if (flags(e) != 0)
      markAllEdgesRec(e);
  endMarking();
  return true;
}

bool SimplexLevel::markElements(const VecSimple_int& methods) {
  initNumbering();
  const bool sized = methods.size() == nel;
  if (!sized)
    errorFP(where(":: markElements").c_str(), "wrong size of vector");
  if (nsd == 1) {
    for (int e = 1; sized && e <= nel; ++e)
      edgeNewNodes(e, 1) = methods(e);
    return true;
  }
  edgeStackTop = 1;
  for (int e = 1; sized && e <= nel; ++e)
    markAllEdgesRec(e, methods(e));
  endMarking();
  return true;
}

void SimplexLevel::endMarking() {
  edgeStackElms.redim(0);
  edgeStackEdges.redim(0);
  extraNumberingForT10();
}

bool SimplexLevel::markAllElements() {
  initNumbering();
  if (nsd == 1) {
    for (int e = 1; e <= nel; ++e)
      edgeNewNodes(e, 1) = refinementMethod;
    return true;
  }
  edgeStackTop = 1;
  const int all = nsd == 2 ? 3 : 6;
  if ((nsd == 2 && refinementMethod == 3) || (nsd == 3 && refinementMethod == 6)) {
    // Every edge is cut: no closure needed.
    for (int e = 1; e <= nel; ++e)
      for (int k = 1; k <= all; ++k)
        if (edgeNewNodes(e, k) == 0)
          numberingNewNodes(e, k);
  } else {
    for (int e = 1; e <= nel; ++e)
      markAllEdgesRec(e);
  }
  endMarking();
  return true;
}

void SimplexLevel::markAllEdgesRec(int e) {
  const int m = refinementMethod;
  if (nsd == 2) {
    if (m == 1) {
      markEdgeRec(e, 1);
    } else if (m == 2) {
      markEdgeRec(e, 1);
      markEdgeRec(e, getSecondLongestEdgeNo1(e));
    } else if (m == 3) {
      for (int k = 1; k <= 3; ++k)
        markEdgeRec(e, k);
    } else {
      errorFP(where(":: markAllEdgesRec").c_str(),
              "Refinement method %dnot implemented, must be 1-3.", m);
    }
    return;
  }
  if (m == 1) {
    markEdgeRec(e, 1);
  } else if (m >= 2 && m <= 5) {
    getEdgeLengthOrder(edgeOrder, e);
    // The closure recomputes edgeOrder for other elements: take this element's first.
    int order[6];
    for (int k = 1; k <= m; ++k)
      order[k - 1] = edgeOrder(k);
    for (int k = 0; k < m; ++k)
      markEdgeRec(e, order[k]);
  } else if (m == 6) {
    for (int k = 1; k <= 6; ++k)
      markEdgeRec(e, k);
  } else {
    errorFP(where(":: markAllEdgesRec").c_str(),
            "Refinement method %dnot implemented, must be 1-6.", m);
  }
}

void SimplexLevel::markAllEdgesRec(int e, int method) {
  if (method == 0)
    return;
  const int top = nsd == 2 ? 3 : 6;
  if (method < 0 || method > top) {
    errorFP(where(":: markAllEdgesRec").c_str(),
            "Mixed refinement method %dnot implemented, must be 0-%d.", method, top);
    return;
  }
  const int saved = refinementMethod;
  refinementMethod = method;
  markAllEdgesRec(e);
  refinementMethod = saved;
}

void SimplexLevel::markEdgeRec(int e, int k) {
  if (nsd == 2)
    markEdgeRec2D(e, k);
  else
    markEdgeRec3D(e, k);
}

// A cut edge forces the refinement edge (edge 1) of the triangle on its other side. The chain
// is followed in a loop, so its length is not limited by the call stack.
void SimplexLevel::markEdgeRec2D(int e, int k) {
  while (e != 0 && edgeNewNodes(e, k) == 0) {
    numberingNewNodes(e, k);
    const int nb = elmNeighbors(e, k);
    if (policy.twin && nb != 0) {
      markEdgeRec2D(nb, 1);
      // The twin class keeps a triangle with two cut edges on its two longest edges.
      const int marked = 1 + (edgeNewNodes(nb, 2) != 0) + (edgeNewNodes(nb, 3) != 0);
      if (marked == 2)
        markEdgeRec2D(nb, getSecondLongestEdgeNo1(nb));
      return;
    }
    e = nb;
    k = 1;
  }
}

// A cut edge forces edge 1 of every tetrahedron around it and the refinement edge of each face
// that holds the cut edge but not edge 1. The entries pushed by numberingNewNodes are visited
// in push order; nested calls push above them and drop their own entries when they end.
void SimplexLevel::markEdgeRec3D(int e, int k) {
  if (edgeNewNodes(e, k) != 0)
    return;
  const int s = edgeStackTop;
  numberingNewNodes(e, k);
  for (int q = s; q < edgeStackTop; ++q) {
    const int el = edgeStackElms(q), le = edgeStackEdges(q);
    const int top = edgeStackTop;
    if (le == 1)
      continue;
    markEdgeRec3D(el, 1);
    if (le == 2 || le == 5 || le == 6)
      markEdgeRec3D(el, face1MarkedEdge(el));
    if (le == 3 || le == 4 || le == 6)
      markEdgeRec3D(el, face2MarkedEdge(el));
    edgeStackTop = top;
  }
  edgeStackTop = s;
}

void SimplexLevel::numberingNewNodes(int e, int k) {
  const int n = getNoNodesInElm(e);
  if (n == 3 || n == 6) {
    const int b = currNodeNo;
    const int nb = elmNeighbors(e, k);
    int c = 0;
    if (nb != 0)
      c = elmNeighbors(nb, 1) == e ? 1 : elmNeighbors(nb, 2) == e ? 2 : 3;
    if (n == 3) {
      currNodeNo = b + 1;
      edgeNewNodes(e, k) = b + 1;
      if (nb != 0)
        edgeNewNodes(nb, c) = b + 1;
    } else {
      currNodeNo = b + 2;
      edgeNewNodes(e, k) = b + 1;
      edgeNewNodes(e, k + 3) = b + 2;
      if (nb != 0) {
        edgeNewNodes(nb, c) = b + 2;
        edgeNewNodes(nb, c + 3) = b + 1;
      }
    }
  } else if (n == 4) {
    const int m = ++currNodeNo;
    const int s = edgeStackTop;
    getElmsAtEdge(e, k);
    for (int q = s; q < edgeStackTop; ++q)
      edgeNewNodes(edgeStackElms(q), edgeStackEdges(q)) = m;
  } else if (n == 10) {
    fatalerrorFP(where(":: numberingNewNodes").c_str(), "ElmT10n3D not implemented (yet)");
  } else {
    fatalerrorFP(where(":: numberingNewNodes").c_str(), "What element? wrong nne=%d", n);
  }
}

void SimplexLevel::getElmsAtEdge(int e, int k) {
  int a = 0, b = 0;
  getNodesOnEdge(e, k, a, b);
  const SparseDS& t = *info.neighbors().n2e();
  const int a0 = t.irow(a), a1 = t.irow(a + 1), b1 = t.irow(b + 1);
  int bq = t.irow(b);
  const int longer = std::max(a1 - a0, b1 - bq);
  if (edgeStackElms.size() < longer + edgeStackTop) {
    const int grown = longer + 2 * edgeStackElms.size();
    if (edgeStackElms.size() == 0) {
      edgeStackElms.redim(grown);
      edgeStackEdges.redim(grown);
    } else {
      edgeStackElms.grow(grown);
      edgeStackEdges.grow(grown);
    }
  }
  for (int q = a0; q < a1; ++q) {
    const int x = t.jcol(q);
    while (bq < b1 && t.jcol(bq) < x)
      ++bq;
    if (bq == b1)
      break;
    if (t.jcol(bq) == x) {
      edgeStackElms(edgeStackTop) = x;
      edgeStackEdges(edgeStackTop) = getLocEdgeNo(a, b, x);
      ++edgeStackTop;
    }
  }
}

void SimplexLevel::extraNumberingForT10() {
  if (getNoNodesInElm(1) == 10)
    errorFP(where(":: extraNumberingForT10").c_str(), "not implemented yet");
}

void SimplexLevel::checkReadyForRefine() const {
  if (!neighborsComputed)
    fatalerrorFP(where(":: checkReadyForRefine").c_str(), "Neighbor data is not computed.");
  if (!finestGrid)
    fatalerrorFP(where(":: checkReadyForRefine").c_str(), "Refined grid already exists.");
  if (!newNodesSet)
    fatalerrorFP(where(":: checkReadyForRefine").c_str(),
                 "Edges must be marked before refinement.");
}

void SimplexLevel::initChild(SimplexLevel* child, int nno_, int nel_) {
  // Every element of a level has the level's type: the child has a fixed node count.
  child->redim(nsd, nno_, nel_, maxnne, getNoBoInds(), maxnne, onematerial);
  child->setElmType(levelType());
  child->setNonUniformMesh();
  child->refinementMethod = refinementMethod;
  child->regBisectOrShort = regBisectOrShort;
  child->nodeForEqualTest = nodeForEqualTest;
  child->parentGrid.rebind(this);
  childGrid = child;
  finestGrid = false;
  childrenInfo = true;
  child->finestGrid = true;
  child->coarsestGrid = false;
  child->parentInfo = true;
  if (firstChild.size() != nel + 1)
    firstChild.redim(nel + 1);
  child->parentElm.redim(nel_);
}
