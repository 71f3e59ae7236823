// ElmT3n2D and ElmT6n2D: the linear and quadratic triangles on xi, eta >= 0, xi + eta <= 1
// (vertices first, then the edge midpoints 1-2, 2-3, 1-3). The linear triangle also works in
// physical coordinates: barycentric functions, gradients, global coefficients and side normals.
#pragma once

#include "fem/ElmDef.h"

class ElmT3n2D : public ElmDef {
public:
  ElmT3n2D();
  NumItgDomain getSideShape(int) const override { return TRIANGLE; }
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { geomtFunc(N, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    dLocGeomtFunc(dN, xi);
  }
  bool isInside(const Ptv0ddouble& xi) const override;
  bool isStrictlyInside(const Ptv0ddouble& xi) const override;
  bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const override;
  Ptv0ddouble setCentroid() const override { return Ptv0ddouble(1.0 / 3, 1.0 / 3); }
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override;
  int getNoNodesOnEdge() const override { return 0; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j, int side) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);

  // In physical coordinates; coor rows 1..3 are the vertices.
  static void geomtFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor);
  static void basisFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor) {
    geomtFunc(N, x, coor);
  }
  static void dGlobGeomtFunc(Mat_double& dN, const Ptv0ddouble& x, const Mat_double& coor);
  static void dGlobBasisFunc(Mat_double& dN, const Ptv0ddouble& x, const Mat_double& coor) {
    dGlobGeomtFunc(dN, x, coor);
  }
  // C(j, 0..2): function j is (C(j,0) + C(j,1) x + C(j,2) y) / (2 area); area is signed.
  static void calcCoeffInGlobFunc(D2Array& C, double& area, const Mat_double& coor);
  // Side s runs from vertex a to b ((1,2), (2,3), (3,1)); normal (two components) points out
  // of a counterclockwise triangle.
  static void edgeLengthAndNormalVec(int side, double& length, Ptv0ddouble& normal,
                                     const Mat_double& coor);

protected:
  ElmT3n2D(int nne, int nodesPerSide, int order, int elementType);
  // Bounding box of the first `nodes` rows of coor, widened by f times its extent.
  static bool nodeBox(const Ptv0ddouble& x, const Mat_double& coor, int nodes, int dims, double f);
};

class ElmT6n2D : public ElmT3n2D {
public:
  ElmT6n2D();
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  // d2N is made 6 x 2 x 2.
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const override;
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override {
    return ElmDef::findLocPt(x, xi, iterations, error, coor);
  }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j, int side) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);
};
