// Fuzz target of the TessDrive3D stand-in's input file (the 3-D GeomPack mesher), read in
// process: the reader's checks (the requested count, the faces, no two vertices at one place,
// each hole's inside point inside the region, its faces clear of the region's, the thin parts)
// end any input with a mesh to make or one error number; a region that can be meshed is
// written in tetgen's layout at the scale of its work and the text is checked against what was
// read, and the volume its faces enclose is computed (tetgen itself does not run).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Region3D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  qvmesh::Region3D region;
  std::string why;
  const int code = qvmesh::readRegion3D(in, region, why);
  if (code != 0) {
    if (why.empty() ||
        (code != 1 && code != 2 && code != 202 && code != 203 && code != 205 && code != 252))
      std::abort();
    return 0;
  }
  if (!(region.requested >= 1 && region.requested <= qvmesh::maxTetrahedra) ||
      region.faces.size() != region.marker.size() || region.work.size() != region.x.size())
    std::abort();
  // The work's coordinates are the given ones scaled to below 1 by a power of two (exactly but
  // for those that fall below the normal numbers).
  for (std::size_t v = 0; v < region.x.size(); ++v)
    for (std::size_t d = 0; d < 3; ++d) {
      const double w = region.work[v][d];
      if (!(std::fabs(w) < 1) || (std::fabs(w) >= std::numeric_limits<double>::min() &&
                                  std::ldexp(w, region.exponent) != region.x[v][d]))
        std::abort();
    }
  for (const auto& face : region.faces)
    for (int v : face)
      if (face.size() < 3 || v < 1 || v > static_cast<int>(region.x.size()))
        std::abort();
  for (const qvmesh::Vec3& p : region.holePoints)
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
      std::abort();
  // No two vertices at one place; the thin parts within what may be added; the volume the
  // faces enclose (when they close up) finite, with a finite bound of its rounding.
  std::vector<qvmesh::Vec3> places = region.x;
  std::sort(places.begin(), places.end());
  if (std::adjacent_find(places.begin(), places.end()) != places.end() ||
      !(qvmesh::thinPartPoints(region, static_cast<double>(qvmesh::maxAddedPoints)) <=
        static_cast<double>(qvmesh::maxAddedPoints)))
    std::abort();
  double bound = 0;
  const double volume = qvmesh::regionVolume6(region, bound);
  if (!std::isnan(volume) && (!std::isfinite(volume) || !(bound >= 0)))
    std::abort();
  // The text holds the vertices, the faces and the hole points in the counts read.
  std::istringstream poly(qvmesh::tetgenPoly(region));
  std::size_t nodes = 0, dim = 0, facets = 0, holes = 0;
  int attributes = -1, markers = -1, facetMarkers = -1;
  poly >> nodes >> dim >> attributes >> markers;
  if (nodes != region.x.size() || dim != 3 || attributes != 0 || markers != 0)
    std::abort();
  std::string line;
  for (std::size_t k = 0; k <= nodes; ++k)
    std::getline(poly, line);
  poly >> facets >> facetMarkers;
  if (facets != region.faces.size() || facetMarkers != 1)
    std::abort();
  for (std::size_t k = 0; k <= 2 * facets; ++k)
    std::getline(poly, line);
  poly >> holes;
  if (!poly || holes != region.holePoints.size())
    std::abort();
  return 0;
}
