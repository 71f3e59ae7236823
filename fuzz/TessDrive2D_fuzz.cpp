// Fuzz target of the TessDrive2D stand-in's input file (the 2-D GeomPack mesher), read and meshed
// in process (boundaries of up to 1000 vertices, at most 1000 triangles; longer boundaries are
// the triangulator tests' part): any input is refused by the reader, or meshed, or ends in one
// error number with a message. A mesh keeps the input points, has only finite points,
// counter-clockwise triangles that cover the region and conforming neighbours, and its output
// text holds the counts of what was made. The same bytes also make a region with holes whose
// vertices share horizontal and vertical lines (AlignedRings.h): it is valid, so it meshes, to
// the count of triangles and, as the Triangle route meshes, to an area limit with and without a
// smallest angle, each mesh checked as above.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "AlignedRings.h"
#include "FuzzSupport.h"
#include "MeshChecks.h"
#include "PolyFile.h"
#include "Region2D.h"

namespace {

// The checks of a mesh of region made to a count of triangles, with its output text.
void checkCountMesh(const qvmesh::Region& region, const qvmesh::Triangulation& t) {
  if (t.points.size() < region.points.size() || t.neighbours.size() != t.triangles.size())
    std::abort();
  for (std::size_t k = 0; k < t.points.size(); ++k) {
    const qvmesh::Point& p = t.points[k];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) ||
        (k < region.points.size() && (p.x != region.points[k].x || p.y != region.points[k].y)))
      std::abort();
  }
  const int triangles = static_cast<int>(t.triangles.size());
  for (int k = 0; k < triangles; ++k)
    for (int j = 0; j < 3; ++j) {
      const int v = t.triangles[k][j], n = t.neighbours[k][j];
      if (v < 0 || v >= static_cast<int>(t.points.size()) || n < -1 || n >= triangles)
        std::abort();
      // The neighbour across an edge names this triangle back.
      if (n >= 0 && std::count(t.neighbours[n].begin(), t.neighbours[n].end(), k) != 1)
        std::abort();
    }
  qvfuzz::checkTriangles(region, t);
  std::istringstream text(qvmesh::geomPackMesh2D(t));
  std::string line;
  std::getline(text, line);
  if (line != " Number of nodes = " + std::to_string(t.points.size()))
    std::abort();
}

// A region with aligned vertices: meshed to the count (from the bytes, up to 1000), and to the
// area limit of a fiftieth of its area without and with a smallest angle (15 to 34 degrees).
void meshAlignedRing(const std::uint8_t* data, std::size_t size) {
  qvfuzz::ByteReader bytes(data, size);
  qvmesh::Region region;
  if (!qvfuzz::alignedRing(bytes, region))
    return;
  const int requested = 1 + bytes.next() * 4;
  const double minAngle = 15 + bytes.next() % 20;
  qvmesh::Triangulation t;
  std::string why;
  if (qvmesh::triangulate(region, requested, t, why) != 0)
    std::abort();
  checkCountMesh(region, t);
  const double limit = qvmesh::regionArea(region) / 50;
  for (const double angle : {0.0, minAngle}) {
    if (qvmesh::meshWithAreaLimit(region, limit, 1, t, why, angle) != 0)
      std::abort();
    qvfuzz::checkTriangles(region, t, limit);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meshAlignedRing(data, size);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  qvmesh::Region region;
  int requested = 0;
  std::string why;
  if (!qvmesh::readRegion2D(in, region, requested, why)) {
    if (why.empty())
      std::abort();
    return 0;
  }
  std::size_t positions = 0;
  for (const auto& loop : region.loops)
    positions += loop.size();
  if (region.points.size() > 1000 || positions > 1000)
    return 0;
  qvmesh::Triangulation t;
  const int code = qvmesh::triangulate(region, std::min(requested, 1000), t, why);
  if (code != 0) {
    if (why.empty() || code < 1 || (code > 99 && code < 200))
      std::abort();
    return 0;
  }
  checkCountMesh(region, t);
  return 0;
}
