// ElmItgRules: the numerical integration rule of one element type, Gauss or nodal points in
// local coordinates with their weights, made from the element's shape and order plus a
// relative order, and remade only when the element type or a setting changes. The static
// generators give the interval, triangle and tetrahedron rules and their tensor products.
#pragma once

#include "bt/EnumTables.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "la/Mat.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class ElmDef;
class MenuSystem;

using VecSimple_Ptv_double = VecSimple<Ptv_double>;
using VecSimplest_VecSimple_Ptv_double = VecSimplest<VecSimple<Ptv_double>>;
using VecSimplest_VecSimple_double = VecSimplest<VecSimple<double>>;

class ElmItgRules : public HandleId {
public:
  explicit ElmItgRules(NumItgPoints type = GAUSS_POINTS, int relativeOrder = 0);
  ~ElmItgRules() override = default;

  // Makes the volume rule of e when the element type, its dimension or a setting changed;
  // true when a rule was made.
  bool refill(ElmDef& e);
  // The rule of one side of e: made on the reference side (an interval, square or triangle)
  // and placed on the side, so every point has the element's nsd local coordinates. The side
  // rule is made once per element type (for a prism, whose sides differ in shape, at every
  // call) and only re-placed when the side changes; true when it was made anew.
  bool refill(ElmDef& e, int side);
  // A rule of the given order per direction (used as it is) without an element.
  void refill(int order, int nsd, NumItgDomain shape);

  void setPointType(NumItgPoints type);
  void setRelativeOrder(int order);
  void setRelativeOrder(const Ptv0dint& orders);
  NumItgPoints getPointType() const { return pointType_; }
  Ptv0dint getRelativeOrder() const { return relativeOrders_; }
  int getNoPoints() const { return points_.size(); }
  int getNoSpaceDim() const { return pointDim_; }
  Ptv0ddouble point(int i) const { return points_(i); }
  void point(Ptv0ddouble& x, int i) const { x = points_(i); }
  double weight(int i) const { return weights_(i); }
  const VecSimple_Ptv_double& getPoints() const { return points_; }
  const VecSimple_double& getWeights() const { return weights_; }

  void ignoreRefill() { refillIgnored_ = true; }
  void acceptRefill() { refillIgnored_ = false; }
  // A rule given by hand; a later refill replaces it unless refills are ignored.
  void setPointsAndWeights(const VecSimple_Ptv_double& points, const VecSimple_double& weights);
  void redimWhenNsdIsKnown(int nsd);

  bool operator==(const ElmItgRules& other) const;
  bool operator!=(const ElmItgRules& other) const { return !(*this == other); }
  bool ok() const;

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  void scan(MenuSystem& menu);

  void print(Os os) const;
  void print(Os os, const VecSimple_Ptv_double& points, const VecSimple_double& weights) const;

  // Generators: n one-component points on [-1,1] (GAUSS_POINTS n = 1..10, NODAL_POINTS 1..3);
  // the symmetric triangle rules exact for degree k = 1..5 (weights sum to 1/2); the
  // tetrahedron rules for k = 1..3 (weights sum to 1/6).
  static void rulesInterval(VecSimple_Ptv_double& points, VecSimple_double& weights,
                            NumItgPoints type, int n);
  static void rulesTriangle(VecSimple_Ptv_double& points, VecSimple_double& weights,
                            NumItgPoints type, int k);
  static void rulesTetrahedra(VecSimple_Ptv_double& points, VecSimple_double& weights,
                              NumItgPoints type, int k);
  // Tensor product of factor rules, the first factor varying fastest.
  static void combine(const VecSimplest_VecSimple_Ptv_double& dirPoints,
                      const VecSimplest_VecSimple_double& dirWeights, VecSimple_Ptv_double& points,
                      VecSimple_double& weights);
  // A rule on [-1,1] moved to [0,1].
  static void reduceInterval(VecSimple_Ptv_double& points, VecSimple_double& weights);
  static void redim(VecSimple_Ptv_double& points, VecSimple_double& weights, int n, int nsd);
  static void redim(VecSimple_Ptv_double& points, int n, int nsd);

  // Placing the points of a side rule on a side: pts must hold as many points as sidePts, each
  // with the element's nsd components.
  static void refSide2SideBox(int side, const VecSimple_Ptv_double& sidePts,
                              VecSimple_Ptv_double& pts);
  static void refSide2SideTriangle(int side, const VecSimple_Ptv_double& sidePts,
                                   VecSimple_Ptv_double& pts);
  static void refSide2SideTetrahedra(int side, const VecSimple_Ptv_double& sidePts,
                                     VecSimple_Ptv_double& pts);
  static void refSide2SidePrism(int side, const VecSimple_Ptv_double& sidePts,
                                VecSimple_Ptv_double& pts);
  // x = a + (s/2 + 1/2)(b - a) in two components: s in [-1,1] along the segment a..b.
  static void side1Dto2D(double s, const Ptv0ddouble& a, const Ptv0ddouble& b, Ptv0ddouble& x);

  // The outward normal and surface factor by the shape of the rule held.
  void normalVectorAndDs(const Mat_double& J, int side, double& ds, Ptv0ddouble& n) const {
    normalVectorAndDs(shape_, J, side, ds, n);
  }
  // The outward unit normal n and the surface factor ds of a side at a point whose Jacobian
  // has the rows J(r, :) = dx/dxi_r, by the shape family of the element.
  static void normalVectorAndDs(NumItgDomain shape, const Mat_double& J, int side, double& ds,
                                Ptv0ddouble& n);
  static void normalVectorAndDsInBox(const Mat_double& J, int side, double& ds, Ptv0ddouble& n);
  static void normalVectorAndDsInTriangle(const Mat_double& J, int side, double& ds,
                                          Ptv0ddouble& n);
  static void normalVectorAndDsInPrism(const Mat_double& J, int side, double& ds, Ptv0ddouble& n);
  // The fixed direction i and value (+1 or -1) of a box side, and its tangential directions j
  // and k in cyclic order (0 when there is none); false after the report of an illegal side.
  static bool sideVarsInBox(int side, int nsd, int& i, int& j, int& k, double& value);

protected:
  // The rule of the stored shape, domain dimension and dir_order (side 0: a volume rule).
  void makeRules(int side);
  // dir_order of element e: its polynomial order plus the relative order plus one, per
  // direction (the relative orders take the common one when their length is not e's dimension).
  void setDirOrder(const ElmDef& e);

  NumItgPoints pointType_;
  NumItgDomain shape_ = BOX;
  int elementType_ = 0;
  Ptv0dint dirOrder_;
  Ptv0dint relativeOrders_;
  int pointDim_ = 0;
  int domainDim_ = 0;
  VecSimple_Ptv_double points_;
  VecSimple_double weights_;
  VecSimple_Ptv_double sidePoints_; // a side rule on the reference side, before placing
  int relativeOrder_;
  bool refillIgnored_ = false;
  bool remake_ = true;
};
