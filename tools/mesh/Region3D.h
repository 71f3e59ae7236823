// The input of the three-dimensional GeomPack stand-in, read and checked before tetgen runs:
// the region's polygonal faces, its interior holes (each closed surface with a point inside
// it, a point that lies inside the region) and the requested number of tetrahedra; and the
// region in tetgen's ".poly" layout. The layout is described in tools/TessDrive3D.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "Orientation3D.h"

namespace qvmesh {

// The most tetrahedra that may be requested.
inline constexpr double maxTetrahedra = 4000000;
// The most points tetgen may add to a region, in boundary recovery and for the mesh's quality
// (with their tetrahedra about 1.2 KB each, well within tetgen's memory bound).
inline constexpr long maxAddedPoints = 3000000;

struct Region3D {
  std::vector<Vec3> x; // the region's vertices as given, then those of each hole
  // The vertices scaled by 2^-exponent (exactly, but for what falls below the smallest numbers)
  // so that the largest coordinate is about 1: the hole tests and tetgen work on these, so that
  // no product of coordinates overflows or underflows whatever the size of the finite input.
  std::vector<Vec3> work;
  int exponent = 0;
  // The faces (vertex numbers 1..x.size()) and their markers: the region's faces first (1..),
  // then those of each hole.
  std::vector<std::vector<int>> faces;
  std::vector<int> marker;
  // The first face of each closed surface: the region's (0), then each hole's; then the end.
  std::vector<std::size_t> surfaces;
  std::vector<Vec3> holePoints; // a point inside each interior hole, at the scale of work
  double requested = 1;         // the requested tetrahedra, 1..maxTetrahedra
  // The face triangles the hole tests tried (a ray or an edge against a triangle): about linear
  // in the faces.
  long long examined = 0;
};

// Reads and checks the input. 0 when it can be meshed; otherwise a message in why and the
// output's error number: 2 for an input not in the layout (nothing to write), 1 for too many
// tetrahedra requested, 202 for two vertices that coincide or a hole that encloses no volume,
// 203 for a hole that does not lie inside the region (outside it or across its boundary), 205
// for holes that are too much work to place, 252 for thin parts whose mesh needs more than
// maxAddedPoints. The work is about linear in the faces (and the holes times the region's
// faces, and the pairs of a hole's and the region's faces near each other, bounded).
int readRegion3D(std::istream& in, Region3D& region, std::string& why);

// About the points a mesh of good quality needs along the region's edges (at least as many):
// an edge whose ends both lie within d of another edge it does not touch is cut into pieces of
// about 2d. Pairs of edges too far apart to matter beside limit are skipped, and the search
// stops at 1e7 pairs (the count found so far, fewer, is returned).
double thinPartPoints(const Region3D& region, double limit);

// Six times the volume the region's faces enclose less the holes', at the scale of work, by the
// divergence theorem over the faces (each a fan over its first vertex), the faces of each
// surface oriented alike through the edges they share; bound receives a bound of its rounding.
// NaN when the faces of a surface do not pair up at their edges to a closed surface.
double regionVolume6(const Region3D& region, double& bound);

// The region in tetgen's ".poly" layout at the scale of work (full precision).
std::string tetgenPoly(const Region3D& region);

} // namespace qvmesh
