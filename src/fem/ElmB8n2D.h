// ElmB8n2D, ElmB20n3D: the quadratic serendipity square and cube (corners, then mid-side
// nodes), which can place missing mid-side nodes from their corners; ElmBT6n3D: the linear
// prism, the unit triangle times [-1,1].
#pragma once

#include "fem/ElmDef.h"

// One set of functions serves both geometry and basis: basisFunc and dLocBasisFunc call the
// virtual geometry versions, so a derived class that overrides only geomtFunc changes the basis
// with it. The static functions at the end need no element object, so other code can evaluate the
// same formulas.
class ElmB8n2D : public ElmDef {
public:
  ElmB8n2D();
  NumItgDomain getSideShape(int) const override { return BOX; }
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { geomtFunc(N, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    dLocGeomtFunc(dN, xi);
  }
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  // The box is widened because a quadratic side can bulge past its own nodes: nodal values 0, 1
  // and 0.9 along a side peak at about 1.09, and the widened box reaches 1.2.
  bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const override {
    return canBeInsideBox(x, coor, true);
  }
  int getNoNodesOnEdge() const override { return 0; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override {
    drawAllSides(coor, gb, nsegments);
  }
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override {
    drawBoxElmSide(side, coor, gb, nsegments);
  }
  // Rows of coor marked -99999 get their place on the bilinear element of the corners.
  void calcMidSideNodes(Mat_double& coor) override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);
};

// Shares the forwarding scheme of ElmB8n2D but leaves fillNodePath to the base, so asking this
// volume element for a closed path of sides is a fatal error.
class ElmB20n3D : public ElmDef {
public:
  ElmB20n3D();
  NumItgDomain getSideShape(int) const override { return BOX; }
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { geomtFunc(N, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    dLocGeomtFunc(dN, xi);
  }
  // Not available for this element: a fatal error.
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const override {
    return canBeInsideBox(x, coor, true);
  }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override {
    drawAllSides(coor, gb, nsegments);
  }
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override {
    drawBoxElmSide(side, coor, gb, nsegments);
  }
  void drawEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                int nsegments) const override {
    drawBoxElmEdge(side1, side2, coor, gb, nsegments);
  }
  // Declaring this name hides the three-argument calcMidSideNodes of ElmDef, so a call to that one
  // through this class must be qualified with ElmDef::.
  void calcMidSideNodes(Mat_double& coor) override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);
};

class ElmBT6n3D : public ElmDef {
public:
  ElmBT6n3D();
  NumItgDomain getSideShape(int) const override { return PRISM; }
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override;
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { geomtFunc(N, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    dLocGeomtFunc(dN, xi);
  }
  // Sizes d2N to 6 x 3 x 3; only the mixed xi-zeta and eta-zeta entries are non-zero.
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  // The base test bounds each coordinate separately and would accept (0.9, 0.9, 0), which lies
  // outside the triangle because its first two coordinates add up to 1.8. The prism therefore
  // needs its own tests.
  bool isInside(const Ptv0ddouble& xi) const override;
  bool isStrictlyInside(const Ptv0ddouble& xi) const override;
  // The mean of the triangle's corners (0,0), (1,0), (0,1), at mid-height. The ElmDef constructor
  // cannot reach this override and stores the origin in centroid_, which is a corner of the
  // triangle, until a derived constructor assigns another value.
  Ptv0ddouble setCentroid() const override { return Ptv0ddouble(1.0 / 3, 1.0 / 3, 0.0); }
  // The triangular sides 3 and 5 have three nodes, the others four.
  int getNoGeomtNodesOnSide(int side) const override { return side == 3 || side == 5 ? 3 : 4; }
  int getNoBasisNodesOnSide(int side) const override { return getNoGeomtNodesOnSide(side); }
  int getNoNodesOnEdge() const override { return 0; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void setUpNodeCoor(MatSimple_double& c);
  static void setUpNodesOnSides(MatSimple_int& t);
};
