// ElmTensorProd: box elements whose functions are products of one-dimensional Lagrange
// polynomials on equally spaced nodes of [-1,1], of any dimension and order 1 to 5, and the
// named members of the family: ElmB2n1D, ElmB3n1D, the Hermite interval ElmBH2n1D, ElmB4n2D,
// ElmB9n2D, ElmB8n3D and ElmB27n3D.
#pragma once

#include <vector>

#include "fem/ElmDef.h"

class ElmTensorProd : public ElmDef {
public:
  ElmTensorProd(int nsd, int order);

  NumItgDomain getSideShape(int) const override { return BOX; }
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override;
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override { geomtFunc(N, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override {
    dLocGeomtFunc(dN, xi);
  }
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override {
    return ElmDef::findLocPt(x, xi, iterations, error, coor);
  }
  int getNoNodesOnEdge() const override { return n_; }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void drawEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                int nsegments) const override;
  void calcMidSideNodes(Mat_double&) override {}
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  // One-dimensional functions of n equally spaced nodes on [-1,1] at x, into entries 1..n
  // (nothing for n < 2); the raw forms write out[0..n-1].
  static void basis1D(Vec_double& N, int n, double x);
  static void Dbasis1D(Vec_double& D, int n, double x);
  static void D2basis1D(Vec_double& D2, int n, double x);
  static void basis1D(double* N, int n, double x);
  static void Dbasis1D(double* D, int n, double x);
  static void D2basis1D(double* D2, int n, double x);
  // Node k has the multi-index (i_1..i_nsd), first direction fastest, at
  // xi_d = (i_d - 1) 2/(n-1) - 1; side d (xi_d = +1) and side nsd+d (xi_d = -1) list their
  // nodes in increasing order.
  static void setUpNodeCoor(int n, int nsd, MatSimple_double& coor);
  static void setUpNodesOnSides(int n, int nsd, MatSimple_int& sides);

  int getNoNodesPerDir() const { return n_; }

protected:
  int n_; // nodes per direction

private:
  // The one-dimensional values (what = 0), first (1) or second (2) derivatives of every
  // direction at xi into work_.
  void oneDimensional(const Ptv0ddouble& xi, int what) const;
  double* work(int what, int d) const { return &work_[static_cast<size_t>((what * 3 + d) * n_)]; }

  std::vector<int> index_;           // node k, direction d: index_[k * nsd + d] (zero-based)
  mutable std::vector<double> work_; // 3 kinds x 3 directions x n
};

// The tensor-product element of a fixed order in nsd dimensions under a name of its own.
template <int Order, ElmClassName Name> class ElmTensorProdOfOrder : public ElmTensorProd {
public:
  explicit ElmTensorProdOfOrder(int nsd = 1) : ElmTensorProd(nsd, Order) {}
  const char* getInfo() const override { return type_info; }
  static constexpr const char* type_info = Name.s;
};
using ElmTensorProd1 = ElmTensorProdOfOrder<1, "ElmTensorProd1">;
using ElmTensorProd2 = ElmTensorProdOfOrder<2, "ElmTensorProd2">;

// Linear interval.
class ElmB2n1D : public ElmTensorProd {
public:
  ElmB2n1D();
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override;
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;
};

// Quadratic interval.
class ElmB3n1D : public ElmTensorProd {
public:
  ElmB3n1D();
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;
};

// Cubic Hermite interval: linear geometry; value and slope at each of the two nodes.
class ElmBH2n1D : public ElmB2n1D {
public:
  ElmBH2n1D();
  void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const override;
  void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const override;
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override;
  int getNoDof4scalarFunction(int) const override { return 2; }
  const char* getInfo() const override { return type_info; }
  static const char* type_info;
};

// Bilinear square, with an explicit point search.
class ElmB4n2D : public ElmTensorProd {
public:
  ElmB4n2D();
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const override { d2shape(d2N, xi); }
  bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                 const Mat_double& coor) override;
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
  static void d2shape(D2Array& d2N, const Ptv0ddouble& xi);
};

// Biquadratic square.
class ElmB9n2D : public ElmTensorProd {
public:
  ElmB9n2D();
  void calcMidSideNodes(Mat_double& coor) override;
  void fillNodePath(MatSimplest_int& path, bool verticesOnly) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;
};

// Trilinear cube.
class ElmB8n3D : public ElmTensorProd {
public:
  ElmB8n3D();
  void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const override { shape(G, xi); }
  void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const override { dshape(dG, xi); }
  void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;

  static void shape(Vec_double& N, const Ptv0ddouble& xi);
  static void dshape(Mat_double& dN, const Ptv0ddouble& xi);
};

// Triquadratic cube.
class ElmB27n3D : public ElmTensorProd {
public:
  ElmB27n3D();
  void calcMidSideNodes(Mat_double& coor) override;
  const char* getInfo() const override { return type_info; }
  static const char* type_info;
};
