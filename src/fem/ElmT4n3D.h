// ElmT4n3D and ElmT10n3D: the linear and quadratic tetrahedra on xi, eta, zeta >= 0,
// xi + eta + zeta <= 1 (vertices first, then the edge midpoints 1-2, 2-3, 1-3, 1-4, 2-4, 3-4).
// The linear tetrahedron also works in physical coordinates.
#pragma once

#include "fem/ElmDef.h"

class ElmT4n3D : public ElmDef {
public:
  ElmT4n3D();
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
  Ptv0ddouble setCentroid() const override { return Ptv0ddouble(0.25, 0.25, 0.25); }
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override;
  int getNoNodesOnEdge() const override { return 0; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j, int side) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);

  // In physical coordinates; coor rows 1..4 are the vertices.
  static void geomtFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor);
  static void basisFunc(Vec_double& N, const Ptv0ddouble& x, const Mat_double& coor) {
    geomtFunc(N, x, coor);
  }
  static void dGlobGeomtFunc(Mat_double& dN, const Ptv0ddouble& x, const Mat_double& coor);
  static void dGlobBasisFunc(Mat_double& dN, const Ptv0ddouble& x, const Mat_double& coor) {
    dGlobGeomtFunc(dN, x, coor);
  }
  // C(j, 0..3): function j is (C(j,0) + C(j,1) x + C(j,2) y + C(j,3) z) / (6 volume).
  static void calcCoeffInGlobFunc(D2Array& C, double& volume, const Mat_double& coor);
  // normal (three components) points out of a right-handed tetrahedron.
  static void faceAreaAndNormalVec(int side, double& area, Ptv0ddouble& normal,
                                   const Mat_double& coor);

protected:
  ElmT4n3D(int nne, int nodesPerSide, int order, int elementType);
  // Bounding box of the first `nodes` rows of coor, widened by f times its extent.
  static bool nodeBox(const Ptv0ddouble& x, const Mat_double& coor, int nodes, double f);
  // The 2D grid forms with a side do not apply to tetrahedra.
  Ptv0ddouble noSideGrid(const char* where) const;
};

class ElmT10n3D : public ElmT4n3D {
public:
  ElmT10n3D();
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  bool isInside(const Ptv0ddouble& xi) const override;
  bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const override;
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override {
    return ElmDef::findLocPt(x, xi, iterations, error, coor);
  }
  int getNoNodesOnEdge() const override { return 1; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  Ptv0ddouble getVertexPt2DGrid(int i, int j, int side) const override;
  Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);
};
