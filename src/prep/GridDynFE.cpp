/*
 * Moves a finite-element grid between the arrays of GridFE and lists of shared node and element
 * records, and supplies helpers for edits on those lists. The course is updateFromStaticStorage,
 * then the edits, then updateToStaticStorage, which renumbers the nodes, rebuilds the indicators
 * and empties the lists. Reference counts carry meaning in between: the node list holds one
 * reference and the elements using a node hold the others, so a count of 1 means unused and a
 * changed count means that an element came or went.
 */
#include "prep/GridDynFE.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "prep/Prepro.h"

GridDynFE::GridDynFE() = default;

// A copy starts with empty lists and default list modes; updateFromStaticStorage has to fill them
// before any edit.
GridDynFE::GridDynFE(const GridDynFE& g) : GridFE(g) {}

GridDynFE& GridDynFE::operator=(const GridDynFE& g) {
  GridFE::operator=(g);
  return *this;
}

GridDynFE& GridDynFE::operator=(const GridFE& g) {
  GridFE::operator=(g);
  return *this;
}

GridDynFE::~GridDynFE() {
  emptyLists();
}

void GridDynFE::emptyLists() {
  elmList.remove(); // the elements first: they hold the nodes
  nodeList.remove();
  boIndList.remove();
}

void GridDynFE::updateFromStaticStorage() {
  // GridFE::ok reports what is wrong with a grid but does not refuse it: an empty grid is
  // refused here.
  if (nsd == 0 || nno == 0 || nel == 0 || !GridFE::ok()) {
    fatalerrorFP("GridDynFE:: updateFromStaticStorage()", "Empty grid is given.");
    return;
  }
  // ManipGridDynFE asks a grid to be joined for its tolerance with the same argument, so the two
  // values can be compared.
  tolerance = calcTolerance(100);
  // The order of the arrays counts as sorted, so a write-back keeps the numbering unless an edit
  // clears this flag.
  nodeListSorted = true;
  listNne = nne;
  listMaxnne = maxnne;
  listOneMaterial = onematerial;
  emptyLists();
  const int nbind = getNoBoInds();
  for (int b = 1; b <= nbind; ++b)
    boIndList.append(b);
  // Leads from a node number to its record, so that elements with a common node share one DynNode.
  // These handles count as references too until the method returns.
  VecSimplest_Handle_DynNode nodeOf(nno);
  for (int n = 1; n <= nno; ++n) {
    DynNode* node = new DynNode(getCoor(n));
    for (int b = 1; b <= nbind; ++b)
      if (boNode(n, b)) {
        node->isBoNode = true;
        node->boIndList.append(b);
      }
    nodeOf(n) = Handle_DynNode(node);
    nodeList.append(*node);
  }
  for (int e = 1; e <= nel; ++e)
    elmList.append(*new DynElement(e, *this, nodeOf));
}

void GridDynFE::updateToStaticStorage(bool sortNodes, int nsmooth) {
  setNonUniformMesh();
  if (sortNodes && !nodeListSorted) {
    nodeList.sort();
    nodeListSorted = true;
  }
  if (verbose > 0)
    s_o << (nodeListSorted ? "The node list is sorted.\n" : "The node list is not sorted.\n");

  const int oldCount = getNoBoInds();
  // The names are copied out before redim and clearBoInds rebuild the indicator tables.
  VecSimple_String oldNames(oldCount);
  for (int b = 1; b <= oldCount; ++b)
    oldNames(b) = getBoIndName(b);

  // Only the length of the list is used, so the numbers in it have to run from 1 without gaps:
  // with 1, 2 and 4 the count is 3 and there is no place for indicator 4.
  const int newCount = boIndList.size();
  // Elements of other sizes than the modes say (added without
  // decideNneMaxnneAndOnemat) switch the grid to per-element node counts rather
  // than overrun its connectivity rows.
  for (DynElement* elm = elmList.start(); elm; elm = elmList.next()) {
    // With listNne 3, an element of 4 nodes sets listNne to 0 and raises listMaxnne to at least 4.
    if (listNne != 0 && elm->nne != listNne) {
      listMaxnne = std::max(listMaxnne, listNne);
      listNne = 0;
    }
    listMaxnne = std::max(listMaxnne, elm->nne);
  }
  const int commonNne = listNne;
  redim(nsd, nodeList.size(), elmList.size(), listMaxnne, newCount, commonNne, listOneMaterial);

  int j = 0;
  for (DynNode* node = nodeList.start(); node; node = nodeList.next()) {
    // The indicator and connectivity loops below read globNodeNo, so this numbering has to be
    // complete before them.
    node->globNodeNo = ++j;
    putCoor(node->coor, j);
  }

  if (newCount < oldCount)
    errorFP("GridDynFE::updateToStaticStorage",
            "Fewer new boundary indicators (%d) than old ones (%d).", newCount, oldCount);
  clearBoInds();
  // Only the indicators that still exist get their old names back.
  for (int b = 1; b <= newCount; ++b)
    putBoIndName(b <= oldCount ? oldNames(b) : aform("boind%d", b), b);
  for (DynNode* node = nodeList.start(); node; node = nodeList.next())
    if (node->isBoNode)
      for (int* k = node->boIndList.start(); k; k = node->boIndList.next())
        setBoInd(node->globNodeNo, *k);

  int e = 0;
  for (DynElement* elm = elmList.start(); elm; elm = elmList.next()) {
    ++e;
    if (commonNne != 0) {
      setElmType(elm->elmType);
    } else {
      setElmType(e, elm->elmType);
      setNoNodesInElm(e, elm->nne);
    }
    setMaterialType(e, elm->material);
    for (int i = 1; i <= elm->nne; ++i)
      putLoc2Glob(elm->nodes(i)->globNodeNo, e, i);
  }
  // From here on the arrays alone hold the grid; further edits must begin with
  // updateFromStaticStorage.
  emptyLists();

  if (nsmooth > 0) {
    // Smoothing works on the grid's arrays, so it has to follow the write-back.
    Prepro::smooth(*this, nsmooth);
    if (verbose > 0)
      s_o << aform("\nLaplacian smoothing has been used %d times.\n", nsmooth);
  } else if (verbose > 0) {
    s_o << "\nLaplacian smoothing has not been used.\n";
  }
}

// Goes through the combinations of lattice, uniform and general grids and returns as soon as the
// present node count can stay; what is left over switches to per-element counts. The list members
// changed here reach the arrays only on write-back.
void GridDynFE::decideNneMaxnneAndOnemat(const GridFE& g2) {
  // A g2 with a single material still ends the one-material mode unless that material is number 1.
  if (!g2.oneMaterialType() || g2.getMaterialType(1) != 1)
    listOneMaterial = false;
  const bool sameType = getElmType(1) == g2.getElmType(1);
  auto sameSize = [&] {
    Ptv0ddouble a1, b1, a2, b2;
    boundingBox(1, a1, b1);
    g2.boundingBox(1, a2, b2);
    for (int d = 1; d <= a1.n && d <= a2.n; ++d)
      if (b1(d) - a1(d) != b2(d) - a2(d))
        return false;
    return true;
  };
  const int g2nne = g2.allElmsOfSameType() ? g2.getNoNodesInElm(1) : 0;
  const bool lattice = isLattice(), g2lattice = g2.isLattice();
  const bool uniform = hasUniformMesh(), g2uniform = g2.hasUniformMesh();
  if ((lattice && g2lattice && sameType) || (!lattice && uniform && g2uniform && sameType)) {
    // Element 1 speaks for its whole grid here, which rests on both being lattices or both
    // uniform. The extents are compared exactly, without tolerance.
    if (!sameSize())
      setNonUniformMesh();
    return;
  }
  if (sameType && g2nne != 0 &&
      ((lattice && !g2lattice && !g2uniform) || (!lattice && uniform && !g2uniform))) {
    setNonUniformMesh();
    return;
  }
  if (!uniform && listNne != 0 && g2nne != 0 && sameType)
    return;
  setNonUniformMesh();
  const int g2count = g2nne != 0 ? g2nne : g2.getMaxNoNodesInElm();
  // Joining 4-node elements to a list of 3-node ones gives a largest count of max(3, 4) = 4, and 0
  // then marks the count as per element. On a later call listNne is 0, so the maximum found so far
  // is used instead.
  listMaxnne = std::max(listNne != 0 ? listNne : listMaxnne, g2count);
  listNne = 0;
}

bool GridDynFE::compareNodes(const Ptv0ddouble& x, Handle_DynNode& h,
                             ItemType_DynNode& candidates) {
  for (auto* p = candidates.getHead(); p; p = p->next)
    if (p->ref().coor.eq(x, tolerance)) {
      // The handle is bound while p is still in the list. Taking the candidate out afterwards
      // means that an old node can be matched only once.
      h.rebind(p->ref());
      candidates.remove(p);
      return true;
    }
  return false;
}

// Needs saveRefCounts before the edit. A node shared by four elements has count 5; when one of
// them is removed the count is 4 and the node gets b.
void GridDynFE::setNewBoInd(int b) {
  for (DynNode* node = nodeList.start(); node; node = nodeList.next())
    if (node->getNoRefs() != node->oldRefCount)
      node->mark(b);
}

void GridDynFE::addBoIndToGlobBoIndList(int b) {
  if (!boIndList.member(b))
    boIndList.append(b);
}

void GridDynFE::saveRefCounts() {
  for (DynNode* node = nodeList.start(); node; node = nodeList.next())
    node->oldRefCount = node->getNoRefs();
}

void GridDynFE::removeNodes() {
  for (auto* p = nodeList.getHead(); p;) {
    // The successor is fetched first because removing p takes it out of the list.
    auto* next = p->next;
    if (p->ref().getNoRefs() == 1)
      nodeList.remove(p);
    p = next;
  }
}

double GridDynFE::angle(int i, int a, int b, const VecSimplest<Ptv0ddouble>& pts) {
  const Ptv0ddouble u = pts(a) - pts(i), v = pts(b) - pts(i);
  // For directions (1, 0) and (0, 2) this is 0 / (1 * 2) = 0, a right angle. Neither point may
  // coincide with pts(i), or a norm in the divisor is 0.
  double s = u.inner(v) / (u.norm() * v.norm());
  if (s < -1 || s > 1) {
    // Rounding can carry the cosine of parallel directions slightly past 1 or -1, where acos would
    // give NaN; such values are set back to the limit. Anything further out is reported.
    if (eq(s, -1.0))
      s = -1;
    else if (eq(s, 1.0))
      s = 1;
    else
      errorFP("GridDynFE::angle ", "domain error : s should not be :  %42.39f", s);
  }
  return std::acos(s);
}

void GridDynFE::printElmList(Os os) const {
  os << "printElmList : nel = " << elmList.size() << "\n";
  for (auto* p = elmList.getHead(); p; p = p->next)
    p->ref().print(os);
}

void GridDynFE::printNodeList(Os os) const {
  os << "printNodeList : nno = " << nodeList.size() << "\n";
  for (auto* p = nodeList.getHead(); p; p = p->next)
    p->ref().print(os);
}
