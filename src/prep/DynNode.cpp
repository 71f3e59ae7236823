/*
 * Implements the node and element records of a dynamic grid and the point order they are sorted
 * by. Elements hold handles to nodes, so copying an element shares its nodes, while copying a node
 * makes a separate record. Nodes compare by coordinates and elements by centroid, both through
 * less().
 */
#include "prep/DynNode.h"

#include "bt/Format.h"
#include "bt/QvList.templates.h"
#include "fem/GridFE.h"
#include "templates/VecSimplest.templates.h"

// The header declares these templates extern, so their code has to be instantiated here.
template class VecSimplest<Handle_DynNode>;
template class QvList<DynNode, QvListHandle<DynNode>>;
template class QvList<DynElement, QvListHandle<DynElement>>;

bool less(const Ptv0ddouble& p, const Ptv0ddouble& q) {
  if (p == q)
    return false;
  const int n = p.n < q.n ? p.n : q.n;
  // The last coordinate decides first: (5, 1) is less than (0, 2). Points of unequal dimension are
  // compared over the shorter one.
  for (int d = n; d >= 1; --d)
    if (p(d) != q(d))
      return p(d) < q(d);
  return false;
}

DynNode::DynNode(const Ptv0ddouble& x) : coor(x) {}

DynNode::DynNode(const DynNode& x) : HandleId() {
  *this = x;
}

DynNode& DynNode::operator=(const DynNode& x) {
  // Without this test a self-assignment would append the indicator list to itself while walking
  // it.
  if (this == &x)
    return *this;
  coor = x.coor;
  x.getBoIndList(boIndList);
  isBoNode = x.isBoNode;
  globNodeNo = x.globNodeNo;
  isInside = x.isInside;
  exactHit = x.exactHit;
  return *this;
}

DynNode::~DynNode() = default;

bool DynNode::removeBoInd(int b) {
  bool found = false;
  for (int* k = boIndList.start(); k; k = boIndList.next())
    if (*k == b) {
      // removeCurr takes out the entry the list's cursor stands on, hence the walk with start()
      // and next().
      boIndList.removeCurr();
      found = true;
      break;
    }
  // This runs even when b was not found, so a marked node with an empty list loses its mark too.
  if (boIndList.getHead() == nullptr)
    isBoNode = false;
  return found;
}

void DynNode::addToBoIndList(int b) {
  if (!boIndList.member(b))
    boIndList.append(b);
}

void DynNode::mark(int b) {
  addToBoIndList(b);
  isBoNode = true;
}

void DynNode::getBoIndList(ItemType_int& out) const {
  for (auto* p = boIndList.getHead(); p; p = p->next)
    out.append(p->ref());
}

void DynNode::print(Os os) const {
  os << "\n\tcoor = "
     << oform("%12.9f %12.9f", coor.n >= 1 ? coor(1) : 0.0, coor.n >= 2 ? coor(2) : 0.0)
     << "\tglob node no = " << globNodeNo << "\n\trefcount = " << getNoRefs();
  if (isBoNode) {
    os << "\tbo inds = ";
    boIndList.print(os);
  } else {
    os << "\tIs not a bo node.";
  }
  if (isInside)
    os << "\n\tIs inside\n";
  else if (exactHit)
    os << "\n\tIs outside/Exact hit";
  else
    os << "\n\tIs outside/Not exact hit";
  os << (toBeRemoved ? "\tSHALL BE REMOVED\n" : "\tis not to be removed\n");
  os->flush();
}

// nodes is sized from nne, which works because the class declares nne before nodes; members are
// initialised in declaration order.
DynElement::DynElement(int e, const GridFE& g, const VecSimplest_Handle_DynNode& nodeOf)
    : nne(g.getNoNodesInElm(e)), material(g.getMaterialType(e)), elmType(g.getElmType(e)),
      centroid(g.getGlobalCentroid(e)), nodes(nne) {
  for (int i = 1; i <= nne; ++i)
    nodes(i) = nodeOf(g.loc2glob(e, i));
}

// Only three handles are filled: n = 4 leaves nodes(4) unset, and n = 2 ignores d.
DynElement::DynElement(int n, const String& type, const Ptv0ddouble& c, int m,
                       const Handle_DynNode& a, const Handle_DynNode& b, const Handle_DynNode& d)
    : nne(n), material(m), elmType(type), centroid(c), nodes(n) {
  if (n >= 1)
    nodes(1) = a;
  if (n >= 2)
    nodes(2) = b;
  if (n >= 3)
    nodes(3) = d;
}

DynElement::DynElement(const DynElement& x) : HandleId() {
  *this = x;
}

DynElement& DynElement::operator=(const DynElement& x) {
  if (this == &x)
    return *this;
  // toBeRemoved is not copied: an assigned element keeps its own mark and a copy-constructed one
  // starts with false.
  nne = x.nne;
  elmType = x.elmType;
  material = x.material;
  centroid = x.centroid;
  x.getLocNodeVec(nodes);
  return *this;
}

DynElement::~DynElement() = default;

// The centroid stays as it was, although operator< sorts by it.
void DynElement::setLocNodeVec(const VecSimplest_Handle_DynNode& v) {
  nne = v.size();
  nodes.redim(nne);
  for (int i = 1; i <= nne; ++i)
    nodes(i) = v(i);
}

void DynElement::getLocNodeVec(VecSimplest_Handle_DynNode& v) const {
  v.redim(nodes.size());
  for (int i = 1; i <= nodes.size(); ++i)
    v(i) = nodes(i);
}

void DynElement::print(Os os) const {
  os << "Element type = " << elmType << "\t\tNumber of nodes in the element = " << nne
     << "\nMaterial type = " << material << "\t\tThe elements global centroid : ";
  centroid.print(os);
  os << "\n"
     << "\nThe nodes in the element :\n";
  for (int i = 1; i <= nodes.size(); ++i)
    if (nodes(i).ok())
      nodes(i)->print(os);
  os << "\n";
  os->flush();
}

Os& operator<<(Os& os, const DynNode& n) {
  n.print(os);
  return os;
}

Os& operator<<(Os& os, const DynElement& e) {
  e.print(os);
  return os;
}
