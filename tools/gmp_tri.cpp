// gmp_tri.exe stand-in (the program is built under that name): makes a triangle grid of the
// library with the small triangulator of tools/mesh.
// Usage: gmp_tri.exe -i <base> -q <quality> -s <scale> -g <1|0>
// -g 1: meshes the region of <base>.poly (points and segments with boundary markers, holes,
//   optional regions with an area limit, as the triangle stand-in reads them); the triangles
//   are about as large as an equilateral triangle on the mean boundary segment times <scale>.
// -g 0: refines the mesh of <base>.mesh (a point list "N 2 0 1" with "i x y marker" lines,
//   then a triangle list "M 3 0" with "i v1 v2 v3" lines) by splitting every triangle into four;
//   a new point on a boundary edge carries the indicators both its ends carry.
// Either way the result is written as the grid file <base>.grid (markers as in trimport).
// <quality> is accepted (1 to 10) and not used. Exit status 1 when the input cannot be read or
// meshed (no grid file is written), 2 on a wrong command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PolyFile.h"
#include "bt/WholeFile.h"

namespace {

int gmpRefuse(int status, const std::string& why) {
  std::fprintf(stderr, "gmp_tri.exe: %s\n", why.c_str());
  return status;
}

// The code of the indicators both markers switch on (0: none in common).
long gmpCommonCode(long a, long b) {
  const std::vector<int> x = qvmesh::markerIndicators(a), y = qvmesh::markerIndicators(b);
  int width = 0;
  std::vector<int> both;
  for (int i : x)
    for (int j : y)
      if (i == j)
        both.push_back(i);
  if (both.empty())
    return 0;
  for (long m : {a, b})
    width = std::max(width, m >= 20 ? static_cast<int>(std::to_string(m).size()) - 1 : 0);
  for (int i : both)
    width = std::max(width, i);
  if (width > 17)
    return 0; // more indicators than a code can carry
  std::string code(static_cast<size_t>(width) + 1, '0');
  code[0] = '2';
  for (int i : both)
    code[static_cast<size_t>(i)] = '1';
  return std::stol(code);
}

// Every triangle into four; edge midpoints shared between the two triangles of an edge.
void gmpRefine(std::vector<qvmesh::Point>& points, std::vector<long>& markers,
               std::vector<std::array<int, 3>>& triangles) {
  std::map<std::pair<int, int>, int> uses, mid;
  for (const auto& t : triangles)
    for (int j = 0; j < 3; ++j)
      ++uses[{std::min(t[j], t[(j + 1) % 3]), std::max(t[j], t[(j + 1) % 3])}];
  auto midpoint = [&](int a, int b) {
    const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
    auto it = mid.find(key);
    if (it != mid.end())
      return it->second;
    const qvmesh::Point& p = points[static_cast<size_t>(a)];
    const qvmesh::Point& q = points[static_cast<size_t>(b)];
    points.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2});
    markers.push_back(uses[key] == 1 ? gmpCommonCode(markers[static_cast<size_t>(a)],
                                                     markers[static_cast<size_t>(b)])
                                     : 0);
    const int k = static_cast<int>(points.size()) - 1;
    mid[key] = k;
    return k;
  };
  std::vector<std::array<int, 3>> fine;
  for (const auto& t : triangles) {
    const int a = midpoint(t[0], t[1]), b = midpoint(t[1], t[2]), c = midpoint(t[2], t[0]);
    fine.push_back({t[0], a, c});
    fine.push_back({a, t[1], b});
    fine.push_back({c, b, t[2]});
    fine.push_back({a, b, c});
  }
  triangles = fine;
}

} // namespace

int main(int argc, char** argv) {
  std::string base;
  long quality = 2, generate = 1;
  double scale = 1;
  bool haveBase = false;
  for (int k = 1; k < argc; ++k) {
    const std::string opt = argv[k];
    if (k + 1 >= argc || opt.size() != 2 || opt[0] != '-')
      return gmpRefuse(2, "usage: gmp_tri.exe -i <base> -q <quality> -s <scale> -g <1|0>");
    const char* value = argv[++k];
    char* end = nullptr;
    if (opt == "-i") {
      base = value;
      haveBase = !base.empty();
    } else if (opt == "-q") {
      quality = std::strtol(value, &end, 10);
      if (*end != '\0' || quality < 1 || quality > 10)
        return gmpRefuse(2, "the quality after -q is not a whole number from 1 to 10");
    } else if (opt == "-s") {
      scale = std::strtod(value, &end);
      if (*end != '\0' || !(scale > 0) || !std::isfinite(scale))
        return gmpRefuse(2, "the scale after -s is not a positive number");
    } else if (opt == "-g") {
      generate = std::strtol(value, &end, 10);
      if (*end != '\0' || (generate != 0 && generate != 1))
        return gmpRefuse(2, "the value after -g is not 1 or 0");
    } else {
      return gmpRefuse(2, "unknown option " + opt);
    }
  }
  if (!haveBase)
    return gmpRefuse(2, "no base name after -i");
  std::vector<qvmesh::Point> points;
  std::vector<long> markers;
  std::vector<std::array<int, 3>> triangles;
  std::string why;
  if (generate == 1) {
    std::ifstream in(base + ".poly");
    if (!in)
      return gmpRefuse(1, "cannot read " + base + ".poly");
    qvmesh::PolyRegion poly;
    qvmesh::Region region;
    if (!qvmesh::readPoly(in, poly, why) || !qvmesh::polyLoops(poly, region, why))
      return gmpRefuse(1, base + ".poly: " + why);
    double length = 0;
    for (const auto& s : poly.segments) {
      const qvmesh::Point& a = poly.points[static_cast<size_t>(s[0])];
      const qvmesh::Point& b = poly.points[static_cast<size_t>(s[1])];
      length += std::hypot(b.x - a.x, b.y - a.y);
    }
    const double h = scale * length / static_cast<double>(poly.segments.size());
    double limit = std::sqrt(3.0) / 4 * h * h;
    if (poly.maxArea > 0)
      limit = std::min(limit, poly.maxArea);
    qvmesh::Triangulation mesh;
    if (qvmesh::meshWithAreaLimit(region, limit, 1, mesh, why) != 0)
      return gmpRefuse(1, base + ".poly: " + why);
    markers = qvmesh::meshMarkers(poly, mesh);
    points = mesh.points;
    triangles = mesh.triangles;
  } else {
    std::ifstream in(base + ".mesh");
    if (!in)
      return gmpRefuse(1, "cannot read " + base + ".mesh");
    if (!qvmesh::readNodeEle(in, in, points, markers, triangles, why))
      return gmpRefuse(1, base + ".mesh: " + why);
    for (auto& t : triangles)
      if (qvmesh::orient(points[static_cast<size_t>(t[0])], points[static_cast<size_t>(t[1])],
                         points[static_cast<size_t>(t[2])]) < 0)
        std::swap(t[0], t[1]);
    gmpRefine(points, markers, triangles);
  }
  // The grid file appears under its name only when complete.
  std::ostringstream grid;
  qvmesh::writeGridFile(grid, points, triangles, markers);
  wholefile::interruptCleanup::catchInterrupts();
  if (!wholefile::writeWholeFile(base + ".grid", grid.str(), why))
    return gmpRefuse(1, why);
  std::printf("gmp_tri.exe: %zu points, %zu triangles written to %s.grid\n", points.size(),
              triangles.size(), base.c_str());
  return 0;
}
