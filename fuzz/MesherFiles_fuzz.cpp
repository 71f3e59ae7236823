// Fuzz target: the files the mesher stand-ins read and the grid file they hand back. The first
// byte chooses the boundary reader (".poly": the region is joined into curves and meshed, up to
// 20000 boundary points) or the mesh reader (".node" and ".ele", or GRUMMP's ".mesh": the points,
// then the triangles); a boundary that meshes meshes refined for a smallest angle too, and both
// meshes have counter-clockwise triangles within the area limit that cover the region; what was
// read is written as a grid file, which the library's preprocessors read back as they read a
// mesher's output, and the grid is used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "MeshChecks.h"
#include "PolyFile.h"
#include "fem/GridFE.h"
#include "prep/MesherRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool boundary = data[0] % 2 == 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run(
      [&] {
        std::istringstream in(text);
        std::vector<qvmesh::Point> points;
        std::vector<long> markers;
        std::vector<std::array<int, 3>> triangles;
        std::string why;
        if (boundary) {
          qvmesh::PolyRegion poly;
          qvmesh::Region region;
          // Long boundaries are meshed too: the triangulator's cost grows about linearly with
          // the boundary vertices.
          if (!qvmesh::readPoly(in, poly, why) || !qvmesh::polyLoops(poly, region, why) ||
              poly.points.size() > 20000)
            return;
          const double area = qvmesh::regionArea(region);
          const double limit = poly.maxArea > 0 ? poly.maxArea : area / 50;
          if (!(area > 0) || !(limit > 0) || area / limit > 2000)
            return;
          // Meshed without and with the quality switch's angle (15 to 34 degrees by the number
          // of points): what meshes without it meshes with it.
          const double minAngle = 15 + static_cast<double>(poly.points.size() % 20);
          qvmesh::Triangulation plain, mesh;
          if (qvmesh::meshWithAreaLimit(region, limit, 1, plain, why) != 0)
            return;
          qvfuzz::checkTriangles(region, plain, limit);
          if (qvmesh::meshWithAreaLimit(region, limit, 1, mesh, why, minAngle) != 0)
            std::abort();
          qvfuzz::checkTriangles(region, mesh, limit);
          markers = qvmesh::meshMarkers(poly, mesh);
          points = mesh.points;
          triangles = mesh.triangles;
        } else if (!qvmesh::readNodeEle(in, in, points, markers, triangles, why) ||
                   triangles.size() > 20000) {
          return;
        }
        std::ostringstream grid;
        qvmesh::writeGridFile(grid, points, triangles, markers);
        const std::string file = qvfuzz::privateFolder() + "/mesher.grid";
        qvfuzz::putFile(file, grid.str());
        GridFE g;
        if (mesher_run::readGridFile(String(file.c_str()), g, "fuzz"))
          qvfuzz::useGrid(g);
      },
      true);
}
