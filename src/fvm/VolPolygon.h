// VolPolygon and VolPolygonSegment: the control volume around a node of a two-dimensional
// finite-element grid as it is walked: each segment runs from the midpoint of one element side
// through the element's centroid to the midpoint of its next side at the node; the polygon
// keeps the entry list side, element, side, element, ... of the walk.
#pragma once

#include <vector>

#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvList.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

class VolPolygonSegment {
public:
  VolPolygonSegment() = default;
  explicit VolPolygonSegment(int nsd) : nsd(nsd), coor(3, nsd) { coor.fill(0.0); }

  // The three numbers, and the rows of coor: side first of side_coor, element of
  // centroid_coor, side last of side_coor (a row stays zero where its number is 0).
  void refill(int first, int element, int last, MatSimple_double side_coor,
              MatSimple_double centroid_coor);
  void refill(int first, int element, int last);
  void print(Os& os) const;

  int nsd = 0;
  int first_face = 0;
  int last_face = 0;
  int elm = 0;
  MatSimple_double coor;
};

class VolPolygon : public VecSimple_int {
public:
  VolPolygon() = default;
  explicit VolPolygon(int nsd) : nsd(nsd) {}
  VolPolygon(const VolPolygon& p);
  VolPolygon& operator=(const VolPolygon& p);

  // Starts the polygon of node n with an empty walk.
  void open(int n);
  // The next segment of the walk (the first also brings its first side).
  void addFace(const VolPolygonSegment& s);
  // The walk becomes the entry list.
  void close();
  void print(Os& os) const;

  int number = 0;
  int nsd = 0;
  int nfaces = 0;

private:
  std::vector<int> walk;
  bool first_segment = true;
};

// Lists of segments: value nodes from the list family's pool; segments compare by their numbers.
template <> struct QvListPooled<VolPolygonSegment> : std::true_type {};
inline bool qvListLess(const VolPolygonSegment& a, const VolPolygonSegment& b) {
  return a.first_face != b.first_face ? a.first_face < b.first_face
         : a.elm != b.elm             ? a.elm < b.elm
                                      : a.last_face < b.last_face;
}
inline bool qvListEqual(const VolPolygonSegment& a, const VolPolygonSegment& b) {
  return a.first_face == b.first_face && a.elm == b.elm && a.last_face == b.last_face;
}
extern template class QvList<VolPolygonSegment>;
using QvListInst_VolPolygonSegment = QvListInst<VolPolygonSegment>;
using ItemType_VolPolygonSegment = QvList<VolPolygonSegment>;

Os& operator<<(Os& os, const VolPolygon& p);
// Neither is read from a stream: fatal errors.
Is& operator>>(Is& is, VolPolygon& p);
Os& operator<<(Os& os, const VolPolygonSegment& s);
Is& operator>>(Is& is, VolPolygonSegment& s);
