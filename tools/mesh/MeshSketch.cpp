#include "MeshSketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fem/ElmDef.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/GraphBasics.h"

namespace qvmesh {

namespace {

using Edge = std::pair<int, int>; // local node numbers, the smaller first
using Local = std::array<double, 3>;

Local localCoor(const ElmDef& d, int node) {
  Local x{0, 0, 0};
  for (int k = 1; k <= d.getNoSpaceDim() && k <= 3; ++k)
    x[static_cast<size_t>(k - 1)] = d.getLocalGeomtCoor(node)(k);
  return x;
}

// The vertices of the reference element: the geometry nodes whose every local coordinate is the
// smallest or the largest of that coordinate over the element's nodes (mid-side, mid-face and
// inner nodes lie between in at least one direction).
std::vector<bool> vertices(const ElmDef& d) {
  const int n = d.getNoGeomtFunc(), nsd = std::min(d.getNoSpaceDim(), 3);
  std::vector<Local> x;
  for (int i = 1; i <= n; ++i)
    x.push_back(localCoor(d, i));
  std::vector<bool> vertex(static_cast<size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    bool extreme = true;
    for (int k = 0; k < nsd && extreme; ++k) {
      double lo = x[0][static_cast<size_t>(k)], hi = lo;
      for (const Local& p : x) {
        lo = std::min(lo, p[static_cast<size_t>(k)]);
        hi = std::max(hi, p[static_cast<size_t>(k)]);
      }
      const double v = x[static_cast<size_t>(i - 1)][static_cast<size_t>(k)];
      extreme = v == lo || v == hi;
    }
    vertex[static_cast<size_t>(i)] = extreme;
  }
  return vertex;
}

// The vertices of a face in their order around it (local coordinates, angle about the centre).
void orderAround(const ElmDef& d, std::vector<int>& face) {
  if (face.size() < 4)
    return; // a triangle is a cycle in any order
  Local c{0, 0, 0};
  for (int v : face)
    for (size_t k = 0; k < 3; ++k)
      c[k] += localCoor(d, v)[k] / static_cast<double>(face.size());
  auto from = [&](int v) {
    const Local p = localCoor(d, v);
    return Local{p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  };
  auto cross = [](const Local& a, const Local& b) {
    return Local{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const Local& a, const Local& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const Local u = from(face[0]);
  Local normal{0, 0, 0};
  for (size_t i = 1; i < face.size() && dot(normal, normal) == 0; ++i)
    normal = cross(u, from(face[i]));
  const Local w = cross(normal, u);
  std::vector<std::pair<double, int>> byAngle;
  for (int v : face)
    byAngle.push_back({std::atan2(dot(from(v), w), dot(from(v), u)), v});
  std::sort(byAngle.begin(), byAngle.end());
  for (size_t i = 0; i < face.size(); ++i)
    face[i] = byAngle[i].second;
}

// Every edge of the element type once: in one dimension the line between the two vertices, in
// two the vertices of each side, in three the vertices of each face joined around it.
std::vector<Edge> elementEdges(const ElmDef& d) {
  const std::vector<bool> vertex = vertices(d);
  std::vector<Edge> edges;
  auto add = [&](int a, int b) {
    const Edge e{std::min(a, b), std::max(a, b)};
    if (a != b && std::find(edges.begin(), edges.end(), e) == edges.end())
      edges.push_back(e);
  };
  if (d.getNoSpaceDim() == 1) {
    std::vector<int> ends;
    for (int i = 1; i <= d.getNoGeomtFunc(); ++i)
      if (vertex[static_cast<size_t>(i)])
        ends.push_back(i);
    if (ends.size() == 2)
      add(ends[0], ends[1]);
    return edges;
  }
  for (int s = 1; s <= d.getNoSides(); ++s) {
    std::vector<int> face;
    for (int k = 1; k <= d.getNoGeomtNodesOnSide(s); ++k) {
      const int node = d.getNodeOnSide(s, k);
      if (node >= 1 && node <= d.getNoGeomtFunc() && vertex[static_cast<size_t>(node)] &&
          std::find(face.begin(), face.end(), node) == face.end())
        face.push_back(node);
    }
    if (face.size() < 2)
      continue;
    if (d.getNoSpaceDim() == 2 || face.size() == 2) {
      add(face.front(), face.back());
      continue;
    }
    orderAround(d, face);
    for (size_t i = 0; i < face.size(); ++i)
      add(face[i], face[(i + 1) % face.size()]);
  }
  return edges;
}

// The point of node k with nsd coordinates (at most 3, the rest 0).
Ptv0ddouble point(const GridFE& g, int k) {
  const int nsd = g.getNoSpaceDim();
  return Ptv0ddouble(g.getCoor(k, 1), nsd > 1 ? g.getCoor(k, 2) : 0.0,
                     nsd > 2 ? g.getCoor(k, 3) : 0.0);
}

} // namespace

// Draws the edges of every element (or those on the boundary parts of the indicators) into the
// file.
void sketchGrid(const GridFE& g, const String& file, bool whole, const std::vector<int>& indicators,
                const String& name) {
  auto marked = [&](int node) {
    for (int b : indicators)
      if (b >= 1 && b <= g.getNoBoInds() && g.boNode(node, b))
        return true;
    return false;
  };
  GraphBasics out(file, 3, whole ? FieldPlotType::UNSPECIFIED : FieldPlotType::BOUNDARY,
                  name.c_str(), ASCII);
  std::map<std::string, std::vector<Edge>> edgesOfType;
  std::unordered_set<long long> drawn; // an edge of neighbouring elements is drawn once
  const long long nodes = static_cast<long long>(g.getNoNodes()) + 1;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const std::string type = g.getElmType(e).c_str();
    auto known = edgesOfType.find(type);
    if (known == edgesOfType.end())
      known = edgesOfType.emplace(type, elementEdges(g.elmDef(e))).first;
    const int nne = g.getNoNodesInElm(e);
    for (const auto& [i, j] : known->second) {
      if (j > nne)
        continue;
      const int a = g.loc2glob(e, i), b = g.loc2glob(e, j);
      if (!whole && !(marked(a) && marked(b)))
        continue;
      if (drawn.insert(std::min(a, b) * nodes + std::max(a, b)).second)
        out.drawLine(point(g, a), point(g, b));
    }
  }
  out.close();
}

} // namespace qvmesh
