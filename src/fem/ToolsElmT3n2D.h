// ToolsElmT3n2D: the geometry of one linear triangle of a finite-element grid at a time: after
// refill(e) the vertices, the determinant and the barycentric gradients of element e, and from
// them edge lengths, angles, side normals, the in-centre and quality measures (1 for the
// equilateral triangle). Only the first three nodes of an element are used.
#pragma once

#include "bt/Os.h"
#include "templates/Ptv.h"

class GridFE;

class ToolsElmT3n2D {
public:
  ToolsElmT3n2D() = default;
  explicit ToolsElmT3n2D(GridFE* g) : grid(g) {}
  void attach(GridFE* g) { grid = g; }

  bool ok() const;
  // A grid of one element type, "ElmT3n2D".
  bool checkGrid() const;
  bool checkGrid(int e) const;
  void refill(int e);
  // The mid-side nodes 4, 5, 6 of a quadratic triangle lie at the midpoints of its edges.
  bool areQuadNodesAtMidPoints() const;
  void print(Os os) const;
  // Every measure of the loaded element, with checks that can be read off, to standard output.
  void testComputations() const;

  // Squared edge lengths: edge 1 = P1P2, 2 = P2P3, 3 = P3P1.
  double l1sq() const { return sq(x1 - x2, y1 - y2); }
  double l2sq() const { return sq(x2 - x3, y2 - y3); }
  double l3sq() const { return sq(x3 - x1, y3 - y1); }
  double l1() const;
  double l2() const;
  double l3() const;
  double edgeLength(int i) const;
  // Products of the barycentric gradients a_jk = g_j . g_k.
  double a11() const { return dot(0, 0); }
  double a12() const { return dot(0, 1); }
  double a13() const { return dot(0, 2); }
  double a22() const { return dot(1, 1); }
  double a23() const { return dot(1, 2); }
  double a33() const { return dot(2, 2); }
  // Interior angles at the vertices (radians).
  double angle1() const;
  double angle2() const;
  double angle3() const;
  double angle(int i) const;
  // Outward unit normal of side i (side i lies opposite vertex 3, 1, 2 for i = 1, 2, 3).
  Ptv0ddouble normal(int i) const;
  void inCenter(double& x, double& y) const;
  // 1: det-weighted by the longest edge, 2: in- to circum-radius, 3: largest angle, 4: det over
  // the squared edge lengths; each 1 for the equilateral triangle.
  double qualityMeasure(int q) const;

  // The loaded element (public for the grid code that reads it directly).
  int elm_no = 0;
  GridFE* grid = nullptr;
  double invdet = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  // Twice the signed area (positive for counter-clockwise vertices).
  double det = 0;
  // grad[k][c]: component c of the gradient of the barycentric coordinate of vertex k+1.
  double grad[3][2] = {};
  int nodes[3] = {};

private:
  static double sq(double a, double b) { return a * a + b * b; }
  double dot(int j, int k) const { return grad[j][0] * grad[k][0] + grad[j][1] * grad[k][1]; }
};
