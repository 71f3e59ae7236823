// trimport stand-in: turns the ".node" and ".ele" files of a triangle run into a grid file of
// the library: <name>.node and <name>.ele in, <name>.grid out. The point markers become the
// nodes' boundary indicators (0: none, 1..19: that indicator, 2 followed by one 0/1 digit per
// indicator: the indicators whose digit is 1), named b1, b2, ...
// Usage: trimport <name>. Exit status 1 when the files cannot be read or are not in that layout
// (no grid file is written), 2 on a wrong command line.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PolyFile.h"

namespace {

int trimportRefuse(int status, const std::string& why) {
  std::fprintf(stderr, "trimport: %s\n", why.c_str());
  return status;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return trimportRefuse(2, "usage: trimport <name>");
  const std::string name = argv[1];
  std::ifstream node(name + ".node"), ele(name + ".ele");
  if (!node || !ele)
    return trimportRefuse(1, "cannot read " + name + ".node and " + name + ".ele");
  std::vector<qvmesh::Point> points;
  std::vector<long> markers;
  std::vector<std::array<int, 3>> triangles;
  std::string why;
  if (!qvmesh::readNodeEle(node, ele, points, markers, triangles, why))
    return trimportRefuse(1, name + ".node/.ele: " + why);
  std::ofstream grid(name + ".grid");
  if (!grid)
    return trimportRefuse(1, "cannot write " + name + ".grid");
  qvmesh::writeGridFile(grid, points, triangles, markers);
  return grid ? 0 : 1;
}
