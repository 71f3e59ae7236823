// GridFE: the unstructured finite-element grid: node coordinates, element connectivity, element
// types, materials and named boundary indicators, with its grid file (ASCII or binary body), the
// point search, moves, scaling, renumbering and the conversion of uniform lattices.
//
// Storage: coordinates (nno x nsd_physical) and connectivity (nel x maxnne) are contiguous
// row-major matrices; a grid of several element types keeps per element a small id into its own
// table of type names; the indicator marks are one byte per node and indicator.
#pragma once

#include <cstdint>
#include <vector>

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fdm/GridLattice.h"
#include "fem/GridFEInfo.h"
#include "gen/GridWithPts.h"
#include "gen/Indicators.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"
#include "templates/VecSimpleH.h"
#include "templates/VecSimplest.h"

class ElmDef;
class DegFreeFE;
class FieldFE;
class FieldsFunc;
class FieldsFE;
class Matrix_double;
class Vector_double;
template <class T> class SetDistinct;
using VecSimplest_SetDistinct_int = VecSimplest<SetDistinct<int>>;

class GridFE : public GridWithPts {
public:
  static constexpr const char* type_info = "GridFE";
  // The point search goes through the lattice cover of the grid (true) or tries every element.
  static bool smart_pt_search;

  GridFE();
  GridFE(const GridFE& g);
  ~GridFE() override;
  GridFE& operator=(const GridFE& g);

  // --- the grid interface
  void print(Os os) const override;
  void scan(Is is) override;
  int getNoSpaceDim() const override { return nsd; }
  void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const override;
  void isToBeChanged() override;
  const char* getInfo() const override { return type_info; }
  // Mirrors coordinate dir of every node (and the lattice description) in x_dir = pos; the
  // element tables stay, so every element changes orientation.
  void flipAroundSymmetryPlane(int dir, double pos) override;
  GridFE* cast2GridFE() const override { return const_cast<GridFE*>(this); }
  int getNoPoints() const override { return nno; }
  void startIterator() override { iter_node = 0; }
  bool nextPt(Ptv0ddouble& x) override;
  bool nextPt(Ptv0ddouble& x, int& n);
  void scale() override;
  void unscale() override;
  int nearestPoint(const Ptv0ddouble& x, double& distance, bool& found) override;
  using GridWithPts::getMinMaxCoord;
  using GridWithPts::nearestPoint;

  virtual bool notEqual(const GridFE& g, int level = 3, bool silent = false) const;
  virtual bool isLattice() const;
  virtual bool isReallyLattice() const;
  virtual void newNodalNumbering(VecSimpleH_int& old2new);
  virtual void getNodalMapping(VecSimpleH_int& map, bool& identity) const;
  // Hooks of grids with hanging-node constraints; nothing to do here.
  virtual void constraintCouplings(VecSimplest_SetDistinct_int&, int) {}
  virtual int getNoConstraints() const { return 0; }
  virtual int calcBandwidth() const;
  virtual int getGridLevelNo() const { return 1; }
  virtual GridFE& getStartGrid() { return *this; }
  virtual void modify4constraints(DegFreeFE&, Matrix_double&, Vector_double&) {}
  virtual void modifyField4constraints(FieldFE&) {}

  // The width of node and element numbers in the grid file of a grid of nno nodes: one more
  // than the digits of nno, from the decimal logarithm as the file has always computed it
  // (1000 and 1000000 give 4 and 7).
  static int numberWidth(int nno);

  // --- construction and sizing
  bool redim(int nsd, int nno, int nel, int maxnne, int nbind, int nne, bool onematerial);
  // The later library revision: keepBfg false also drops the link to the basis-function grid.
  bool redim(int nsd, int nno, int nel, int maxnne, int nbind, int nne, bool onematerial,
             bool keepBfg);
  void setNoPhysicalSpaceDim(int n);
  bool ok() const;

  // --- nodes and elements (unchecked inline accessors)
  int getNoPhysicalSpaceDim() const { return nsd_physical; }
  int getNoNodes() const { return nno; }
  int getNoElms() const { return nel; }
  int getMaxNoNodesInElm() const { return maxnne; }
  double getCoor(int n, int d) const { return coor(n, d); }
  void putCoor(double x, int n, int d) { coor(n, d) = x; }
  void getCoor(Ptv0ddouble& x, int n) const;
  Ptv0ddouble getCoor(int n) const;
  void putCoor(const Ptv0ddouble& x, int n);
  void fillCoor(double v) { coor.fill(v); }
  const MatSimple_double& getCoor() const { return coor; }
  const MatSimple_int& getConnectivity() const { return nodel; }
  void getElmCoor(Mat_double& c, int e) const;
  int loc2glob(int e, int i) const { return nodel(e, i); }
  void putLoc2Glob(int node, int e, int i) { nodel(e, i) = node; }
  int getNoNodesInElm(int e) const { return nne != 0 ? nne : nne_all(e); }
  void setNoNodesInElm(int e, int n);
  bool allElmsOfSameType() const { return nne > 0; }
  const String& getElmType(int e) const {
    return nne != 0 ? elm_tp : elmTypeNames(elmTypeId[e - 1]);
  }
  void setElmType(const String& name);
  void setElmType(int e, const String& name);
  void setElmType(const String& from, const String& to);
  // New elements over the same nodes: one row of conn per element, all of one type with as
  // many nodes as conn has columns (element types, materials and node data are kept).
  void replaceConnectivity(const MatSimple_int& conn);
  bool isNodeInElm(int n, int e) const;
  void updateElmConnect(int oldNode, int newNode);
  int getMaterialType(int e) const { return onematerial ? 1 : material_type(e); }
  void setMaterialType(int e, int m);
  bool oneMaterialType() const { return onematerial; }
  int getNoMaterials() const;
  bool hasUniformMesh() const { return uniform_mesh; }
  void setUniformMesh() { uniform_mesh = true; }
  void setNonUniformMesh();
  const GridLattice* getLattice() const { return lattice.getPtr(); }
  GridLattice* getLattice() { return lattice.getPtr(); }
  void attachScale(const SpaceTimeScale& s);
  // The lattice the nodes and elements are numbered by (shared); null: none.
  void setLatticeDescription(const GridLattice* L) {
    if (L)
      lattice.rebind(L);
    else
      lattice.detach();
  }

  // --- boundary indicators
  int getNoBoInds() const { return boinds.ok() ? boinds->getNoIndicators() : 0; }
  bool boNode(int n, int i) const { return boinds.ok() && boinds->on(n, i); }
  bool boNode(int n) const;
  bool boInd(int i) const;
  bool boNodesInElm(int e, int i) const;
  bool boNodesInElm(int e) const;
  void setBoInd(int n, int i) { boundaryData().set(n, i); }
  void clearBoInd(int n, int i) { boundaryData().clear(n, i); }
  void clearBoInds();
  String getBoIndName(int i) const { return boundaryData().getName(i); }
  void putBoIndName(const String& name, int i) { boundaryData().putName(name, i); }
  Indicators& boundaryData();
  const Indicators& boundaryData() const;
  void attach(const Indicators& ind) { boinds.rebind(ind); }
  void redefineBoInds(Is is) { boundaryData().redefine(is); }
  // "n=2 b1=[1,1]x[0,0.5] b2=B[1,1]x[0.5,1]": switches the indicators of the nodes in the boxes
  // on (add) or off; a B restricts the term to nodes that already carry some indicator.
  void addBoIndNodes(Is is, bool add);

  // --- materials by region
  // "m=2 [0,0.5]x[0,1]": the elements whose centroid lies in the box get the material.
  void addMaterial(Is is);
  int addMaterial(int m, const MatSimple_double& polygon);
  // 0 outside, 1 inside, 2 on the boundary of a closed polygon (last row = first row).
  static int insidePolygon(const MatSimple_double& polygon, const Ptv0ddouble& x);

  // --- point search (-99999 in every local coordinate and element 0: not found)
  void findElmAndLocPt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int* iterations = nullptr,
                       double* error = nullptr);
  void findElmAndLocPt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int& node,
                       bool elm_first = false, int* iterations = nullptr, double* error = nullptr);
  void findElmAndLocPtFE(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int* iterations = nullptr,
                         double* error = nullptr);
  void findElmAndLocPtLatt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc,
                           int* iterations = nullptr, double* error = nullptr);
  int isNode(const Ptv0ddouble& x);
  int searchPoint(const Ptv0ddouble& x) const;
  double calcTolerance(double f) const;

  // --- element geometry
  Ptv0ddouble getLocalCoor(int e, int i) const;
  Ptv0ddouble getLocalCentroid(int e) const;
  Ptv0ddouble getGlobalCentroid(int e) const;
  Ptv0ddouble getGlobalMeanCentroid(int e) const;
  void boundingBox(int e, Ptv0ddouble& min, Ptv0ddouble& max) const;
  bool boSide(int e, int side, int ind, const ElmDef& def) const;
  // The element definition of element e's type (cached; shared with the other queries).
  ElmDef& elmDef(int e) const;
  ElmDef& elmDef(const String& name, int nsdDef) const;
  // Whether the element-type registry knows the name.
  static bool knownElmType(const String& name);

  // --- topology
  void nodeCouplings(int n, VecSimple_int& nodes);

  // --- moves; each ends the lattice description and announces the change
  void move(const Mat_double& c);
  void move(const Vec_double& v, int dir);
  void move(const GridFE& g);
  void move(FieldsFunc& f, double t);
  // Coordinate j of node n += factor x (value of component j of u at node n).
  void move(const FieldsFE& u, double factor);

  // --- lattice grids
  GridFE& operator=(const GridLattice& L);
  void scanLattice(Is is);
  void refineIfBox(const Ptv0dint& factor);

  // The cache of derived data (neighbour tables, cover of the point search).
  GridFEInfo& additionalInfo() const { return info; }

  // The basis-function grid built over this grid (set and cleared by that grid; not owned).
  GridWithPts* associated_bfg = nullptr;

protected:
  void printAscii(Os os) const;
  void printBinary(Os os) const;
  void endOfMove();
  // The id of a type name in the table of the grid's element types (added when new).
  int elmTypeIdOf(const String& name);

  MatSimple_int nodel;
  MatSimple_double coor;
  Handle_Indicators boinds;
  int nne = 0;
  VecSimple_int nne_all;
  int maxnne = 0;
  String elm_tp;
  VecSimple_String elmTypeNames;        // the distinct type names of a grid of several types
  std::vector<std::uint16_t> elmTypeId; // per element: its index (1-based) into elmTypeNames
  bool onematerial = true;
  VecSimple_int material_type;
  int nsd = 0;
  int nsd_physical = 0;
  int nno = 0;
  int nel = 0;
  Handle_VecSimpleH_int new_numbering;
  mutable GridFEInfo info;
  bool uniform_mesh = false;
  bool same_elm_tp = false;
  Handle<GridLattice> lattice;
  int iter_node = 0;
  mutable Mat_double elm_coor;

private:
  // The grid file reader collects the whole file before it changes the grid.
  struct FileHeader;
  struct FileBody;
  bool scanAscii(Is is, const FileHeader& h, FileBody& b) const;
  bool scanBinary(Is is, const FileHeader& h, FileBody& b) const;
  // The nodes of an element of the named type in a grid of the file's dimension; 0 after a
  // report when the type is unknown, has more dimensions than the grid or more nodes than the
  // file's largest element (known before a type that grows with the dimension is built).
  int fileElmNodes(const String& type, const FileHeader& h) const;
  void commitFile(const FileHeader& h, FileBody& b);
  // The element definitions created so far, by type name and dimension.
  struct ElmDefEntry {
    String name;
    int nsd;
    mutable Handle<ElmDef> def;
  };
  mutable std::vector<ElmDefEntry> elmdefs;
};

using Handle_GridFE = Handle<GridFE>;

Os& operator<<(Os& os, const GridFE& g);
Is& operator>>(Is& is, GridFE& g);
