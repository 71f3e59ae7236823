/*
 * Turns a counted text layout of boundary curves into the points and index loops of a Region, and
 * prints a Triangulation or an error number as text. The reader takes the lists strictly in file
 * order, since earlier counts give the lengths of later ones. Indices are 1-based in the text and
 * 0-based in memory, so both directions shift by one.
 */
#include "Region2D.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <vector>

#include "ReadValues.h"

namespace qvmesh {

namespace {

// The 0-based vertex of an ivrt entry (its sign marks the curve's direction); -1 (refused by
// the triangulator) for an entry of no vertex.
int vertexOf(int entry) {
  // INT_MIN is caught first because std::abs cannot represent its magnitude; an entry of -5 gives
  // 4.
  return entry == 0 || entry == INT_MIN ? -1 : std::abs(entry) - 1;
}

} // namespace

bool readRegion2D(std::istream& in, Region& r, int& ntri, std::string& why) {
  r = Region{};
  std::string name;
  std::getline(in, name);
  double tolin = 0, angspc = 0, angtol = 0, kappa = 0, dmin = 0;
  int nmin = 0, casetype = 0, nvc = 0, ncur = 0, two = 0;
  ntri = 0;
  if (!(in >> tolin >> angspc >> angtol >> kappa >> dmin >> nmin >> ntri >> casetype >> nvc >>
        ncur >> two) ||
      (casetype != 1 && casetype != 2) || nvc < 1 || ncur < 1) {
    why = "the input file does not hold the parameters and counts of a 2D region";
    return false;
  }
  std::vector<int> nvbc, indCur, ivrt;
  if (!readValues(in, ncur, nvbc)) {
    why = "the input file ends in the curve lengths";
    return false;
  }
  // Summed in long long, as many int lengths together can exceed int.
  long long positions = 0;
  for (int n : nvbc) {
    if (n < 0) {
      why = "a curve has a negative number of vertices";
      return false;
    }
    positions += n;
  }
  // Not used afterwards, but it must be read to reach the coordinates.
  if (casetype == 2 && !readValues(in, ncur, indCur)) {
    why = "the input file ends in ind_cur";
    return false;
  }
  std::vector<double> xy;
  // Case 1 holds one x y pair per curve position, case 2 a list of nvc vertices that ivrt picks
  // from.
  if (!readValues(in, 2LL * (casetype == 1 ? positions : nvc), xy)) {
    why = "the input file ends in the coordinates";
    return false;
  }
  if (casetype == 2 && !readValues(in, positions, ivrt)) {
    why = "the input file ends in ivrt";
    return false;
  }
  // Filled only after every list was read, so a failed read leaves r as reset above.
  for (size_t k = 0; k + 1 < xy.size(); k += 2)
    r.points.push_back({xy[k], xy[k + 1]});
  long long p = 0;
  for (int n : nvbc) {
    std::vector<int> loop;
    // p runs on across the curves: in case 1, lengths 4 and 3 give loops 0..3 and 4..6.
    for (int k = 0; k < n; ++k, ++p)
      loop.push_back(casetype == 1 ? static_cast<int>(p) : vertexOf(ivrt[static_cast<size_t>(p)]));
    r.loops.push_back(loop);
  }
  return true;
}

std::string geomPackMesh2D(const Triangulation& t) {
  std::string out = " Number of nodes = " + std::to_string(t.points.size()) + "\n";
  char line[128];
  for (const Point& q : t.points) {
    // 17 significant digits let a double be read back exactly.
    std::snprintf(line, sizeof line, " %.17g %.17g\n", q.x, q.y);
    out += line;
  }
  out += " Number of triangles = " + std::to_string(t.triangles.size()) + "\n";
  for (size_t k = 0; k < t.triangles.size(); ++k) {
    // With the shift, a neighbour of -1 prints as 0.
    std::snprintf(line, sizeof line, " %d %d %d  %d %d %d\n", t.triangles[k][0] + 1,
                  t.triangles[k][1] + 1, t.triangles[k][2] + 1, t.neighbours[k][0] + 1,
                  t.neighbours[k][1] + 1, t.neighbours[k][2] + 1);
    out += line;
  }
  return out;
}

std::string geomPackError(int code) {
  return " IERR = " + std::to_string(code) + "\n";
}

} // namespace qvmesh
