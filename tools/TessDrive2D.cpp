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
// k >= 200: the boundary curves, among them coordinates whose sizes differ too much, or
// features too small beside the region's size, to be meshed in double precision), the reason on
// standard error, and the exit status is still 0. Exit status 2: the files cannot be read or
// written, or the input is not in this layout. The output is written through a new file of a unique
// name beside it, which an interrupt removes.
#include <cstdio>
#include <fstream>
#include <string>

#include "Region2D.h"
#include "bt/WholeFile.h"

namespace {

int refuse(const std::string& why) {
  std::fprintf(stderr, "TessDrive2D: %s\n", why.c_str());
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return refuse("usage: TessDrive2D <input file> <output file>");
  std::ifstream in(argv[1]);
  if (!in)
    return refuse("cannot read the input file");
  qvmesh::Region r;
  int ntri = 0;
  std::string why;
  if (!qvmesh::readRegion2D(in, r, ntri, why))
    return refuse(why);
  wholefile::interruptCleanup::catchInterrupts();
  qvmesh::Triangulation t;
  const int ierr = qvmesh::triangulate(r, ntri, t, why);
  if (ierr != 0)
    std::fprintf(stderr, "TessDrive2D: %s\n", why.c_str());
  // The output appears under its name only when complete.
  std::string failed;
  if (!wholefile::writeWholeFile(
          argv[2], ierr != 0 ? qvmesh::geomPackError(ierr) : qvmesh::geomPackMesh2D(t), failed))
    return refuse(failed);
  return 0;
}
