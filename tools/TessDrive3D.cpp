// TessDrive3D stand-in: meshes the three-dimensional region of a GeomPack input file with
// tetrahedra through tetgen (run without a shell in a private temporary folder) and writes the
// output the GeomPack preprocessor reads.
// Usage: TessDrive3D <input file> <output file>
// Input (white space separated): the region name line; "tolin aspc2d atol2d angacc rdacc angedg
// kappa dmin Nmin ntetd crit shrf"; "nvc nface nfhol npolh nihol -3 0"; nvc vertices (x y z);
// facep (nface + max(nfhol, 0) + 1 face pointers into fvl), facetype; fvl (the vertices of
// face k are fvl[facep[k]] .. fvl[facep[k+1]-1]); hfl (npolh + 1 pointers into pfl), pfl; then
// per interior hole: "hnv hnf hpar3 hpar4", hnv vertices, hfacep, hfacetype, hfvl (vertex
// numbers 1..hnv of the hole), hfaceval. A hole is a closed polyhedral cavity left unmeshed.
// Faces are numbered as the geometry's indicator entries: the region's faces first, then the
// faces of each hole in turn.
// Output: " Number of nodes = N  Number of tetrahedra = M", N lines "x y z", M lines
// "v1 v2 v3 v4" (right-handed: (v2-v1, v3-v1, v4-v1) has a positive determinant),
// " Number of boundary faces = F", F lines "f n1 n2 n3" (f the number of the input face the
// triangle lies on), then a neighbour table: M lines "t1 t2 t3 t4", t_j the tetrahedron across
// the face opposite v_j, 0 on the boundary. The requested count ntetd sets tetgen's volume
// bound (the domain's volume / ntetd). When tetgen cannot mesh the region the output is the
// single line " IERR = k" (k: tetgen's exit status, 250 when it ended abnormally, e.g. on faces
// that intersect; 202 when a hole has no inside) and the exit status is still 0. Exit status 2: the
// files cannot be read or written or the input is not in this layout; 3: tetgen cannot be started.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadValues.h"
#include "bt/OpSysUtil.h"
#include "bt/String.h"

namespace {

using qvmesh::readValues;

using Vec3 = std::array<double, 3>;

int refuse(const std::string& why, int status = 2) {
  std::fprintf(stderr, "TessDrive3D: %s\n", why.c_str());
  return status;
}

// Polygonal faces over a vertex list: vertex numbers 1..nv, one marker per face.
struct Faces {
  std::vector<std::vector<int>> vertices;
  std::vector<int> marker;
};

// The faces of facep/fvl with vertex numbers 1..nv shifted by offset; false when a pointer or
// vertex number is out of range or a face has fewer than three vertices.
bool addFaces(const std::vector<int>& facep, const std::vector<int>& fvl, int nv, int offset,
              int firstMarker, Faces& f) {
  for (size_t k = 0; k + 1 < facep.size(); ++k) {
    const long long a = facep[k], b = facep[k + 1];
    if (a < 1 || b - a < 3 || b - 1 > static_cast<long long>(fvl.size()))
      return false;
    std::vector<int> face;
    for (long long p = a; p < b; ++p) {
      const int v = fvl[static_cast<size_t>(p - 1)];
      if (v < 1 || v > nv)
        return false;
      face.push_back(v + offset);
    }
    f.vertices.push_back(face);
    f.marker.push_back(firstMarker + static_cast<int>(k));
  }
  return true;
}

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Whether the ray from p along d crosses triangle abc (Moller-Trumbore).
bool rayHits(const Vec3& p, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 e1 = sub(b, a), e2 = sub(c, a), h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-300)
    return false;
  const Vec3 s = sub(p, a), q = cross(s, e1);
  const double u = dot(s, h) / det, v = dot(d, q) / det, t = dot(e2, q) / det;
  return u >= 0 && v >= 0 && u + v <= 1 && t > 0;
}

// A point inside the closed surface of the faces (fans over the points x), found just off the
// middle of one of its triangles by the parity of a ray's crossings; false when none is.
bool insidePoint(const Faces& f, const std::vector<Vec3>& x, Vec3& inside) {
  Vec3 lo = x[static_cast<size_t>(f.vertices[0][0] - 1)], hi = lo;
  for (const auto& face : f.vertices)
    for (int v : face)
      for (int d = 0; d < 3; ++d) {
        lo[d] = std::min(lo[d], x[static_cast<size_t>(v - 1)][d]);
        hi[d] = std::max(hi[d], x[static_cast<size_t>(v - 1)][d]);
      }
  const double size = std::sqrt(dot(sub(hi, lo), sub(hi, lo)));
  const Vec3 ray = {0.5773502691896258, 0.6411982806401721, 0.5058906131284283};
  auto at = [&](int v) { return x[static_cast<size_t>(v - 1)]; };
  for (const auto& face : f.vertices) {
    const Vec3 a = at(face[0]), b = at(face[1]), c = at(face[2]);
    Vec3 n = cross(sub(b, a), sub(c, a));
    const double len = std::sqrt(dot(n, n));
    if (len <= 1e-12 * size * size)
      continue;
    for (int sign : {1, -1}) {
      Vec3 p;
      for (int d = 0; d < 3; ++d)
        p[d] = (a[d] + b[d] + c[d]) / 3 + sign * 1e-4 * size * n[d] / len;
      int hits = 0;
      for (const auto& g : f.vertices)
        for (size_t k = 1; k + 1 < g.size(); ++k)
          hits += rayHits(p, ray, at(g[0]), at(g[k]), at(g[k + 1]));
      if (hits % 2 == 1) {
        inside = p;
        return true;
      }
    }
  }
  return false;
}

// The whitespace-separated numbers of a tetgen output file, '#' comments left out.
std::vector<double> numbersOf(const std::string& file) {
  std::ifstream in(file);
  std::vector<double> v;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    for (double x; words >> x;)
      v.push_back(x);
  }
  return v;
}

// One table of a tetgen output file: rows of the given width (index first); false when the
// header or the rows are missing.
bool table(const std::string& file, int width, std::vector<std::vector<double>>& rows) {
  const std::vector<double> v = numbersOf(file);
  if (v.size() < 2 || v[0] < 0)
    return false;
  const size_t n = static_cast<size_t>(v[0]);
  size_t header = 2, cols = 0;
  if (file.ends_with(".node")) { // count, dimension, attributes, markers
    header = 4;
    cols = v.size() >= 4 ? 4 + static_cast<size_t>(v[2]) + static_cast<size_t>(v[3]) : 0;
  } else if (file.ends_with(".ele")) { // count, nodes per tetrahedron, attributes
    header = 3;
    cols = v.size() >= 3 ? 1 + static_cast<size_t>(v[1]) + static_cast<size_t>(v[2]) : 0;
  } else { // .face: count, markers; .neigh: count, 4
    cols = file.ends_with(".face") ? 4 + static_cast<size_t>(v[1]) : 5;
  }
  if (cols < static_cast<size_t>(width) || v.size() < header + n * cols)
    return false;
  rows.clear();
  for (size_t r = 0; r < n; ++r)
    rows.emplace_back(v.begin() + static_cast<long>(header + r * cols),
                      v.begin() + static_cast<long>(header + r * cols + width));
  return true;
}

// Whether an executable of this name lies in a folder of PATH.
bool onPath(const char* program) {
  std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0)
      return true;
  return false;
}

// Runs tetgen on the .poly file of dir with the switches; its exit status (-1: not started).
int tetgen(const std::string& dir, const std::string& switches) {
  return OpSysUtil::runTool({String("tetgen"), String(switches.c_str()), String("region.poly")},
                            String(""), false, true, String(dir.c_str()));
}

// The output file written under a temporary name and renamed when complete.
int writeOutput(const std::string& name, const std::string& text) {
  const std::string part = name + ".part";
  {
    std::ofstream out(part);
    if (!(out << text) || !out.flush())
      return refuse("cannot write the output file");
  }
  if (std::rename(part.c_str(), name.c_str()) != 0)
    return refuse("cannot write the output file");
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return refuse("usage: TessDrive3D <input file> <output file>");
  std::ifstream in(argv[1]);
  if (!in)
    return refuse("cannot read the input file");
  std::string region;
  std::getline(in, region);
  std::vector<double> prm;
  int nvc = 0, nface = 0, nfhol = 0, npolh = 0, nihol = 0, m3 = 0, zero = 0;
  if (!readValues(in, 12, prm) || !(in >> nvc >> nface >> nfhol >> npolh >> nihol >> m3 >> zero) ||
      nvc < 4 || nface < 4 || npolh < 0 || nihol < 0)
    return refuse("the input file does not hold the parameters and counts of a 3D region");
  const long long ntetd = static_cast<long long>(prm[9]);
  const long long faces = nface + static_cast<long long>(std::max(nfhol, 0));
  std::vector<double> xyz;
  std::vector<int> facep, facetype, fvl, hfl, pfl;
  if (!readValues(in, 3LL * nvc, xyz) || !readValues(in, faces + 1, facep) ||
      !readValues(in, faces, facetype) || !readValues(in, facep.back() - 1LL, fvl) ||
      !readValues(in, npolh + 1LL, hfl) || !readValues(in, hfl.back() - 1LL, pfl))
    return refuse("the input file ends in the vertices or faces of the region");
  std::vector<Vec3> x;
  for (size_t k = 0; k < xyz.size(); k += 3)
    x.push_back({xyz[k], xyz[k + 1], xyz[k + 2]});
  Faces all;
  if (!addFaces(facep, fvl, nvc, 0, 1, all))
    return refuse("a face of the region has fewer than 3 vertices or names no vertex");
  std::vector<Vec3> holePoints;
  for (int h = 0; h < nihol; ++h) {
    int hnv = 0, hnf = 0, hpar3 = 0, hpar4 = 0;
    std::vector<double> hxyz;
    std::vector<int> hfacep, hfacetype, hfvl, hfaceval;
    if (!(in >> hnv >> hnf >> hpar3 >> hpar4) || hnv < 4 || hnf < 4 ||
        !readValues(in, 3LL * hnv, hxyz) || !readValues(in, hnf + 1LL, hfacep) ||
        !readValues(in, hnf, hfacetype) || !readValues(in, hfacep.back() - 1LL, hfvl) ||
        !readValues(in, hnf, hfaceval))
      return refuse("the input file ends in an interior hole or its counts are impossible");
    Faces hole;
    const int offset = static_cast<int>(x.size());
    if (!addFaces(hfacep, hfvl, hnv, offset, static_cast<int>(all.marker.size()) + 1, hole))
      return refuse("a face of an interior hole has fewer than 3 vertices or names no vertex");
    for (size_t k = 0; k < hxyz.size(); k += 3)
      x.push_back({hxyz[k], hxyz[k + 1], hxyz[k + 2]});
    Vec3 p{};
    if (!insidePoint(hole, x, p)) {
      std::fprintf(stderr, "TessDrive3D: interior hole %d encloses no volume\n", h + 1);
      return writeOutput(argv[2], " IERR = 202\n");
    }
    holePoints.push_back(p);
    all.vertices.insert(all.vertices.end(), hole.vertices.begin(), hole.vertices.end());
    all.marker.insert(all.marker.end(), hole.marker.begin(), hole.marker.end());
  }

  // The piecewise linear complex in tetgen's .poly layout, in a private folder.
  const char* tmp = std::getenv("TMPDIR");
  std::string folderName = std::string(tmp && *tmp ? tmp : "/tmp") + "/TessDrive3D.XXXXXX";
  if (!mkdtemp(folderName.data()))
    return refuse("cannot make a temporary folder");
  const std::string dir = folderName;
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{dir};
  {
    std::ofstream poly(dir + "/region.poly");
    poly.precision(17);
    poly << x.size() << " 3 0 0\n";
    for (size_t v = 0; v < x.size(); ++v)
      poly << v + 1 << " " << x[v][0] << " " << x[v][1] << " " << x[v][2] << "\n";
    poly << all.vertices.size() << " 1\n";
    for (size_t f = 0; f < all.vertices.size(); ++f) {
      poly << "1 0 " << all.marker[f] << "\n" << all.vertices[f].size();
      for (int v : all.vertices[f])
        poly << " " << v;
      poly << "\n";
    }
    poly << holePoints.size() << "\n";
    for (size_t h = 0; h < holePoints.size(); ++h)
      poly << h + 1 << " " << holePoints[h][0] << " " << holePoints[h][1] << " " << holePoints[h][2]
           << "\n";
    poly << "0\n";
    if (!poly.flush())
      return refuse("cannot write tetgen's input");
  }
  // A first mesh without quality bounds gives the domain's volume, from which the second run's
  // volume bound makes about ntetd tetrahedra.
  std::vector<std::vector<double>> node, ele, face, neigh;
  auto volume = [&](const std::vector<double>& t) {
    Vec3 p[4];
    for (int k = 0; k < 4; ++k)
      p[k] = x[static_cast<size_t>(t[static_cast<size_t>(k + 1)]) - 1];
    return dot(sub(p[1], p[0]), cross(sub(p[2], p[0]), sub(p[3], p[0]))) / 6;
  };
  std::string switches = "-pnQ";
  for (int run = 1; run <= 2; ++run) {
    const int status = tetgen(dir, switches);
    if (status < 0 && !onPath("tetgen"))
      return refuse("tetgen cannot be started", 3);
    if (status != 0)
      return writeOutput(argv[2], " IERR = " + std::to_string(status < 0 ? 250 : status) + "\n");
    if (!table(dir + "/region.1.node", 4, node) || !table(dir + "/region.1.ele", 5, ele) ||
        !table(dir + "/region.1.face", 5, face) || !table(dir + "/region.1.neigh", 5, neigh))
      return refuse("tetgen left no complete mesh");
    x.clear();
    for (const auto& r : node)
      x.push_back({r[1], r[2], r[3]});
    if (run == 2)
      break;
    double v = 0;
    for (const auto& t : ele)
      v += std::fabs(volume(t));
    char bound[64];
    std::snprintf(bound, sizeof bound, "-pq1.5a%.6gnQ",
                  v / static_cast<double>(std::max(ntetd, 1LL)));
    switches = bound;
  }

  std::ostringstream out;
  out.precision(17);
  out << " Number of nodes = " << node.size() << "  Number of tetrahedra = " << ele.size() << "\n";
  for (const Vec3& p : x)
    out << " " << p[0] << " " << p[1] << " " << p[2] << "\n";
  // tetgen's tetrahedra are left-handed in this sense: the first two nodes (and the neighbours
  // across from them) change places.
  for (size_t e = 0; e < ele.size(); ++e)
    if (volume(ele[e]) < 0) {
      std::swap(ele[e][1], ele[e][2]);
      std::swap(neigh[e][1], neigh[e][2]);
    }
  for (const auto& t : ele)
    out << " " << t[1] << " " << t[2] << " " << t[3] << " " << t[4] << "\n";
  out << " Number of boundary faces = " << face.size() << "\n";
  for (const auto& f : face)
    out << " " << f[4] << " " << f[1] << " " << f[2] << " " << f[3] << "\n";
  out << " Neighbours of the tetrahedra (across from each node; 0: boundary)\n";
  for (const auto& n : neigh)
    out << " " << std::max(n[1], 0.0) << " " << std::max(n[2], 0.0) << " " << std::max(n[3], 0.0)
        << " " << std::max(n[4], 0.0) << "\n";
  return writeOutput(argv[2], out.str());
}
