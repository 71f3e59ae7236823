// What the mesher stand-ins share besides the triangulator: reading a boundary in the ".poly"
// layout (points and segments with boundary markers, holes, regions with an area limit), the
// boundary markers of the points of a finished mesh, and writing a triangle mesh with its
// boundary indicators as a grid file of the library.
//
// Markers follow the boundary code of the library's preprocessors: 0 is no indicator, a number
// below 20 is that indicator alone, and a 2 followed by one digit per indicator (indicator 1
// first) switches on the indicators whose digit is 1 (21001: indicators 1 and 4 of four).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Triangulate.h"

namespace qvmesh {

struct PolyRegion {
  std::vector<Point> points;
  std::vector<long> pointMarkers;
  std::vector<std::array<int, 2>> segments; // 0-based point indices
  std::vector<long> segmentMarkers;
  std::vector<Point> holes;
  double maxArea = 0; // the smallest positive area limit of the regions (0: none)
};

// Reads a ".poly" text; false with a reason when it is not in that layout. Counts are never
// trusted beyond the data that follows them. A byte-order mark where the text begins is passed
// over (so it is by readNodeEle).
bool readPoly(std::istream& in, PolyRegion& poly, std::string& why);

// A point list ("N 2 <attributes> <markers>", then per point "i x y [attributes] [marker]") and
// a triangle list ("M 3 <attributes>", then per triangle "i v1 v2 v3"), read from two streams
// (or from one, the triangles after the points); false with a reason.
bool readNodeEle(std::istream& node, std::istream& ele, std::vector<Point>& points,
                 std::vector<long>& markers, std::vector<std::array<int, 3>>& triangles,
                 std::string& why);

// The segments joined into closed loops, the one of largest area first (the outer boundary),
// the others holes; false with a reason when a point is not on exactly two segments.
bool polyLoops(const PolyRegion& poly, Region& region, std::string& why);

// The area enclosed by the loops (outer minus holes).
double regionArea(const Region& region);

// Meshes the region with as few triangles as keep every triangle's area at most maxArea (and
// at least requested triangles), refined further where a triangle's smallest angle is below
// minAngle degrees (see triangulate); 0 or the triangulator's error number.
int meshWithAreaLimit(const Region& region, double maxArea, int requested, Triangulation& out,
                      std::string& message, double minAngle = 0);

// The markers of the points of a mesh of poly: a point of the input keeps its marker, a new
// point on an input segment takes the segment's, every other point 0.
std::vector<long> meshMarkers(const PolyRegion& poly, const Triangulation& t);

// The indicators (1-based) a marker switches on; empty for 0 and for a marker that is neither a
// plain number nor a code.
std::vector<int> markerIndicators(long marker);

// Writes the triangles with their nodes and the indicators of the node markers as an ASCII
// grid file (element type ElmT3n2D, one material, indicators named b1, b2, ...).
void writeGridFile(std::ostream& out, const std::vector<Point>& points,
                   const std::vector<std::array<int, 3>>& triangles,
                   const std::vector<long>& markers);

} // namespace qvmesh
