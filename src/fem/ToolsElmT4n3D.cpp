/*
 * Computes the geometry of one tetrahedron from the coordinates of its first four nodes. refill
 * must come first: it stores the vertices, the edge vectors from P1, det and the four barycentric
 * gradients, and the measures then read only this state. A gradient is normal to the face opposite
 * its vertex and as long as one over the height above that face, which is why angles, normals,
 * centres and radii can all be built from the gradients. The small index tables translate between
 * edge, vertex and face numbers.
 */
#include "fem/ToolsElmT4n3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/GridFE.h"

namespace {
constexpr double twoPi = 2 * std::numbers::pi;

// c must be a different array from a and b, since its first components are written before the last
// ones are computed.
void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The vertices (0-based) opposite the two faces through each edge.
constexpr int edgePairs[6][2] = {{2, 3}, {0, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}};
// The edges (1-based) through each vertex.
constexpr int vertexEdges[4][3] = {{1, 3, 4}, {1, 2, 5}, {2, 3, 6}, {4, 5, 6}};
// The vertices (0-based) of each edge.
constexpr int edgeEnds[6][2] = {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
} // namespace

bool ToolsElmT4n3D::ok() const {
  if (!grid) {
    errorFP("ToolsElmT4n3D::ok", "grid is not attached");
    return false;
  }
  return true;
}

bool ToolsElmT4n3D::checkGrid() const {
  return ok() && grid->allElmsOfSameType() && grid->getNoElms() > 0 &&
         grid->getElmType(1) == "ElmT4n3D";
}

bool ToolsElmT4n3D::checkGrid(int el) const {
  return ok() && grid->getElmType(el) == "ElmT4n3D";
}

// Uses grid without calling ok, so a grid must be attached, and the four vertices must not lie in
// one plane because det is divided by.
void ToolsElmT4n3D::refill(int el) {
  elm_no = el;
  for (int k = 0; k < 4; ++k) {
    nodes[k] = grid->loc2glob(el, k + 1);
    for (int c = 0; c < 3; ++c)
      p[k][c] = grid->getCoor(nodes[k], c + 1);
  }
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c)
      e[k][c] = p[k + 1][c] - p[0][c];
  double c23[3], c31[3], c12[3];
  cross(e[1], e[2], c23);
  cross(e[2], e[0], c31);
  cross(e[0], e[1], c12);
  // Triple product of the edge vectors: unit edges along the axes give det 1 and volume 1/6, and
  // swapping two vertices makes it negative.
  det = e[0][0] * c23[0] + e[0][1] * c23[1] + e[0][2] * c23[2];
  invdet = 1.0 / det;
  // Each cross product is perpendicular to two of the edge vectors, and division by det makes its
  // product with the third one 1. So grad[1] gives 1 with e[0] and 0 with e[1] and e[2]. grad[0]
  // follows because the four gradients sum to zero.
  for (int c = 0; c < 3; ++c) {
    grad[1][c] = c23[c] * invdet;
    grad[2][c] = c31[c] * invdet;
    grad[3][c] = c12[c] * invdet;
    grad[0][c] = -(grad[1][c] + grad[2][c] + grad[3][c]);
  }
}

double ToolsElmT4n3D::dist2(int a, int b) const {
  const double d[3] = {p[a][0] - p[b][0], p[a][1] - p[b][1], p[a][2] - p[b][2]};
  return norm2(d);
}

double ToolsElmT4n3D::maxLength() const {
  return std::sqrt(std::max({l1sq(), l2sq(), l3sq(), l4sq(), l5sq(), l6sq()}));
}

double ToolsElmT4n3D::edgeLength(int i) const {
  switch (i) {
  case 1:
    return std::sqrt(l1sq());
  case 2:
    return std::sqrt(l2sq());
  case 3:
    return std::sqrt(l3sq());
  case 4:
    return std::sqrt(l4sq());
  case 5:
    return std::sqrt(l5sq());
  case 6:
    return std::sqrt(l6sq());
  // A wrong edge number yields 0 here, while the angle and quality functions yield -99999.
  default:
    errorFP("ToolsElmT4n3D:: edgeLength", "wrong edge number (%d) must be 1-6", i);
    return 0;
  }
}

double ToolsElmT4n3D::dihedralAngle(int m) const {
  if (m < 1 || m > 6) {
    errorFP("ToolsElmT4n3D:: dihedralAngle", "wrong angle number (%d) must be 1-6", m);
    return -99999;
  }
  const int j = edgePairs[m - 1][0], k = edgePairs[m - 1][1];
  // The gradients point inwards from the two faces and enclose pi minus the dihedral angle.
  // Perpendicular faces give dot 0, so pi - pi/2 = pi/2.
  return std::numbers::pi - std::acos(dot(j, k) / std::sqrt(dot(j, j) * dot(k, k)));
}

double ToolsElmT4n3D::solidAngle(int v) const {
  if (v < 1 || v > 4) {
    errorFP("ToolsElmT4n3D:: solidAngle", "wrong angle number (%d) must be 1-4", v);
    return -99999;
  }
  const int* m = vertexEdges[v - 1];
  // Area of a spherical triangle: its angle sum minus pi. Three right angles give 3 * pi/2 - pi =
  // pi/2, an eighth of the full sphere.
  return dihedralAngle(m[0]) + dihedralAngle(m[1]) + dihedralAngle(m[2]) - std::numbers::pi;
}

// Computes each of the six gradient angles once. phi is pi minus a dihedral angle, so twoPi minus
// the three that do not involve v equals the dihedral sum minus pi, the value of solidAngle. s
// must have room for four values.
void ToolsElmT4n3D::gradientSolidAngles(double* s) const {
  double phi[4][4] = {};
  for (int j = 0; j < 4; ++j)
    for (int k = j + 1; k < 4; ++k)
      phi[j][k] = phi[k][j] = std::acos(dot(j, k) / std::sqrt(dot(j, j) * dot(k, k)));
  for (int v = 0; v < 4; ++v) {
    double sum = 0;
    for (int j = 0; j < 4; ++j)
      for (int k = j + 1; k < 4; ++k)
        if (j != v && k != v)
          sum += phi[j][k];
    s[v] = twoPi - sum;
  }
}

void ToolsElmT4n3D::minMaxSolidAngle(double& min, double& max) const {
  double s[4];
  gradientSolidAngles(s);
  min = std::min(s[0], s[1]);
  max = std::max(s[0], s[1]);
  // min never exceeds max here, so a value below min cannot also be above max and the second test
  // may be skipped.
  for (int v = 2; v < 4; ++v) {
    if (s[v] < min)
      min = s[v];
    else if (s[v] > max)
      max = s[v];
  }
}

double ToolsElmT4n3D::minSolidAngle() const {
  double mn, mx;
  minMaxSolidAngle(mn, mx);
  return mn;
}

double ToolsElmT4n3D::maxSolidAngle() const {
  double mn, mx;
  minMaxSolidAngle(mn, mx);
  return mx;
}

Ptv0ddouble ToolsElmT4n3D::normal(int i) const {
  Ptv0ddouble n(3);
  if (i < 1 || i > 4) {
    errorFP("ToolsElmT4n3D:: normal", "wrong normal number (%d) must be 1-4", i);
    n.fill(-99999);
    return n;
  }
  // Face i lies opposite vertex 3, 1, 2, 4.
  const int v = i == 1 ? 2 : i == 2 ? 0 : i == 3 ? 1 : 3;
  // The gradient points from the face towards its opposite vertex, so the sign is turned to get
  // the outward direction.
  const double len = std::sqrt(dot(v, v));
  for (int c = 0; c < 3; ++c)
    n(c + 1) = -grad[v][c] / len;
  return n;
}

void ToolsElmT4n3D::inCenter(double& x, double& y, double& z) const {
  double w[4], sum = 0, c[3] = {0, 0, 0};
  // The area of the face opposite a vertex is proportional to the length of that vertex's
  // gradient, so these lengths serve as area weights and the common factor drops out in the
  // division by sum.
  for (int k = 0; k < 4; ++k) {
    w[k] = std::sqrt(dot(k, k));
    sum += w[k];
    for (int d = 0; d < 3; ++d)
      c[d] += w[k] * p[k][d];
  }
  x = c[0] / sum;
  y = c[1] / sum;
  z = c[2] / sum;
}

Ptv0ddouble ToolsElmT4n3D::inCenter() const {
  Ptv0ddouble c(3);
  inCenter(c(1), c(2), c(3));
  return c;
}

Ptv0ddouble ToolsElmT4n3D::circumCenter() const {
  Ptv0ddouble c(3);
  const double s1 = l1sq(), s2 = l3sq(), s3 = l4sq();
  // The centre lies where its offset from P1 has product |e|^2 / 2 with each edge vector from P1.
  // grad[1] to grad[3] are dual to those edges, so the sum solves the three conditions directly.
  // Unit edges along the axes give (0.5, 0.5, 0.5).
  for (int d = 0; d < 3; ++d)
    c(d + 1) = p[0][d] + 0.5 * (s1 * grad[1][d] + s2 * grad[2][d] + s3 * grad[3][d]);
  return c;
}

double ToolsElmT4n3D::circumRadius() const {
  const double s1 = l1sq(), s2 = l3sq(), s3 = l4sq();
  double v[3];
  for (int d = 0; d < 3; ++d)
    v[d] = s1 * grad[1][d] + s2 * grad[2][d] + s3 * grad[3][d];
  // Length of the offset that circumCenter adds to P1.
  return 0.5 * std::sqrt(norm2(v));
}

Ptv0ddouble ToolsElmT4n3D::localCoordinates(double x, double y, double z) const {
  const double r[3] = {x - p[0][0], y - p[0][1], z - p[0][2]};
  Ptv0ddouble l(3);
  // Measured from P1, no constant terms are needed: P1 gives (0,0,0) and P2 gives (1,0,0). The
  // coordinate of P1 itself is 1 minus the three.
  for (int k = 1; k <= 3; ++k)
    l(k) = grad[k][0] * r[0] + grad[k][1] * r[1] + grad[k][2] * r[2];
  return l;
}

double ToolsElmT4n3D::eta() const {
  // The power is taken on |det| and the sign kept: an inverted element scores below zero.
  const double sum = l1sq() + l2sq() + l3sq() + l4sq() + l5sq() + l6sq();
  const double power = std::copysign(std::pow(std::fabs(det), 0.6666666666666666), det);
  return power * 7.55952629936924 / sum;
}

double ToolsElmT4n3D::etaincirc() const {
  double sum = 0;
  for (int k = 0; k < 4; ++k)
    sum += std::sqrt(dot(k, k));
  // 1 / sum is the in-radius, and in the regular tetrahedron the circum-radius is three times as
  // long.
  return 3 / (sum * circumRadius());
}

double ToolsElmT4n3D::etaMinSolidAngle() const {
  return minSolidAngle() * 1.813941816806565;
}

double ToolsElmT4n3D::etaMaxSolidAngle() const {
  // Falls to 0 as a vertex flattens towards 2 pi. The regular value 0.5513 gives (6.2832 - 0.5513)
  // * 0.17446 = 1.
  return (twoPi - maxSolidAngle()) * 0.1744622290711;
}

double ToolsElmT4n3D::etahH() const {
  // The longest gradient belongs to the smallest height, which is 1 / sqrt(g). With unit edges
  // that height is 0.8165, and 0.8165 * 1.2247 = 1.
  const double g = std::max({a11(), a22(), a33(), a44()});
  return 1.224744871391589 / (std::sqrt(g) * maxLength());
}

double ToolsElmT4n3D::qualityMeasure(int q) const {
  switch (q) {
  case 1:
    return eta();
  case 2:
    return etaincirc();
  case 3:
    return etaMinSolidAngle();
  case 4:
    return etaMaxSolidAngle();
  case 5:
    return etahH();
  default:
    errorFP("ToolsElmT4n3D:: qualityMeasure", "wrong argument (%d) must be 1-5", q);
    return -99999;
  }
}

bool ToolsElmT4n3D::areQuadNodesAtMidPoints() const {
  // Compared with squared distances, so a node may be off by 1e-10 of the length of edge 1.
  const double tol = 1e-20 * l1sq();
  for (int m = 0; m < 6; ++m) {
    const int a = edgeEnds[m][0], b = edgeEnds[m][1];
    const int n = grid->loc2glob(elm_no, 5 + m);
    double d2 = 0;
    for (int c = 0; c < 3; ++c) {
      const double d = grid->getCoor(n, c + 1) - 0.5 * (p[a][c] + p[b][c]);
      d2 += d * d;
    }
    if (d2 > tol)
      return false;
  }
  return true;
}

void ToolsElmT4n3D::print(Os os) const {
  os << "ToolsElmT4n3D:: print (Os os) not finished\n";
}

void ToolsElmT4n3D::testComputations() const {
  Os& o = s_o;
  auto point = [](const double* x) { return aform("(%g,%g,%g)", x[0], x[1], x[2]); };
  auto vec = [](const Ptv0ddouble& x) { return aform("(%g,%g,%g)", x(1), x(2), x(3)); };
  o << "\n Element number " << elm_no << "\n Vertices";
  for (int k = 0; k < 4; ++k)
    o << " " << point(p[k]).c_str();
  o << "\n Edge lengths";
  for (int m = 1; m <= 6; ++m)
    o << " " << edgeLength(m);
  o << "\n Face areas";
  // Listed by the vertex opposite each face, an order that differs from the face numbers used by
  // normal.
  for (int k = 0; k < 4; ++k)
    o << " " << std::sqrt(dot(k, k)) * det / 2;
  o << "\n Volume = " << det / 6 << "\n";
  double sum = 0;
  for (int k = 0; k < 4; ++k)
    sum += std::sqrt(dot(k, k));
  o << " incenter = " << vec(inCenter()).c_str() << " inradius = " << 1 / sum << "\n";
  const Ptv0ddouble cc = circumCenter();
  o << " circum center = " << vec(cc).c_str() << " circum radius = " << circumRadius() << "\n";
  o << " distances to the vertices";
  for (int k = 0; k < 4; ++k) {
    const double d[3] = {cc(1) - p[k][0], cc(2) - p[k][1], cc(3) - p[k][2]};
    o << " " << std::sqrt(norm2(d));
  }
  o << "\n";
  for (int i = 1; i <= 4; ++i)
    o << " normal " << i << " = " << vec(normal(i)).c_str() << "\n";
  double centroid[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c)
      centroid[c] += p[k][c] / 4;
  // Prints a point in both coordinate sets; the centroid should show 0.25 four times and a vertex
  // a single 1.
  auto coordinates = [&](const double* x) {
    const Ptv0ddouble l = localCoordinates(x[0], x[1], x[2]);
    o << " local " << vec(l).c_str() << " barycentric (" << 1 - l(1) - l(2) - l(3) << "," << l(1)
      << "," << l(2) << "," << l(3) << ")\n";
  };
  o << " centroid:";
  coordinates(centroid);
  for (int k = 0; k < 4; ++k) {
    o << " vertex " << k + 1 << ":";
    coordinates(p[k]);
  }
  o << " solid angles";
  for (int v = 1; v <= 4; ++v)
    o << " " << solidAngle(v);
  double mn, mx;
  // Obtained from the gradient angles, while the list before it comes from the dihedral angles, so
  // the two can be compared.
  minMaxSolidAngle(mn, mx);
  o << "\n (min,max) of solid angles " << mn << " " << mx << "\n";
  o << " dihedral angles at edges 1-6 ";
  for (int m = 1; m <= 6; ++m)
    o << " " << dihedralAngle(m);
  o << "\n qualitymeasures 1-5\n";
  for (int q = 1; q <= 5; ++q)
    o << " " << qualityMeasure(q);
  o << "\n";
  o->flush();
}
