// DynNode and DynElement: the shared node and element records of a dynamic grid
// (GridDynFE), held in its lists by counting handles; a node's reference count
// tells how many places use it (the node list, each element, temporary
// handles).
#pragma once

#include <iosfwd>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/QvList.h"
#include "bt/String.h"
#include "templates/Ptv.h"
#include "templates/VecSimplest.h"

class GridFE;
class DynNode;
class DynElement;
using Handle_DynNode = Handle<DynNode>;
using Handle_DynElement = Handle<DynElement>;
using ItemType_DynNode = QvHandleList<DynNode>;
using ItemType_DynElement = QvHandleList<DynElement>;

extern template class VecSimplest<Handle_DynNode>;
using VecSimplest_Handle_DynNode = VecSimplest<Handle_DynNode>;

// The order of points: components compared from the last down to the first (in
// two dimensions by y, then by x); exactly equal points are not less.
bool less(const Ptv0ddouble& p, const Ptv0ddouble& q);

class DynNode : public HandleId {
public:
  Ptv0ddouble coor;
  bool isBoNode = false;  // the node carries boundary indicators
  ItemType_int boIndList; // its indicator numbers
  int oldRefCount = 0;    // the reference count saved before elements are removed
  int globNodeNo = 0;     // the node number when the lists are written back
  bool isInside = false, exactHit = false,
       toBeRemoved = false;   // marks of the curved cut
  Handle_DynNode replacement; // the node taking this one's place when the cut removes it

  explicit DynNode(const Ptv0ddouble& x);
  // A new node (count 0) with x's data as operator= copies it.
  DynNode(const DynNode& x);
  // Copies the coordinates, the flags and the number, and appends x's
  // indicators to this node's; the reference count, toBeRemoved and the
  // replacement stay.
  DynNode& operator=(const DynNode& x);
  ~DynNode() override;

  // Coordinates exactly equal (over the shorter dimension).
  bool operator==(const DynNode& x) const { return coor == x.coor; }
  bool operator!=(const DynNode& x) const { return !(coor == x.coor); }
  bool operator<(const DynNode& x) const { return less(coor, x.coor); }

  // Removes the first entry b; true when there was one. An empty list ends the
  // boundary mark.
  bool removeBoInd(int b);
  bool boNode(int b) const { return boIndList.member(b); }
  // Appends b unless present (the boundary mark is not changed).
  void addToBoIndList(int b);
  // Marks the node with b: added unless present, and the node becomes a
  // boundary node.
  void mark(int b);
  // Appends the node's entries to out.
  void getBoIndList(ItemType_int& out) const;
  void print(Os os) const;
};

class DynElement : public HandleId {
public:
  int nne = 0;
  int material = 1;
  String elmType;
  Ptv0ddouble centroid;
  VecSimplest_Handle_DynNode nodes; // local node order, 1-based
  bool toBeRemoved = false;

  // Element e of g, its nodes taken from nodeOf (indexed by g's node numbers).
  DynElement(int e, const GridFE& g, const VecSimplest_Handle_DynNode& nodeOf);
  // An element of nne nodes whose first three are a, b and c (a triangle for
  // nne = 3).
  DynElement(int nne, const String& type, const Ptv0ddouble& centroid, int material,
             const Handle_DynNode& a, const Handle_DynNode& b, const Handle_DynNode& c);
  DynElement(const DynElement& x);
  // Copies the type, size, material, centroid and the node handles (the nodes
  // are shared).
  DynElement& operator=(const DynElement& x);
  ~DynElement() override;

  bool operator<(const DynElement& x) const { return less(centroid, x.centroid); }
  bool operator==(const DynElement& x) const { return this == &x; }

  void setLocNodeVec(const VecSimplest_Handle_DynNode& v);
  void getLocNodeVec(VecSimplest_Handle_DynNode& v) const;
  void print(Os os) const;
};

Os& operator<<(Os& os, const DynNode& n);
Os& operator<<(Os& os, const DynElement& e);

extern template class QvList<DynNode, QvListHandle<DynNode>>;
extern template class QvList<DynElement, QvListHandle<DynElement>>;
