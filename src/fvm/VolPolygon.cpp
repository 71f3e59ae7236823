/*
 * Collects the walk around a node into a flat integer list. A polygon is used in the order open,
 * addFace for each segment, close: until close the entries sit in walk, and only then do they
 * reach the vector base that print shows. Segments can also carry the coordinates of their three
 * points, which the polygon does not take over.
 */
#include "fvm/VolPolygon.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvList.templates.h"

template class QvList<VolPolygonSegment>;

void VolPolygonSegment::refill(int first, int element, int last, MatSimple_double side_coor,
                               MatSimple_double centroid_coor) {
  refill(first, element, last);
  // The matrix is resized only when its shape is wrong, then zeroed, so a number beyond the rows
  // of its table also leaves a zero row rather than old values.
  if (coor.rows() != 3 || coor.columns() != nsd)
    coor.redim(3, nsd);
  if (nsd > 0)
    coor.fill(0.0);
  auto copy = [this](int row, const MatSimple_double& from, int r) {
    for (int d = 1; d <= nsd && d <= from.columns(); ++d)
      coor(row, d) = from(r, d);
  };
  if (first > 0 && first <= side_coor.rows())
    copy(1, side_coor, first);
  if (element > 0 && element <= centroid_coor.rows())
    copy(2, centroid_coor, element);
  if (last > 0 && last <= side_coor.rows())
    copy(3, side_coor, last);
}

void VolPolygonSegment::refill(int first, int element, int last) {
  first_face = first;
  elm = element;
  last_face = last;
}

void VolPolygonSegment::print(Os& os) const {
  os << "Face: " << aform("%d", first_face) << " -> " << aform("%d", elm) << " -> "
     << aform("%d", last_face) << "\n";
  coor.print(os, "coor", 3);
}

// VecSimplest_int is a virtual base, so this class has to initialise it. The walk is not copied: a
// copy has the closed entries and an empty walk.
VolPolygon::VolPolygon(const VolPolygon& p)
    : VecSimplest_int(), VecSimple_int(p), number(p.number), nsd(p.nsd), nfaces(p.nfaces) {}

VolPolygon& VolPolygon::operator=(const VolPolygon& p) {
  if (this != &p) {
    VecSimple_int::operator=(p);
    number = p.number;
    nsd = p.nsd;
    nfaces = p.nfaces;
  }
  return *this;
}

void VolPolygon::open(int n) {
  number = n;
  walk.clear();
  first_segment = true;
}

// Later segments drop their first side, so each has to start at the side where the one before
// ended.
void VolPolygon::addFace(const VolPolygonSegment& s) {
  if (first_segment) {
    first_segment = false;
    walk.push_back(s.first_face);
  }
  walk.push_back(s.elm);
  walk.push_back(s.last_face);
}

// Segments (4,1,7) and (7,2,9) give the entries 4, 1, 7, 2, 9 and nfaces = 4, two for each
// segment.
void VolPolygon::close() {
  nfaces = static_cast<int>(walk.size()) - 1;
  redim(static_cast<int>(walk.size()));
  for (size_t i = 0; i < walk.size(); ++i)
    (*this)(static_cast<int>(i) + 1) = walk[i];
}

void VolPolygon::print(Os& os) const {
  os << "Polygon #" << aform("%d", number) << ":\n"
     << "\t nsd    = " << aform("%d", nsd) << "\n"
     << "\t nfaces = " << aform("%d", nfaces) << "\n";
  VecSimple_int::print(os, nullptr, 3);
}

Os& operator<<(Os& os, const VolPolygon& p) {
  p.print(os);
  return os;
}

Is& operator>>(Is& is, VolPolygon&) {
  fatalerrorFP("operator >>", "Not implemented for VolPolygon");
  return is;
}

Os& operator<<(Os& os, const VolPolygonSegment&) {
  fatalerrorFP("operator <<", "Not implemented for VolPolygonSegment");
  return os;
}

Is& operator>>(Is& is, VolPolygonSegment&) {
  fatalerrorFP("operator >>", "Not implemented for VolPolygonSegment");
  return is;
}
