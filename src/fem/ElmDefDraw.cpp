// ElmDef: drawing of element sides and edges into the drawing-command stream, and the points
// of a regular grid over the reference square or triangle.
#include <cmath>

#include "bt/Errors.h"
#include "fem/ElmDef.h"
#include "menu/MenuSystem/GraphBasics.h"

// Lifts the pen for the first node and keeps it down for the rest, so the nodes become one
// connected line. A closed outline needs its first node repeated at the end of the list.
void ElmDef::drawPolyline(std::initializer_list<int> nodes, const Mat_double& coor,
                          GraphBasics& gb) const {
  bool first = true;
  for (int node : nodes) {
    const Ptv0ddouble p = mapping(getLocalGeomtCoor(node), coor);
    gb.newPolyline = first;
    gb.move(p);
    first = false;
  }
  // Cleared here as well because an empty list skips the loop, and later moves must not inherit a
  // pending start.
  gb.newPolyline = false;
}

// Sides 1 to nsd_ lie at +1 in direction 1 to nsd_, the next nsd_ sides at -1. With nsd_ = 3, side
// 2 gives direction 2 and value 1, side 5 gives direction 2 and value -1.
void ElmDef::boxSide(int side, int& dir, double& value) const {
  dir = side <= nsd_ ? side : side - nsd_;
  value = side <= nsd_ ? 1.0 : -1.0;
}

// Draws a line that is straight in the reference element but may be curved after mapping, as a
// chain of chords. The end points may differ in direction dir alone, since no other component is
// moved.
void ElmDef::drawCurvedLine(int dir, const Ptv0ddouble& from, const Ptv0ddouble& to,
                            const Mat_double& coor, int nsegments, GraphBasics& gb) const {
  if (nsegments <= 1) {
    gb.drawLine(mapping(from, coor), mapping(to, coor));
    return;
  }
  const double h = (to(dir) - from(dir)) / nsegments;
  Ptv0ddouble xi = from;
  Ptv0ddouble previous = mapping(xi, coor);
  for (int k = 1; k <= nsegments; ++k) {
    // Computed from the start rather than by adding h repeatedly, so rounding does not build up.
    // From -1 to 1 with 4 segments, h is 0.5 and the points are -0.5, 0, 0.5 and 1.
    xi(dir) = from(dir) + k * h;
    const Ptv0ddouble p = mapping(xi, coor);
    // The first chord passes both its ends; later ones pass just the new end and continue from the
    // last point, so nothing else may be drawn into gb in between.
    if (k == 1)
      gb.drawLine(previous, p);
    else
      gb.drawLine(p);
  }
}

void ElmDef::drawBoxElmSide(int side, const Mat_double& coor, GraphBasics& gb,
                            int nsegments) const {
  const char* where = "ElmDef::drawBoxElmSide";
  if (side > sides_) {
    errorFP(where, "side =%d > nsides =%d", side, sides_);
    return;
  }
  // In one dimension the side number plays no part: the whole interval is drawn on the axis with a
  // tick of height 0.2 at both ends.
  if (nsd_ == 1) {
    const double a = geomtCoor_(1, 1), b = geomtCoor_(geomtNodes_, 1);
    gb.drawLine(a, 0.0, b, 0.0);
    gb.drawLine(a, -0.1, a, 0.1);
    gb.drawLine(b, -0.1, b, 0.1);
    return;
  }
  if (nsd_ != 2 && nsd_ != 3) {
    errorFP(where, "Cannot draw this element, nsd=%d", nsd_);
    return;
  }
  int d;
  double v;
  boxSide(side, d, v);
  Ptv0ddouble from(nsd_), to(nsd_);
  if (nsd_ == 2) {
    // f is the direction that runs along the side. Side 1 has d = 1, so the line goes from (1,-1)
    // to (1,1).
    const int f = d == 1 ? 2 : 1;
    from(d) = to(d) = v;
    from(f) = -1;
    to(f) = 1;
    drawCurvedLine(f, from, to, coor, nsegments, gb);
    return;
  }
  // The two directions within the face, in increasing order: 2,3 for d = 1, then 1,3 and 1,2.
  const int f1 = d == 1 ? 2 : 1, f2 = d == 3 ? 2 : 3;
  from(d) = to(d) = v;
  // Draws the four border lines of the face: two along f1 with f2 held at -1 and 1, then two along
  // f2 with f1 held.
  for (int along : {f1, f2}) {
    const int other = along == f1 ? f2 : f1;
    for (double at : {-1.0, 1.0}) {
      from(other) = to(other) = at;
      from(along) = -1;
      to(along) = 1;
      drawCurvedLine(along, from, to, coor, nsegments, gb);
    }
  }
}

// Draws the edge where two faces of a three-dimensional box meet. Sides 1 and 6 fix direction 1 at
// 1 and direction 3 at -1, so the edge runs along direction 2.
void ElmDef::drawBoxElmEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                            int nsegments) const {
  int a, b;
  double p, q;
  boxSide(side1, a, p);
  boxSide(side2, b, q);
  // The same side twice, or two opposite sides, share no edge, so nothing is drawn.
  if (a == b)
    return;
  // Finds the one direction in 1 to 3 that neither side fixes; a = 1 and b = 3 give e = 2.
  int e = 1;
  while (e == a || e == b)
    ++e;
  Ptv0ddouble from(3), to(3);
  from(a) = to(a) = p;
  from(b) = to(b) = q;
  from(e) = -1;
  to(e) = 1;
  drawCurvedLine(e, from, to, coor, nsegments, gb);
}

void ElmDef::drawAllSides(const Mat_double& coor, GraphBasics& gb, int nsegments) const {
  for (int s = 1; s <= sides_; ++s)
    drawSide(s, coor, gb, nsegments);
}

void ElmDef::drawEdge(int, int, const Mat_double&, GraphBasics&, int) const {
  errorFP("ElmDef::drawEdge", "This function is not implemented for class %s", getInfo());
}

// --- points of a two-dimensional element grid ---

namespace {

const char* gridWhere = "ElmDef::getPt2DGrid";

// The indices are real numbers because cell centres fall between grid lines. There is no result to
// test: the callers go on to compute the point.
void checkIndices(double i, double j, int size, bool triangle) {
  if (i > size || j > size || i < 1 || j < 1) {
    if (triangle)
      errorFP(gridWhere, "(i=%f,j=%f) is outside defined grid triangle[(1:%d,1:%d)]", i, j, size,
              size);
    else
      errorFP(gridWhere, "(i=%f,j=%f) is outside defined grid (1:%d,1:%d)", i, j, size, size);
  }
}

// The offsets of the three cell points (whole cell and the two triangles).
void offsets(RectanglePartition part, double& ci, double& cj) {
  // These are the centroids of the halves of a unit cell cut from (0,0) to (1,1): (2/3,1/3) below
  // the cut and (1/3,2/3) above it.
  ci = part == LOWER_TRIANGLE ? 0.667 : part == UPPER_TRIANGLE ? 0.333 : 0.5;
  cj = part == LOWER_TRIANGLE ? 0.333 : part == UPPER_TRIANGLE ? 0.667 : 0.5;
}

bool legalPart(RectanglePartition part) {
  return part == WHOLE_RECTANGLE || part == LOWER_TRIANGLE || part == UPPER_TRIANGLE;
}

} // namespace

// Maps index 1 to -1 and index n+1 to 1. With resolution 4, i = 3 gives 2*2/4-1 = 0.
Ptv0ddouble ElmDef::getPt2DGridSqr(double i, double j, int size) const {
  if (nsd_ != 2)
    errorFP("ElmDef::getPt2DGrid(double,double,int)",
            "This function can only be used for 2D elements!");
  if (resolution2D_ == 0)
    errorFP(gridWhere, "setResolution2DGrid (int n) is not set! n=0.");
  checkIndices(i, j, size, false);
  const double n = resolution2D_;
  return Ptv0ddouble(2 * (i - 1) / n - 1, 2 * (j - 1) / n - 1);
}

Ptv0ddouble ElmDef::getPt2DGridSqr(double i, double j, int size, int side) const {
  if (nsd_ != 3)
    errorFP("ElmDef::getPt2DGrid(double,double,int,int)",
            "This function can only be used for 3D elements!");
  if (resolution2D_ == 0)
    errorFP(gridWhere, "setResolution2DGrid (int n) is not set! n=0.");
  checkIndices(i, j, size, false);
  const double n = resolution2D_;
  Ptv0ddouble p(3);
  int d;
  double v;
  boxSide(side, d, v);
  // i runs along the lower-numbered free direction of the face and j along the higher one; the
  // third component is held at the side's value.
  const int f1 = d == 1 ? 2 : 1, f2 = d == 3 ? 2 : 3;
  if (d >= 1 && d <= 3)
    p(d) = v;
  p(f1) = 2 * (i - 1) / n - 1;
  p(f2) = 2 * (j - 1) / n - 1;
  return p;
}

Ptv0ddouble ElmDef::getPt2DGridTri(double i, double j, int size) const {
  if (nsd_ != 2)
    errorFP("ElmDef::getPt2DGrid(double,double,int)",
            "This function can only be used for 2D elements!");
  if (resolution2D_ == 0)
    errorFP(gridWhere, "setResolution2DGrid (int n) is not set! n=0.");
  checkIndices(i, j, size, true);
  const double n = resolution2D_;
  // The test is (i-1)/n + (j-1)/n > 1, beyond the slanted side. With n = 4, (3,3) gives (0.5,0.5)
  // on that side, while (4,3) yields the marker value -99999 that callers must look for.
  if (i > n + 2 - j)
    return Ptv0ddouble(-99999.0, -99999.0);
  return Ptv0ddouble((i - 1) / n, (j - 1) / n);
}

Ptv0ddouble ElmDef::getPt2DGridTri(double i, double j, int size, int) const {
  if (nsd_ != 3)
    errorFP("ElmDef::getPt2DGrid(double,double,int,int)",
            "This function can only be used for 3D elements!");
  if (resolution2D_ == 0)
    errorFP(gridWhere, "setResolution2DGrid (int n) is not set! n=0.");
  checkIndices(i, j, size, true);
  warningFP(gridWhere, "2D grid on 3D elements with triangular side(s) is not impl.");
  return Ptv0ddouble(nsd_ > 0 ? nsd_ : 0);
}

// An illegal part yields a point with one component instead of two. Legal parts use the same
// offset for both indices here, unlike offsets().
Ptv0ddouble ElmDef::getCenterPt2DGridSqr(int i, int j, RectanglePartition part) const {
  if (!legalPart(part)) {
    errorFP("ElmDef::getCenterPt2DGridSqr", "ind=%d is illegal", static_cast<int>(part));
    return Ptv0ddouble(1);
  }
  const double c = part == LOWER_TRIANGLE ? 0.333 : part == UPPER_TRIANGLE ? 0.667 : 0.5;
  // n cells have n+1 grid lines, hence the size. With n = 4, the centre of cell 4 is index 4.5,
  // which maps to 0.75.
  return getPt2DGridSqr(i + c, j + c, resolution2D_ + 1);
}

Ptv0ddouble ElmDef::getCenterPt2DGridSqr(int i, int j, RectanglePartition part, int side) const {
  if (!legalPart(part))
    return Ptv0ddouble(1);
  double ci, cj;
  offsets(part, ci, cj);
  return getPt2DGridSqr(i + ci, j + cj, resolution2D_ + 1, side);
}

Ptv0ddouble ElmDef::getCenterPt2DGridTri(int i, int j, RectanglePartition part) const {
  if (!legalPart(part))
    return Ptv0ddouble(1);
  double ci, cj;
  offsets(part, ci, cj);
  // Cells wholly beyond the slanted side come back as the marker point: with n = 4, cell (4,2) has
  // centre (4.5,2.5), and 4.5 > 6-2.5.
  return getPt2DGridTri(i + ci, j + cj, resolution2D_ + 1);
}

Ptv0ddouble ElmDef::getCenterPt2DGridTri(int i, int j, RectanglePartition part, int side) const {
  if (!legalPart(part))
    return Ptv0ddouble(1);
  double ci, cj;
  offsets(part, ci, cj);
  return getPt2DGridTri(i + ci, j + cj, resolution2D_ + 1, side);
}

Ptv0ddouble ElmDef::getVertexPt2DGrid(int i, int j) const {
  return getPt2DGridSqr(i, j, resolution2D_ + 1);
}
Ptv0ddouble ElmDef::getVertexPt2DGrid(int i, int j, int side) const {
  return getPt2DGridSqr(i, j, resolution2D_ + 1, side);
}
// Uses the square grid without looking at the element's shape; a triangular grid has to be asked
// for by the Tri form.
Ptv0ddouble ElmDef::getCenterPt2DGrid(int i, int j, RectanglePartition part) const {
  return getCenterPt2DGridSqr(i, j, part);
}
Ptv0ddouble ElmDef::getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const {
  return getCenterPt2DGridSqr(i, j, part, side);
}
