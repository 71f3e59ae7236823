// ToolsElmT4n3D: the geometry of one linear tetrahedron of a finite-element grid at a time:
// after refill(e) the vertices, edge vectors, determinant and barycentric gradients of element
// e, and from them edge lengths, dihedral and solid angles, face normals, in- and circum-centre,
// local coordinates of a point and quality measures (1 for the regular tetrahedron). Only the
// first four nodes of an element are used.
#pragma once

#include "bt/Os.h"
#include "templates/Ptv.h"

class GridFE;

class ToolsElmT4n3D {
public:
  ToolsElmT4n3D() = default;
  explicit ToolsElmT4n3D(GridFE* g) : grid(g) {}
  void attach(GridFE* g) { grid = g; }

  bool ok() const;
  // A grid of one element type, "ElmT4n3D".
  bool checkGrid() const;
  bool checkGrid(int e) const;
  void refill(int e);
  // The mid-edge nodes 5..10 of a quadratic tetrahedron lie at the midpoints of edges 1..6.
  bool areQuadNodesAtMidPoints() const;
  void print(Os os) const;
  // Every measure of the loaded element, with checks that can be read off, to standard output.
  void testComputations() const;

  // Squared edge lengths: edges 1 = P1P2, 2 = P2P3, 3 = P1P3, 4 = P1P4, 5 = P2P4, 6 = P3P4.
  double l1sq() const { return norm2(e[0]); }
  double l2sq() const { return dist2(1, 2); }
  double l3sq() const { return norm2(e[1]); }
  double l4sq() const { return norm2(e[2]); }
  double l5sq() const { return dist2(1, 3); }
  double l6sq() const { return dist2(2, 3); }
  double maxLength() const;
  double edgeLength(int i) const;
  // Products of the barycentric gradients a_jk = g_j . g_k.
  double a11() const { return dot(0, 0); }
  double a12() const { return dot(0, 1); }
  double a13() const { return dot(0, 2); }
  double a14() const { return dot(0, 3); }
  double a22() const { return dot(1, 1); }
  double a23() const { return dot(1, 2); }
  double a24() const { return dot(1, 3); }
  double a33() const { return dot(2, 2); }
  double a34() const { return dot(2, 3); }
  double a44() const { return dot(3, 3); }
  // Dihedral angle at edge m, between the two faces through it (radians).
  double dihedralAngle1() const { return dihedralAngle(1); }
  double dihedralAngle2() const { return dihedralAngle(2); }
  double dihedralAngle3() const { return dihedralAngle(3); }
  double dihedralAngle4() const { return dihedralAngle(4); }
  double dihedralAngle5() const { return dihedralAngle(5); }
  double dihedralAngle6() const { return dihedralAngle(6); }
  double dihedralAngle(int m) const;
  // Solid angle at vertex v (steradians), from the dihedral angles.
  double solidAngle(int v) const;
  // The same four solid angles from the angles between the barycentric gradients.
  double minSolidAngle() const;
  double maxSolidAngle() const;
  void minMaxSolidAngle(double& min, double& max) const;
  // Outward unit normal of face i (face i lies opposite vertex 3, 1, 2, 4 for i = 1..4).
  Ptv0ddouble normal(int i) const;
  void inCenter(double& x, double& y, double& z) const;
  Ptv0ddouble inCenter() const;
  Ptv0ddouble circumCenter() const;
  double circumRadius() const;
  // The reference-element coordinates (L2, L3, L4) of a point.
  Ptv0ddouble localCoordinates(double x, double y, double z) const;
  // Quality measures, each 1 for the regular tetrahedron (1 eta, 2 etaincirc, 3
  // etaMinSolidAngle, 4 etaMaxSolidAngle, 5 etahH).
  double eta() const;
  double etaincirc() const;
  double etahH() const;
  double etaMinSolidAngle() const;
  double etaMaxSolidAngle() const;
  double qualityMeasure(int q) const;

  // The loaded element (public for the grid code that reads it directly).
  int elm_no = 0;
  GridFE* grid = nullptr;
  // p[k][c]: coordinate c of vertex k+1.
  double p[4][3] = {};
  // Six times the signed volume.
  double det = 0;
  // grad[k][c]: component c of the gradient of the barycentric coordinate of vertex k+1.
  double grad[4][3] = {};
  int nodes[4] = {};
  double invdet = 0;
  // Edge vectors P2-P1, P3-P1, P4-P1.
  double e[3][3] = {};

private:
  static double norm2(const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
  double dist2(int a, int b) const;
  double dot(int j, int k) const {
    return grad[j][0] * grad[k][0] + grad[j][1] * grad[k][1] + grad[j][2] * grad[k][2];
  }
  // The four solid angles from the gradient angles.
  void gradientSolidAngles(double* s) const;
};
