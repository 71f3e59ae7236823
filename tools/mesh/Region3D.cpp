#include "Region3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <numeric>
#include <sstream>
#include <tuple>

#include "ReadValues.h"

namespace qvmesh {

namespace {

// The holes times the region's face triangles that placing the holes may test.
constexpr double maxHoleWork3D = 1e8;
// The faces of a hole tried for a point inside it (the largest first).
constexpr std::size_t triedFaces = 8;

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The faces of facep/fvl with vertex numbers 1..nv shifted by offset, appended with markers
// from firstMarker on; false when a pointer or vertex number is out of range or a face has
// fewer than three vertices.
bool addFaces(const std::vector<int>& facep, const std::vector<int>& fvl, int nv, int offset,
              int firstMarker, Region3D& r) {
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
    r.faces.push_back(face);
    r.marker.push_back(firstMarker + static_cast<int>(k));
  }
  return true;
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

double orient(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  return dot(sub(b, a), cross(sub(c, a), sub(d, a)));
}

// Whether segment pq passes through triangle abc: p and q strictly on either side of its plane,
// the crossing inside the triangle or on its edges.
bool segmentCrosses(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  const double sp = orient(a, b, c, p), sq = orient(a, b, c, q);
  if (!((sp > 0 && sq < 0) || (sp < 0 && sq > 0)))
    return false;
  const double u = orient(p, q, a, b), v = orient(p, q, b, c), w = orient(p, q, c, a);
  return (u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0);
}

// The faces [first, last) of the region as a closed surface (each face a fan over its first
// vertex), at the scale of the work; the triangles tried are counted in examined.
struct Surface {
  const Region3D& r;
  size_t first, last;
  long long& examined;

  const Vec3& at(int v) const { return r.work[static_cast<size_t>(v - 1)]; }
  // f(a, b, c) for each triangle of the faces.
  template <class F> void eachTriangle(F f) const {
    for (size_t k = first; k < last; ++k) {
      const std::vector<int>& g = r.faces[k];
      for (size_t j = 1; j + 1 < g.size(); ++j)
        f(at(g[0]), at(g[j]), at(g[j + 1]));
    }
  }
  // f(p, q) for each edge of the faces (an edge of two faces twice).
  template <class F> void eachEdge(F f) const {
    for (size_t k = first; k < last; ++k) {
      const std::vector<int>& g = r.faces[k];
      for (size_t j = 0; j < g.size(); ++j)
        f(at(g[j]), at(g[(j + 1) % g.size()]));
    }
  }
  // Whether p is inside by the parity of the crossings of a ray along d.
  bool odd(const Vec3& p, const Vec3& d) const {
    int hits = 0;
    eachTriangle([&](const Vec3& a, const Vec3& b, const Vec3& c) {
      ++examined;
      hits += rayHits(p, d, a, b, c);
    });
    return hits % 2 == 1;
  }
  long long triangles() const {
    long long n = 0;
    for (size_t f = first; f < last; ++f)
      n += static_cast<long long>(r.faces[f].size()) - 2;
    return n;
  }
  // The smallest box around the vertices.
  std::pair<Vec3, Vec3> box() const {
    Vec3 lo = at(r.faces[first][0]), hi = lo;
    for (size_t f = first; f < last; ++f)
      for (int v : r.faces[f])
        for (int d = 0; d < 3; ++d) {
          lo[d] = std::min(lo[d], at(v)[d]);
          hi[d] = std::max(hi[d], at(v)[d]);
        }
    return {lo, hi};
  }
};

// Whether the box of the points meets the box [lo, hi].
bool meetsBox(std::initializer_list<Vec3> points, const std::pair<Vec3, Vec3>& box) {
  for (int d = 0; d < 3; ++d) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Vec3& p : points) {
      lo = std::min(lo, p[d]);
      hi = std::max(hi, p[d]);
    }
    if (hi < box.first[d] || lo > box.second[d])
      return false;
  }
  return true;
}

const Vec3 rays[] = {{0.5773502691896258, 0.6411982806401721, 0.5058906131284283},
                     {-0.6236095644623235, 0.4364357804719848, 0.6488856845230502},
                     {0.2672612419124244, -0.5345224838248488, -0.8017837257372732}};

// A point inside the hole's closed surface, found just off the middle of one of its largest
// faces by the parity of a ray's crossings; false when none of the faces tried gives one.
bool insidePoint(const Surface& s, Vec3& inside) {
  const auto [lo, hi] = s.box();
  const double size = std::sqrt(dot(sub(hi, lo), sub(hi, lo)));
  // The faces by the area of their first triangle, the largest first.
  std::vector<std::pair<double, size_t>> byArea;
  for (size_t f = s.first; f < s.last; ++f) {
    const std::vector<int>& g = s.r.faces[f];
    const Vec3 n = cross(sub(s.at(g[1]), s.at(g[0])), sub(s.at(g[2]), s.at(g[0])));
    const double len = std::sqrt(dot(n, n));
    if (len > 1e-12 * size * size)
      byArea.push_back({-len, f});
  }
  const size_t tried = std::min(byArea.size(), triedFaces);
  std::partial_sort(byArea.begin(), byArea.begin() + static_cast<long>(tried), byArea.end());
  for (size_t k = 0; k < tried; ++k) {
    const std::vector<int>& g = s.r.faces[byArea[k].second];
    const Vec3 a = s.at(g[0]), b = s.at(g[1]), c = s.at(g[2]);
    const Vec3 n = cross(sub(b, a), sub(c, a));
    const double len = -byArea[k].first;
    for (int sign : {1, -1}) {
      Vec3 p;
      for (int d = 0; d < 3; ++d)
        p[d] = (a[d] + b[d] + c[d]) / 3 + sign * 1e-4 * size * n[d] / len;
      if (s.odd(p, rays[0])) {
        inside = p;
        return true;
      }
    }
  }
  return false;
}

// Whether p is inside the surface: the parity of two rays of three.
bool inside(const Surface& s, const Vec3& p) {
  int votes = 0;
  for (const Vec3& d : rays)
    votes += s.odd(p, d);
  return votes >= 2;
}

// The region's triangles and edges within the box of a hole: those the hole's faces may cross.
struct Near {
  std::vector<std::array<Vec3, 3>> triangles;
  std::vector<std::array<Vec3, 2>> edges;
};

Near nearBox(const Surface& region, const std::pair<Vec3, Vec3>& box) {
  Near n;
  region.eachTriangle([&](const Vec3& a, const Vec3& b, const Vec3& c) {
    if (meetsBox({a, b, c}, box))
      n.triangles.push_back({a, b, c});
  });
  region.eachEdge([&](const Vec3& p, const Vec3& q) {
    if (meetsBox({p, q}, box))
      n.edges.push_back({p, q});
  });
  return n;
}

// Whether an edge of the hole passes through a triangle of the region near it, or an edge of
// the region near it through a triangle of the hole.
bool crosses(const Surface& hole, const Near& near) {
  bool found = false;
  hole.eachEdge([&](const Vec3& p, const Vec3& q) {
    for (size_t k = 0; k < near.triangles.size() && !found; ++k) {
      ++hole.examined;
      found =
          segmentCrosses(p, q, near.triangles[k][0], near.triangles[k][1], near.triangles[k][2]);
    }
  });
  hole.eachTriangle([&](const Vec3& a, const Vec3& b, const Vec3& c) {
    for (size_t k = 0; k < near.edges.size() && !found; ++k) {
      ++hole.examined;
      found = segmentCrosses(near.edges[k][0], near.edges[k][1], a, b, c);
    }
  });
  return found;
}

// The name of vertex v (0-based) of the input: the region's, or one of a hole's.
std::string vertexName(size_t v, const std::vector<size_t>& holeVertices) {
  size_t h = 0;
  while (h < holeVertices.size() && holeVertices[h] <= v)
    ++h;
  if (h == 0)
    return "vertex " + std::to_string(v + 1);
  return "vertex " + std::to_string(v - holeVertices[h - 1] + 1) + " of interior hole " +
         std::to_string(h);
}

// The distance of p from segment ab.
double distance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = sub(b, a), ap = sub(p, a);
  const double len = dot(ab, ab);
  const double t = len > 0 ? std::clamp(dot(ap, ab) / len, 0.0, 1.0) : 0.0;
  const Vec3 q{a[0] + t * ab[0] - p[0], a[1] + t * ab[1] - p[1], a[2] + t * ab[2] - p[2]};
  return std::sqrt(dot(q, q));
}

// The edges of the faces (vertex numbers, the smaller first), each once.
std::vector<std::pair<int, int>> faceEdges(const Region3D& r) {
  std::vector<std::pair<int, int>> e;
  for (const std::vector<int>& g : r.faces)
    for (size_t j = 0; j < g.size(); ++j) {
      const int u = g[j], v = g[(j + 1) % g.size()];
      if (u != v)
        e.push_back({std::min(u, v), std::max(u, v)});
    }
  std::sort(e.begin(), e.end());
  e.erase(std::unique(e.begin(), e.end()), e.end());
  return e;
}

// The edges of the faces [first, last).
long long edges(const Region3D& r, size_t first, size_t last) {
  long long n = 0;
  for (size_t f = first; f < last; ++f)
    n += static_cast<long long>(r.faces[f].size());
  return n;
}

} // namespace

int readRegion3D(std::istream& in, Region3D& r, std::string& why) {
  r = Region3D{};
  std::string name;
  std::getline(in, name);
  std::vector<double> prm;
  int nvc = 0, nface = 0, nfhol = 0, npolh = 0, nihol = 0, m3 = 0, zero = 0;
  if (!readValues(in, 12, prm) || !(in >> nvc >> nface >> nfhol >> npolh >> nihol >> m3 >> zero) ||
      nvc < 4 || nface < 4 || npolh < 0 || nihol < 0) {
    why = "the input file does not hold the parameters and counts of a 3D region";
    return 2;
  }
  const long long faces = nface + static_cast<long long>(std::max(nfhol, 0));
  std::vector<double> xyz;
  std::vector<int> facep, facetype, fvl, hfl, pfl;
  if (!readValues(in, 3LL * nvc, xyz) || !readValues(in, faces + 1, facep) ||
      !readValues(in, faces, facetype) || !readValues(in, facep.back() - 1LL, fvl) ||
      !readValues(in, npolh + 1LL, hfl) || !readValues(in, hfl.back() - 1LL, pfl)) {
    why = "the input file ends in the vertices or faces of the region";
    return 2;
  }
  for (size_t k = 0; k < xyz.size(); k += 3)
    r.x.push_back({xyz[k], xyz[k + 1], xyz[k + 2]});
  if (!addFaces(facep, fvl, nvc, 0, 1, r)) {
    why = "a face of the region has fewer than 3 vertices or names no vertex";
    return 2;
  }
  const size_t regionFaces = r.faces.size();
  r.surfaces.push_back(0);
  std::vector<size_t> holeVertices;
  for (int h = 0; h < nihol; ++h) {
    int hnv = 0, hnf = 0, hpar3 = 0, hpar4 = 0;
    std::vector<double> hxyz;
    std::vector<int> hfacep, hfacetype, hfvl, hfaceval;
    if (!(in >> hnv >> hnf >> hpar3 >> hpar4) || hnv < 4 || hnf < 4 ||
        !readValues(in, 3LL * hnv, hxyz) || !readValues(in, hnf + 1LL, hfacep) ||
        !readValues(in, hnf, hfacetype) || !readValues(in, hfacep.back() - 1LL, hfvl) ||
        !readValues(in, hnf, hfaceval)) {
      why = "the input file ends in an interior hole or its counts are impossible";
      return 2;
    }
    r.surfaces.push_back(r.faces.size());
    holeVertices.push_back(r.x.size());
    if (!addFaces(hfacep, hfvl, hnv, static_cast<int>(r.x.size()),
                  static_cast<int>(r.marker.size()) + 1, r)) {
      why = "a face of an interior hole has fewer than 3 vertices or names no vertex";
      return 2;
    }
    for (size_t k = 0; k < hxyz.size(); k += 3)
      r.x.push_back({hxyz[k], hxyz[k + 1], hxyz[k + 2]});
  }
  r.surfaces.push_back(r.faces.size());
  double largest = 0;
  for (const Vec3& p : r.x)
    for (double c : p) {
      if (!std::isfinite(c)) {
        why = "a vertex coordinate is not a finite number";
        return 2;
      }
      largest = std::max(largest, std::fabs(c));
    }
  r.exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  for (const Vec3& p : r.x)
    r.work.push_back({std::ldexp(p[0], -r.exponent), std::ldexp(p[1], -r.exponent),
                      std::ldexp(p[2], -r.exponent)});

  // The whole input is read: what can be meshed. No two vertices at one place.
  std::vector<size_t> byPlace(r.x.size());
  std::iota(byPlace.begin(), byPlace.end(), size_t{0});
  std::sort(byPlace.begin(), byPlace.end(),
            [&](size_t a, size_t b) { return std::tie(r.x[a], a) < std::tie(r.x[b], b); });
  for (size_t k = 1; k < byPlace.size(); ++k)
    if (r.x[byPlace[k]] == r.x[byPlace[k - 1]]) {
      why = vertexName(byPlace[k - 1], holeVertices) + " and " +
            vertexName(byPlace[k], holeVertices) + " coincide";
      return 202;
    }
  const double requested = prm[9];
  if (!(requested <= maxTetrahedra)) {
    why = "more than " + std::to_string(static_cast<long>(maxTetrahedra)) + " tetrahedra requested";
    return 1;
  }
  r.requested = std::max(requested, 1.0);
  const Surface region{r, 0, regionFaces, r.examined};
  if (static_cast<double>(nihol) * static_cast<double>(region.triangles()) > maxHoleWork3D) {
    why = "too many interior holes (" + std::to_string(nihol) + ") for a region of " +
          std::to_string(regionFaces) + " faces";
    return 205;
  }
  double crossingWork = 0;
  for (int h = 0; h < nihol; ++h) {
    const Surface hole{r, r.surfaces[static_cast<size_t>(h) + 1],
                       r.surfaces[static_cast<size_t>(h) + 2], r.examined};
    Vec3 p{};
    if (!insidePoint(hole, p)) {
      why = "interior hole " + std::to_string(h + 1) + " encloses no volume";
      return 202;
    }
    if (!inside(region, p)) {
      why = "interior hole " + std::to_string(h + 1) + " lies outside the region";
      return 203;
    }
    const Near near = nearBox(region, hole.box());
    crossingWork += static_cast<double>(near.triangles.size()) *
                        static_cast<double>(edges(r, hole.first, hole.last)) +
                    static_cast<double>(near.edges.size()) * static_cast<double>(hole.triangles());
    if (crossingWork > maxHoleWork3D) {
      why = "interior hole " + std::to_string(h + 1) +
            " lies near too many faces of the region to be checked";
      return 205;
    }
    if (crosses(hole, near)) {
      why = "interior hole " + std::to_string(h + 1) + " crosses the region's boundary";
      return 203;
    }
    r.holePoints.push_back(p);
  }
  const double thin = thinPartPoints(r, static_cast<double>(maxAddedPoints));
  if (thin > static_cast<double>(maxAddedPoints)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the region's thin parts need about %.3g points for the mesh's quality, more "
                  "than the %ld that can be added",
                  thin, maxAddedPoints);
    why = text;
    return 252;
  }
  return 0;
}

double thinPartPoints(const Region3D& r, double limit) {
  const std::vector<std::pair<int, int>> e = faceEdges(r);
  if (e.empty())
    return 0;
  // Ratios below least add up to at most half the limit: such pairs are not looked for.
  const double least = std::max(1.0, limit / (2.0 * static_cast<double>(e.size())));
  struct Edge {
    int u, v;
    double lo, hi; // along x
  };
  std::vector<Edge> byX;
  double widest = 0;
  for (const auto& [u, v] : e) {
    const Vec3 &a = r.work[static_cast<size_t>(u - 1)], &b = r.work[static_cast<size_t>(v - 1)];
    byX.push_back({u, v, std::min(a[0], b[0]), std::max(a[0], b[0])});
    widest = std::max(widest, byX.back().hi - byX.back().lo);
  }
  std::sort(byX.begin(), byX.end(), [](const Edge& a, const Edge& b) { return a.lo < b.lo; });
  double points = 0;
  long long pairs = 0;
  for (const Edge& a : byX) {
    const Vec3 &p = r.work[static_cast<size_t>(a.u - 1)], &q = r.work[static_cast<size_t>(a.v - 1)];
    const double length = std::sqrt(dot(sub(q, p), sub(q, p)));
    const double reach = length / (2 * least);
    auto b = std::lower_bound(byX.begin(), byX.end(), a.lo - reach - widest,
                              [](const Edge& x, double lo) { return x.lo < lo; });
    double most = 0;
    for (; b != byX.end() && b->lo <= a.hi + reach && pairs < 10000000; ++b) {
      ++pairs;
      if (b->hi < a.lo - reach || b->u == a.u || b->u == a.v || b->v == a.u || b->v == a.v)
        continue;
      const Vec3 &c = r.work[static_cast<size_t>(b->u - 1)],
                 &d = r.work[static_cast<size_t>(b->v - 1)];
      const double apart = std::max(distance(p, c, d), distance(q, c, d));
      if (apart > 0 && length >= 2 * least * apart)
        most = std::max(most, length / (2 * apart));
    }
    points += most;
  }
  return points;
}

double regionVolume6(const Region3D& r, double& bound) {
  constexpr double eps = std::numeric_limits<double>::epsilon() / 2;
  double volume = 0;
  bound = 0;
  for (size_t s = 0; s + 1 < r.surfaces.size(); ++s) {
    const size_t first = r.surfaces[s], last = r.surfaces[s + 1];
    // The edges of the surface's faces with their direction in the face: each edge must be
    // in two faces, and the faces are oriented alike when they pass it in opposite directions.
    struct Use {
      int u, v;
      size_t face;
      bool forward;
    };
    std::vector<Use> uses;
    for (size_t f = first; f < last; ++f) {
      const std::vector<int>& g = r.faces[f];
      for (size_t j = 0; j < g.size(); ++j) {
        const int u = g[j], v = g[(j + 1) % g.size()];
        if (u != v)
          uses.push_back({std::min(u, v), std::max(u, v), f - first, u < v});
      }
    }
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
      return std::tie(a.u, a.v, a.face) < std::tie(b.u, b.v, b.face);
    });
    std::vector<std::vector<std::pair<size_t, bool>>> next(last - first);
    for (size_t k = 0; k < uses.size(); k += 2) {
      if (k + 1 >= uses.size() || uses[k + 1].u != uses[k].u || uses[k + 1].v != uses[k].v ||
          (k + 2 < uses.size() && uses[k + 2].u == uses[k].u && uses[k + 2].v == uses[k].v))
        return std::numeric_limits<double>::quiet_NaN();
      const bool same = uses[k].forward != uses[k + 1].forward;
      next[uses[k].face].push_back({uses[k + 1].face, same});
      next[uses[k + 1].face].push_back({uses[k].face, same});
    }
    // Each connected part oriented from its first face; its enclosed volume by the fans over
    // the surface's first vertex.
    const Vec3& o = r.work[static_cast<size_t>(r.faces[first][0] - 1)];
    std::vector<int> sign(last - first, 0);
    for (size_t start = 0; start < sign.size(); ++start) {
      if (sign[start] != 0)
        continue;
      sign[start] = 1;
      std::vector<size_t> todo{start};
      double part = 0, partBound = 0, magnitude = 0;
      while (!todo.empty()) {
        const size_t f = todo.back();
        todo.pop_back();
        for (const auto& [g, same] : next[f]) {
          const int want = same ? sign[f] : -sign[f];
          if (sign[g] == 0) {
            sign[g] = want;
            todo.push_back(g);
          } else if (sign[g] != want) {
            return std::numeric_limits<double>::quiet_NaN();
          }
        }
        const std::vector<int>& g = r.faces[first + f];
        const Vec3& a = r.work[static_cast<size_t>(g[0] - 1)];
        for (size_t j = 1; j + 1 < g.size(); ++j) {
          double b = 0;
          const double t = orient3D(o, a, r.work[static_cast<size_t>(g[j] - 1)],
                                    r.work[static_cast<size_t>(g[j + 1] - 1)], b);
          part += sign[f] * t;
          partBound += b;
          magnitude += std::fabs(t);
        }
      }
      volume += (s == 0 ? 1 : -1) * std::fabs(part);
      bound += partBound + 2 * eps * static_cast<double>(uses.size()) * magnitude;
    }
  }
  return volume;
}

std::string tetgenPoly(const Region3D& r) {
  std::ostringstream poly;
  poly.precision(17);
  poly << r.x.size() << " 3 0 0\n";
  for (size_t v = 0; v < r.work.size(); ++v)
    poly << v + 1 << " " << r.work[v][0] << " " << r.work[v][1] << " " << r.work[v][2] << "\n";
  poly << r.faces.size() << " 1\n";
  for (size_t f = 0; f < r.faces.size(); ++f) {
    poly << "1 0 " << r.marker[f] << "\n" << r.faces[f].size();
    for (int v : r.faces[f])
      poly << " " << v;
    poly << "\n";
  }
  poly << r.holePoints.size() << "\n";
  for (size_t h = 0; h < r.holePoints.size(); ++h)
    poly << h + 1 << " " << r.holePoints[h][0] << " " << r.holePoints[h][1] << " "
         << r.holePoints[h][2] << "\n";
  poly << "0\n";
  return poly.str();
}

} // namespace qvmesh
