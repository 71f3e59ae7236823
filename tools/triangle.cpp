// triangle stand-in: meshes the region of a ".poly" file with the library's small triangulator
// (tools/mesh) and writes the mesh as ".node" and ".ele" files with boundary markers.
// Usage: triangle -<switches> <name>
// Switches (one word): p (required: the input is <name>.poly), a<area> (a global area limit),
// a alone (the area limits of the file's regions), I (outputs <name>.node and <name>.ele instead
// of <name>.1.node and <name>.1.ele), q<angle> (quality: the mesh is refined further where a
// triangle's smallest angle is below the angle in degrees, 20 for q alone, taken as at most 34,
// and then to the area limit once more, by at most as many triangles again and 1000 in all; kept
// when it is better by its own measure over the triangles it may change (their smallest angle
// not smaller, and larger by a hundredth of the angle asked for or fewer of them below it), else
// the mesh without q is written: a bound is sought, not promised; the triangles at the region's
// own corners sharper than twice the angle keep theirs); the other letters are accepted and
// ignored.
// Output: <name>.node: "N 2 0 1", then per point "i x y marker" (the input points first, with
// their markers; a new point on an input segment has the segment's marker, others 0);
// <name>.ele: "M 3 0", then per triangle "i v1 v2 v3" (counter-clockwise). Exit status 1 when
// the input cannot be read or meshed (nothing is written), 2 on a wrong command line. Each
// file is written through a new file of a unique name beside it; both appear only when both are
// complete.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PolyFile.h"
#include "bt/WholeFile.h"

namespace {

int triangleRefuse(int status, const std::string& why) {
  std::fprintf(stderr, "triangle: %s\n", why.c_str());
  return status;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[1][0] != '-')
    return triangleRefuse(2, "usage: triangle -<switches> <name> (p: mesh <name>.poly; a<area>: "
                             "the area limit; q<angle>: refine where a triangle's smallest angle "
                             "is below angle degrees, 20 for q alone; I: outputs without .1)");
  const std::string switches = argv[1] + 1, name = argv[2];
  bool poly = false, noIteration = false, regionAreas = false;
  double area = 0, minAngle = 0;
  for (size_t k = 0; k < switches.size(); ++k) {
    const char c = switches[k];
    if (c == 'p') {
      poly = true;
    } else if (c == 'I') {
      noIteration = true;
    } else if (c == 'a' || c == 'q') {
      const size_t from = k + 1;
      size_t end = from;
      while (end < switches.size() &&
             (std::isdigit(static_cast<unsigned char>(switches[end])) || switches[end] == '.' ||
              switches[end] == 'e' || switches[end] == '-'))
        ++end;
      if (c == 'q') {
        minAngle = 20;
        if (end > from) {
          char* stop = nullptr;
          const std::string number = switches.substr(from, end - from);
          minAngle = std::strtod(number.c_str(), &stop);
          if (*stop != '\0' || !(minAngle >= 0 && minAngle <= 180))
            return triangleRefuse(2, "the angle after 'q' is not a number of degrees");
        }
      } else if (end == from) {
        regionAreas = true;
      } else {
        char* stop = nullptr;
        const std::string number = switches.substr(from, end - from);
        area = std::strtod(number.c_str(), &stop);
        if (*stop != '\0' || !(area > 0))
          return triangleRefuse(2, "the area limit after 'a' is not a positive number");
      }
      k = end - 1;
    }
  }
  if (!poly)
    return triangleRefuse(2, "only meshes of a .poly file (switch p) are made");
  std::ifstream in(name + ".poly");
  if (!in)
    return triangleRefuse(1, "cannot read " + name + ".poly");
  qvmesh::PolyRegion region;
  std::string why;
  if (!qvmesh::readPoly(in, region, why))
    return triangleRefuse(1, name + ".poly: " + why);
  qvmesh::Region loops;
  if (!qvmesh::polyLoops(region, loops, why))
    return triangleRefuse(1, name + ".poly: " + why);
  double limit = area;
  if (regionAreas && region.maxArea > 0 && (limit == 0 || region.maxArea < limit))
    limit = region.maxArea;
  qvmesh::Triangulation mesh;
  if (qvmesh::meshWithAreaLimit(loops, limit, 1, mesh, why, minAngle) != 0)
    return triangleRefuse(1, name + ".poly: " + why);
  const std::vector<long> markers = qvmesh::meshMarkers(region, mesh);
  const std::string out = noIteration ? name : name + ".1";
  // The two files appear under their names together, and only when both are complete.
  wholefile::interruptCleanup::catchInterrupts();
  const bool written = wholefile::writeWholeFiles(
      {{out + ".node",
        [&](std::FILE* f) {
          bool good = std::fprintf(f, "%zu 2 0 1\n", mesh.points.size()) > 0;
          for (size_t p = 0; good && p < mesh.points.size(); ++p)
            good = std::fprintf(f, "%zu %.17g %.17g %ld\n", p + 1, mesh.points[p].x,
                                mesh.points[p].y, markers[p]) > 0;
          return good;
        }},
       {out + ".ele",
        [&](std::FILE* f) {
          bool good = std::fprintf(f, "%zu 3 0\n", mesh.triangles.size()) > 0;
          for (size_t t = 0; good && t < mesh.triangles.size(); ++t)
            good = std::fprintf(f, "%zu %d %d %d\n", t + 1, mesh.triangles[t][0] + 1,
                                mesh.triangles[t][1] + 1, mesh.triangles[t][2] + 1) > 0;
          return good;
        }}},
      why);
  if (!written)
    return triangleRefuse(1, why);
  std::printf("triangle: %zu points, %zu triangles written to %s.node and %s.ele\n",
              mesh.points.size(), mesh.triangles.size(), out.c_str(), out.c_str());
  return 0;
}
