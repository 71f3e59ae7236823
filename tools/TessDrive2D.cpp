// TessDrive2D stand-in: meshes the region of a GeomPack input file with the library's small
// triangulator (tools/mesh) and writes the output the GeomPack preprocessor reads.
// Usage: TessDrive2D <input file> <output file>
// Input: the region name; "tolin angspc angtol kappa dmin Nmin nTriD"; "casetype nvc ncur 2";
// nvbc (vertices per curve); case 2: ind_cur; the vertex coordinates (case 1: curve by curve,
// case 2: the nvc distinct vertices); case 2: ivrt (the vertex of every curve position). Curve 1
// is the outer boundary, the others are holes.
// Output: " Number of nodes = N", N lines "x y" (the input vertices first, as nodes 1..nvc),
// " Number of triangles = M", M lines "v1 v2 v3 n1 n2 n3" (counter-clockwise vertices; n_j the
// triangle across the edge from v_j to v_j+1, 0 on the boundary). When the region cannot be
// meshed the output is the single line " IERR = k" (k < 100: too many triangles requested,
// k >= 200: the boundary curves) and the exit status is still 0. Exit status 2: the files
// cannot be read or written, or the input is not in this layout.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadValues.h"
#include "Triangulate.h"

namespace {

using qvmesh::readValues;

int refuse(const char* why) {
  std::fprintf(stderr, "TessDrive2D: %s\n", why);
  return 2;
}

// The 0-based vertex of an ivrt entry (its sign marks the curve's direction); -1 (refused by
// the triangulator) for an entry of no vertex.
int vertexOf(int entry) {
  return entry == 0 || entry == INT_MIN ? -1 : std::abs(entry) - 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return refuse("usage: TessDrive2D <input file> <output file>");
  std::ifstream in(argv[1]);
  if (!in)
    return refuse("cannot read the input file");
  std::string region;
  std::getline(in, region);
  double tolin = 0, angspc = 0, angtol = 0, kappa = 0, dmin = 0;
  int nmin = 0, ntri = 0, casetype = 0, nvc = 0, ncur = 0, two = 0;
  if (!(in >> tolin >> angspc >> angtol >> kappa >> dmin >> nmin >> ntri >> casetype >> nvc >>
        ncur >> two) ||
      (casetype != 1 && casetype != 2) || nvc < 1 || ncur < 1)
    return refuse("the input file does not hold the parameters and counts of a 2D region");
  std::vector<int> nvbc, indCur, ivrt;
  if (!readValues(in, ncur, nvbc))
    return refuse("the input file ends in the curve lengths");
  long long positions = 0;
  for (int n : nvbc) {
    if (n < 0)
      return refuse("a curve has a negative number of vertices");
    positions += n;
  }
  if (casetype == 2 && !readValues(in, ncur, indCur))
    return refuse("the input file ends in ind_cur");
  std::vector<double> xy;
  if (!readValues(in, 2LL * (casetype == 1 ? positions : nvc), xy))
    return refuse("the input file ends in the coordinates");
  if (casetype == 2 && !readValues(in, positions, ivrt))
    return refuse("the input file ends in ivrt");

  qvmesh::Region r;
  for (size_t k = 0; k + 1 < xy.size(); k += 2)
    r.points.push_back({xy[k], xy[k + 1]});
  long long p = 0;
  for (int n : nvbc) {
    std::vector<int> loop;
    for (int k = 0; k < n; ++k, ++p)
      loop.push_back(casetype == 1 ? static_cast<int>(p) : vertexOf(ivrt[static_cast<size_t>(p)]));
    r.loops.push_back(loop);
  }
  qvmesh::Triangulation t;
  std::string message;
  const int ierr = qvmesh::triangulate(r, ntri, t, message);
  // The output appears under its name only when complete.
  const std::string file = argv[2], partial = file + ".part";
  std::ofstream out(partial);
  if (!out)
    return refuse("cannot write the output file");
  if (ierr != 0) {
    std::fprintf(stderr, "TessDrive2D: %s\n", message.c_str());
    out << " IERR = " << ierr << "\n";
  } else {
    char line[128];
    out << " Number of nodes = " << t.points.size() << "\n";
    for (const qvmesh::Point& q : t.points) {
      std::snprintf(line, sizeof line, " %.17g %.17g\n", q.x, q.y);
      out << line;
    }
    out << " Number of triangles = " << t.triangles.size() << "\n";
    for (size_t k = 0; k < t.triangles.size(); ++k) {
      std::snprintf(line, sizeof line, " %d %d %d  %d %d %d\n", t.triangles[k][0] + 1,
                    t.triangles[k][1] + 1, t.triangles[k][2] + 1, t.neighbours[k][0] + 1,
                    t.neighbours[k][1] + 1, t.neighbours[k][2] + 1);
      out << line;
    }
  }
  out.close();
  if (!out || std::rename(partial.c_str(), file.c_str()) != 0) {
    std::remove(partial.c_str());
    return refuse("cannot write the output file");
  }
  return 0;
}
