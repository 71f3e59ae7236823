// ElmDef: the reference element every element type derives from: node and side tables, the
// geometry and basis functions with their local derivatives, the mapping to physical
// coordinates, the Newton search for the local point of a physical point, inside tests,
// a self-check and a printed description, and the drawing support shared by the subclasses.
#pragma once

#include <cstddef>

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "templates/ArrayGenSimple.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"

class GraphBasics;

// The triangle of a lattice cell a point of a two-dimensional element grid lies in: the whole
// cell (0) or one of the two halves (1, 2).
enum RectanglePartition : int { WHOLE_RECTANGLE = 0, LOWER_TRIANGLE, UPPER_TRIANGLE };

// Second local derivatives, indexed (function, direction, direction).
using D2Array = ArrayGenSimple_double;

// A class name as a template argument: element families written once as templates give each
// of their named members its own name (ElmConstBasis<ElmB4n2D, 15, "ElmB4gn1bn2D">).
template <std::size_t N> struct ElmClassName {
  char s[N];
  constexpr ElmClassName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      s[i] = name[i];
  }
};

class ElmDef : public virtual HandleId {
public:
  ElmDef(int geometryNodes, int basisNodes, int extraCount, int basisFunctions, int nsd, int sides,
         int geometryNodesPerSide, int basisNodesPerSide, const Ptv0dint& order, NumItgDomain shape,
         int elementType);
  // Isoparametric: geometry nodes = basis nodes = basis functions = nne.
  ElmDef(int nne, int nsd, int sides, int nodesPerSide, int order, NumItgDomain shape,
         int elementType);
  ~ElmDef() override = default;
  ElmDef(const ElmDef&) = delete;
  ElmDef& operator=(const ElmDef&) = delete;

  // --- element-type operations ("=0": every element type defines it) ---
  // The reference shape of a side (for the integration rules on it).
  virtual NumItgDomain getSideShape(int side) const = 0;
  // Function values into G (one entry per function) and local derivatives into dG (one row
  // per function, one column per local direction): the caller sizes them.
  virtual void geomtFunc(Vec_double& G, const Ptv0ddouble& xi) const = 0;
  virtual void basisFunc(Vec_double& N, const Ptv0ddouble& xi) const = 0;
  virtual void dLocGeomtFunc(Mat_double& dG, const Ptv0ddouble& xi) const = 0;
  virtual void dLocBasisFunc(Mat_double& dN, const Ptv0ddouble& xi) const = 0;
  // Second derivatives; this version sizes d2N (functions x nsd x nsd) and fills it with 0.
  virtual void d2LocBasisFunc(D2Array& d2N, const Ptv0ddouble& xi) const;
  // |xi_d| <= 1.001 (inside) and <= 0.999 (strictly inside); not-a-number is outside.
  virtual bool isInside(const Ptv0ddouble& xi) const;
  virtual bool isStrictlyInside(const Ptv0ddouble& xi) const;
  // Whether the physical point x may lie in the element of nodes coor (a quick test before the
  // point search); the base tests the nodes' bounding box.
  virtual bool canBeInside(const Ptv0ddouble& x, const Mat_double& coor) const {
    return canBeInsideBox(x, coor, false);
  }
  // The local coordinates of the element's centroid; the base gives the origin.
  virtual Ptv0ddouble setCentroid() const;
  // The local point xi whose image is x; true when it lies inside the element. iterations
  // and error tell how the search went.
  virtual bool findLocPt(const Ptv0ddouble& x, Ptv0ddouble& xi, int& iterations, double& error,
                         const Mat_double& coor);
  // The element's boundary as a closed path of sides, one row per side in the order they
  // follow each other, each the local nodes of the side from its first to its last (only the
  // two end nodes with verticesOnly). The base has no path: a fatal error.
  virtual void fillNodePath(MatSimplest_int& path, bool verticesOnly) const;
  // The geometry (basis) nodes on a side; the base: the same number on every side.
  virtual int getNoGeomtNodesOnSide(int) const { return geomtNodesPerSide_; }
  virtual int getNoBasisNodesOnSide(int) const { return basisNodesPerSide_; }
  // The degrees of freedom of a scalar function at a basis node; the base: 1.
  virtual int getNoDof4scalarFunction(int) const { return 1; }
  // The nodes on an edge of a three-dimensional element (order + 1), 0 in fewer dimensions.
  virtual int getNoNodesOnEdge() const { return nsd_ == 3 ? order_(1) + 1 : 0; }
  // Whether the type takes parameters of the application (FEM::customizeElmDef sets them each
  // time it is looked up); the base: false.
  virtual bool applicationDepPrms() { return false; }
  // Draws the element's outline (a side of it) of nodes coor, curved sides in nsegments pieces.
  virtual void drawElement(const Mat_double& coor, GraphBasics& gb, int nsegments) const = 0;
  virtual void drawSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const = 0;
  // Draws the edge shared by two sides; the base reports it is not offered.
  virtual void drawEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                        int nsegments) const;
  // The local point of vertex (i, j), and of the centre of cell (i, j) or its part, of the
  // element's two-dimensional drawing grid (on a side of a volume element); the base: the
  // square grid.
  virtual Ptv0ddouble getVertexPt2DGrid(int i, int j) const;
  virtual Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part) const;
  virtual Ptv0ddouble getVertexPt2DGrid(int i, int j, int side) const;
  virtual Ptv0ddouble getCenterPt2DGrid(int i, int j, RectanglePartition part, int side) const;
  // Places the mid-side nodes of coor from its vertices; the base reports it is not offered.
  virtual void calcMidSideNodes(Mat_double& coor);
  // The basis-node coordinates of an element that is not isoparametric (true); an
  // isoparametric element empties coor and returns false.
  virtual bool basisFuncNodes(MatSimple_double& coor);
  // The class name ("ElmDef" here, each element type its own).
  virtual const char* getInfo() const { return type_info; }
  // Cast query of the construction elements: null here.
  virtual const ElmDef* cast2ConstructionElmDef() const { return nullptr; }

  static const char* type_info;

  // --- counts and tables ---
  int getNoSpaceDim() const { return nsd_; }
  int getNoGeomtFunc() const { return geomtNodes_; }
  int getNoBasisNodes() const { return basisNodes_; }
  int getNoBasisFunc() const { return basisFunctions_; }
  int getNoSides() const { return sides_; }
  int getElementType() const { return elementType_; }
  NumItgDomain getDomainShape() const { return shape_; }
  bool isoparametric() const { return isoparametric_; }
  Ptv0dint getOrder() const { return order_; }
  Ptv0ddouble centroid() const { return centroid_; }
  Ptv0ddouble getLocalGeomtCoor(int i) const;
  Ptv0ddouble getLocalBasisCoor(int i) const;
  int getNodeOnSide(int side, int k) const { return sideNodes_(side, k); }
  int getBasisNodeOnSide(int side, int k) const { return sideBasisNodes_(side, k); }
  void getNodeOnSide(int side, VecSimple_int& nodes) const;
  bool useMxMapping() const { return mxMapping_; }
  bool valueNodeRepresentation() const { return valueNodeRepresentation_; }
  bool simpleTopology() const { return simpleTopology_; }

  // --- mapping and point location ---
  // x = sum_i G_i coor(i, :) (x gets one component per column of coor).
  void mapping(Ptv0ddouble& x, const Mat_double& coor, const Vec_double& G) const;
  void mapping(Ptv0ddouble& x, const Ptv0ddouble& xi, const Mat_double& coor) const;
  Ptv0ddouble mapping(const Ptv0ddouble& xi, const Mat_double& coor) const;
  // x within the bounding box of the rows of coor (widened by 20 % of its extent when
  // enlarge is set) up to the comparison tolerance.
  bool canBeInsideBox(const Ptv0ddouble& x, const Mat_double& coor, bool enlarge) const;
  bool isOnElmBoundary(const Ptv0ddouble& xi) const {
    return isInside(xi) && !isStrictlyInside(xi);
  }
  // Rows of coor marked -99999 get the image of this element's local node under interp.
  void calcMidSideNodes(Mat_double& coor, ElmDef* interp, const Mat_double& interpCoor);
  bool checkNandPt(Vec_double& N, const Ptv0ddouble& xi, bool geometry) const;
  bool checkdNandPt(Mat_double& dN, const Ptv0ddouble& xi, bool geometry) const;
  // Warns about geometry functions that are not 1 at their node and 0 at the others, and
  // about sums of functions and derivatives that are not 1 and 0.
  void consistencyCheck();
  void compatibilityCheck(const Mat_double& coor) const;
  void print(Os os) const;

  // --- drawing support ---
  void setResolution2DGrid(int n) { resolution2D_ = n; }
  void drawCurvedLine(int dir, const Ptv0ddouble& from, const Ptv0ddouble& to,
                      const Mat_double& coor, int nsegments, GraphBasics& gb) const;
  void drawBoxElmSide(int side, const Mat_double& coor, GraphBasics& gb, int nsegments) const;
  void drawBoxElmEdge(int side1, int side2, const Mat_double& coor, GraphBasics& gb,
                      int nsegments) const;
  void drawAllSides(const Mat_double& coor, GraphBasics& gb, int nsegments) const;
  Ptv0ddouble getPt2DGridSqr(double i, double j, int size) const;
  Ptv0ddouble getPt2DGridSqr(double i, double j, int size, int side) const;
  Ptv0ddouble getPt2DGridTri(double i, double j, int size) const;
  Ptv0ddouble getPt2DGridTri(double i, double j, int size, int side) const;
  Ptv0ddouble getCenterPt2DGridSqr(int i, int j, RectanglePartition part) const;
  Ptv0ddouble getCenterPt2DGridSqr(int i, int j, RectanglePartition part, int side) const;
  Ptv0ddouble getCenterPt2DGridTri(int i, int j, RectanglePartition part) const;
  Ptv0ddouble getCenterPt2DGridTri(int i, int j, RectanglePartition part, int side) const;

protected:
  // A polyline through the mapped local nodes (geometry-node numbers) of the list.
  void drawPolyline(std::initializer_list<int> nodes, const Mat_double& coor,
                    GraphBasics& gb) const;
  // The direction fixed on a box side and its value (+1 for sides 1..nsd, -1 otherwise).
  void boxSide(int side, int& dir, double& value) const;
  // Gives the element a basis of its own on `nodes` basis nodes (one function each) beside its
  // geometry: not isoparametric, the basis-node coordinates sized nodes x nsd and the basis side
  // table sides x nodesPerSide (both filled with 0; the table is kept when nodesPerSide is 0),
  // the order in every direction, the two representation flags and the element-type number.
  void setSeparateBasis(int nodes, int nodesPerSide, int order, bool valueNodes,
                        bool simpleTopology, int elementType);

  int nsd_;
  int geomtNodes_;
  int basisNodes_;
  int extraCount_;
  int basisFunctions_;
  int sides_;
  Ptv0dint order_;
  bool isoparametric_;
  NumItgDomain shape_;
  int elementType_;
  MatSimple_double geomtCoor_;
  MatSimple_double basisCoor_;
  Ptv0ddouble centroid_;
  mutable Vec_double geomtValues_;
  mutable Vec_double basisValues_;
  MatSimple_int sideNodes_;
  MatSimple_int sideBasisNodes_;
  int geomtNodesPerSide_;
  int basisNodesPerSide_;
  bool mxMapping_ = false;
  bool valueNodeRepresentation_ = true;
  bool simpleTopology_ = true;
  int resolution2D_ = 0;

private:
  void init(const Ptv0dint& order, const char* className);
  mutable Mat_double dGwork_; // local geometry derivatives of the point search
};

using Handle_ElmDef = Handle<ElmDef>;
