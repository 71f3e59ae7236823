// GridFV: the finite-volume grid: control volumes, the faces between them and on the boundary,
// the vertices that bound them and the dofs (computational nodes) where finite-volume fields
// hold their values, with the connectivity tables, the volume and face geometry, boundary
// indicators of dofs and faces, the finite-element grid it belongs to, and its grid file.
#pragma once

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fem/ElmItgRules.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "fvm/FVEnums.h"
#include "fvm/GridFVSizeInfo.h"
#include "gen/GridWithPts.h"
#include "gen/Indicators.h"
#include "la/Mat.h"
#include "templates/MatSimple.h"
#include "templates/MatSimpleH.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class GridLattice;

class GridFV : public GridWithPts {
public:
  static constexpr const char* type_info = "GridFV";

  // An empty grid: counts 0, one material, an empty vertex matrix, no finite-element grid.
  GridFV();
  // A cell-centred grid made from a lattice (GridLattice2GridFV).
  explicit GridFV(GridLattice& lat);
  // A vertex-centred grid made from a two-dimensional finite-element grid (GridFE2GridFV) by
  // the strategy FV_FELATTICE or FV_CVFE.
  GridFV(GridFE& grid, GridFVType type);
  GridFV(const GridFV& g);
  GridFV& operator=(const GridFV& g);
  ~GridFV() override;

  // --- the Grid interface
  void print(Os os) const override;                  // the grid file
  void scan(Is is) override;                         // reads the grid file
  int getNoSpaceDim() const override { return nsd; } // 1 to 3
  void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const override;
  const char* getInfo() const override { return type_info; }
  GridFV* cast2GridFV() const override { return const_cast<GridFV*>(this); }
  int getNoPoints() const override { return ndofs; } // the points are the dofs
  void startIterator() override { iter_dof = 0; }
  bool nextPt(Ptv0ddouble& x) override;
  bool nextPt(Ptv0ddouble& x, int& k);
  int nearestPoint(const Ptv0ddouble& x, double& dist, bool& found) override;
  // A labelled dump of every member, for inspection.
  virtual void debugPrint(Os os) const;
  // Reads a lattice grid's one-line form and converts it into this grid.
  virtual void scanLattice(Is is);

  // --- queries (indices are one-based and not checked)
  GridFVState getGridState() const { return grid_state; }
  GridFVType getGridType() const { return grid_type; }
  bool isLattice() const { return grid_type == FV_LATTICE; }
  GridFE* getGridFE() { return gridfe.getPtr(); }
  GridFV* getDualGrid() { return nullptr; }
  int getNoVolumes() const { return nvols; }
  int getNoFaces() const { return nfaces; }
  int getNoVertices() const { return nvertices; }
  int getNoDofs() const { return ndofs; }
  int getNoFaceDofs() const { return nfacedofs; }
  bool centerDofs() const { return center_dofs; }
  int loc2globVertex(int v, int i) const { return vol2vertices(v, i); }
  int loc2globFace(int v, int i) const { return vol2faces(v, i); }
  int loc2globVertexFace(int n, int i) const { return vertex2faces(n, i); }
  int loc2globFaceVertex(int f, int i) const { return face2vertices(f, i); }
  int loc2globVertexVol(int n, int i) const { return vertex2vols(n, i); }
  int getNeighborVol(int v, int i) const { return vol2vols(v, i); }
  int getFaceVol(int f, int i) const { return face2vols(f, i); }
  int getNoVolFaces(int v) const { return countOf(vol2faces, v); }
  int getNoVolVertices(int v) const { return countOf(vol2vertices, v); }
  int getNoFaceVertices(int f) const { return countOf(face2vertices, f); }
  int getNoVertexVols(int n) const { return countOf(vertex2vols, n); }
  int getNoVertexFaces(int n) const { return countOf(vertex2faces, n); }
  int getNoNeighborVols(int v) const { return countOf(vol2vols, v); }
  int getVolDof(int v) const { return vol2dof(v); }
  int getFaceDof(int f) const { return face2dof(f); }
  int getMaterialType(int v) const { return materials(v); }
  bool oneMaterialType() const { return onemat; }
  FVShape getVolShape(int v) const { return vol_shapes(v); }
  String getVolType(int v) const { return getEnumValue(vol_shapes(v)); }
  String getFaceType(int f) const;
  double getVolume(int v) const { return volumes(v); }
  double getFaceArea(int f) const { return faceareas(f); }
  double getVertexCoor(int n, int d) const { return (*vertex_coor)(n, d); }
  double getDofCoor(int k, int d) const { return (*dof_coor)(k, d); }
  double getCentroid(int v, int d) const { return (*center_coor)(v, d); }
  double getFaceMidpoint(int f, int d) const { return (*midpts_coor)(f, d); }
  const Ptv0ddouble& getVertexCoor(int n) { return rowPoint(*vertex_coor, n); }
  const Ptv0ddouble& getDofCoor(int k) { return rowPoint(*dof_coor, k); }
  const Ptv0ddouble& getCentroid(int v) { return rowPoint(*center_coor, v); }
  const Ptv0ddouble& getFaceMidpoint(int f) { return rowPoint(*midpts_coor, f); }
  void getVertexCoor(Ptv0ddouble& x, int n) const { copyRow(*vertex_coor, n, x); }
  void getDofCoor(Ptv0ddouble& x, int k) const { copyRow(*dof_coor, k, x); }
  void getCentroid(Ptv0ddouble& x, int v) const { copyRow(*center_coor, v, x); }
  const Ptv0ddouble& getVolDofCoor(int v) { return rowPoint(*dof_coor, vol2dof(v)); }
  const Ptv0ddouble& getFaceDofCoor(int f) { return rowPoint(*dof_coor, face2dof(f)); }
  const Ptv0ddouble& getFaceNormal(int f) const { return facenormals(f); }
  void getFaceList(int v, VecSimple_int& faces);
  int getNoBoInds() const { return dof_boinds.ok() ? dof_boinds->getNoIndicators() : 0; }
  String getBoIndName(int i) const { return dof_boinds->getName(i); }
  Indicators& dofIndicators() { return *dof_boinds; }
  Indicators& faceIndicators() { return *face_boinds; }
  const Indicators& dofIndicators() const { return *dof_boinds; }
  const Indicators& faceIndicators() const { return *face_boinds; }
  bool ok() const { return true; }

  // --- boundary indicators of the dofs (dofs true) or of the faces (false)
  Indicators& boundaryData(bool dofs);
  const Indicators& boundaryData(bool dofs) const;
  // Shares ind as the selected set.
  void attach(const Indicators& ind, bool dofs);
  void redefineBoInds(Is is, bool dofs);
  // "n=<terms> b<i>=[B]<box> ...": indicator i on (add) or off for the items inside each box
  // (dofs at their coordinates, faces at their midpoints); B: only items already marked.
  void addBoIndNodes(Is is, bool add, bool dofs);
  void addDofBoIndNodes(Is is, bool add);
  void addFaceBoIndNodes(Is is, bool add);
  void setBoInd(int k, int i, bool dofs) { boundaryData(dofs).set(k, i); }
  void clearBoInd(int k, int i, bool dofs) { boundaryData(dofs).clear(k, i); }
  void clearBoInds(bool dofs);
  void putBoIndName(const String& name, int i, bool dofs) { boundaryData(dofs).putName(name, i); }
  bool boDof(int k) const;
  bool boDof(int k, int i) const { return dof_boinds.ok() && dof_boinds->on(k, i); }
  bool boFace(int f) const;
  bool boFace(int f, int i) const { return face_boinds.ok() && face_boinds->on(f, i); }
  // Indicator i of the face at local position lf of volume v; false for an interior face.
  bool boFace(int v, int lf, int i) const;

  // --- setters
  void setGridState(GridFVState s) { grid_state = s; }
  void setGridType(GridFVType t) { grid_type = t; }
  void setGridType(const String& t) { assignEnum(grid_type, t); }
  void setGridFE(const GridFE& g) { gridfe.rebind(g); }
  void setVolType(int v, const String& shape) { assignEnum(vol_shapes(v), shape); }
  void setMaterialType(int v, int m) { materials(v) = m; }
  void putVertexCoor(double value, int n, int d) { (*vertex_coor)(n, d) = value; }
  void putVertexCoor(const Ptv0ddouble& x, int n) { putRow(*vertex_coor, n, x); }
  void putDofCoor(double value, int k, int d) { (*dof_coor)(k, d) = value; }
  void putDofCoor(const Ptv0ddouble& x, int k) { putRow(*dof_coor, k, x); }
  void putCenterCoor(double value, int v, int d) { (*center_coor)(v, d) = value; }
  void putCenterCoor(const Ptv0ddouble& x, int v) { putRow(*center_coor, v, x); }
  void putLoc2Glob4Vertex(int value, int v, int i) { vol2vertices(v, i) = value; }
  void putVolDof(int v, int k) { vol2dof(v) = k; }
  void putFaceDof(int f, int k) { face2dof(f) = k; }
  void setNoVerticesInVol(int v, int n) { setCount(vol2vertices, v, n); }
  void setNoVerticesInFace(int f, int n) { setCount(face2vertices, f, n); }
  void setNoFacesInVol(int v, int n) { setCount(vol2faces, v, n); }
  void setNoFacesNextToVertex(int n, int c) { setCount(vertex2faces, n, c); }
  void setNoVolumesNextToVertex(int n, int c) { setCount(vertex2vols, n, c); }
  void redimVol2Vols(int rows, int cols) { vol2vols.redim(rows, cols); }
  void redimVol2Faces(int rows, int cols) { vol2faces.redim(rows, cols); }
  void redimVol2Vertices(int rows, int cols) { vol2vertices.redim(rows, cols); }
  void redimFace2Vols(int rows, int cols) { face2vols.redim(rows, cols); }
  void redimFace2Vertices(int rows, int cols) { face2vertices.redim(rows, cols); }
  void redimVertex2Vols(int rows, int cols) { vertex2vols.redim(rows, cols); }
  void redimVertex2Faces(int rows, int cols) { vertex2faces.redim(rows, cols); }
  int getNoMaterials() const;
  void addMaterial(Is is);
  void addMaterial(int m, const MatSimple_double& polygon);
  void createDualGrid();

  // --- dimensioning (each true): vertex data, then faces and neighbours, then dofs
  bool redimVertexData(GridFVSizeInfo& s);
  bool redimFaceAndNeighborData(GridFVSizeInfo& s);
  bool redimDofData(GridFVSizeInfo& s);
  bool redim(GridFVSizeInfo& s);
  bool redim(const GridFV& g);
  // The counting pass of a converter: one-column tables that count faces announced in 2-D.
  void redim4Counting(GridFVSizeInfo& s);
  void updateSizeInfo(GridFVSizeInfo& s, int vol, int lf, int na, int nb);
  void computeDofSizes(GridFVSizeInfo& s);

  // --- connectivity: announcing faces and deriving the tables
  void putFaceData(int vol, int lf, int n);
  void putFaceData(int vol, int lf, int na, int nb);
  void putFaceData(int vol, int lf, int na, int nb, int nc, int nd);
  void putVertex2VolNeighbor(int n, int vol);
  void putVol2VolNeighbors();

  // --- geometry
  void computeVolTypes();
  void computeVolumes();
  double integrateCurrVolumePatch();
  void computeFaceAreas();
  void computeFaceNormals();
  void computeFaceNormals2D();
  void updateAttributes();
  Ptv0ddouble computeCentroid(int v) const;
  void moveDof2Centroid(Ptv0ddouble& x, int k, int v);
  Ptv0ddouble getFaceNormal(int f, int v) const;
  int getFaceOrientation(int f, int v) const { return face2vols(f, 1) == v ? 1 : -1; }
  // The two dofs coupled by face f, seen from v (0: from its first volume); a missing volume
  // gives the face's own dof. The pair is returned in a point of at least two components.
  Ptv0dint makeLoc2Glob4Face(int f, VecSimple_int& dofs, int v, bool more);
  Ptv0dint makeLoc2Glob4BoFace(int f, VecSimple_int& dofs, bool more) {
    return makeLoc2Glob4Face(f, dofs, 0, more);
  }
  // The dof of v; with nbrs also the neighbours' dofs in face order, where a boundary face
  // gives its own dof (0 when it has none).
  int makeLoc2Glob4Vol(int v, VecSimple_int& dofs, bool nbrs);
  int makeLoc2Glob4BoVol(int v, VecSimple_int& dofs, bool nbrs) {
    return makeLoc2Glob4Vol(v, dofs, nbrs);
  }
  void getVolVertexCoor(Mat_double& X, int v) const;
  void getFaceVertexCoor(Mat_double& X, int f) const;
  bool faceIsOnBoundary(int f) const { return face2vols(f, 2) == 0; }
  bool volumeIsOnBoundary(int v) const;

  // Width of the file's numbers for counts up to n ("%<w>d").
  static int numberWidth(int n);

private:
  friend class GridFVSizeInfo;
  friend class GridLattice2GridFV;
  friend class GridFE2GridFV;
  struct FileData;

  static int countOf(const MatSimple_int& t, int r) { return t(r, t.columns()); }
  static void setCount(MatSimple_int& t, int r, int n) { t(r, t.columns()) = n; }
  // Appends value to row r (count raised); false when the row is full.
  static bool appendTo(MatSimple_int& t, int r, int value);
  const Ptv0ddouble& rowPoint(const MatSimple_double& m, int r);
  void copyRow(const MatSimple_double& m, int r, Ptv0ddouble& x) const;
  static void putRow(MatSimple_double& m, int r, const Ptv0ddouble& x);
  void copyFrom(const GridFV& g);
  // Lets go of the coordinate matrices and indicators (possibly shared with another grid)
  // before a new dimensioning.
  void releaseShared();
  // A face of n vertices announced by volume vol as its local face lf.
  void announceFace(int vol, int lf, const int* vertex, int n);
  // The first face made with the n vertices in reverse order, 0 when there is none.
  int reversedFace(const int* vertex, int n) const;
  // The four vertices of quadrilateral v go around it (else they are in box-element order).
  bool quadListedAround(int v) const;

  // The face indicators are not the dofs' (another count or other names).
  bool faceIndicatorsDiffer() const;
  void printAscii(Os os) const;
  void printBinary(Os os) const;
  bool scanAscii(Is is, FileData& d) const;
  // The faces' own indicator names after the dofs' in the header, when the file has them.
  bool scanFaceIndicatorNames(Is& is, FileData& d) const;
  bool scanBinary(Is is, FileData& d) const;
  // Table widths of the header beyond what the rows read need are cut down (see the file).
  static void boundTableWidths(FileData& d);
  bool checkFile(const FileData& d) const;
  void commitFile(FileData& d);
  void markInBoxes(Is is, bool add, bool dofs);

  GridFVState grid_state = FV_PRIMARY;
  GridFVType grid_type = FV_LATTICE;
  Handle_GridFE gridfe;
  int nsd = 0;
  int nvols = 0;
  int nfaces = 0;
  int nvertices = 0;
  int ndofs = 0;
  int nfacedofs = 0;
  bool center_dofs = true;
  Handle_MatSimpleH_double vertex_coor;
  Handle_MatSimpleH_double dof_coor;
  Handle_MatSimpleH_double center_coor;
  Handle_MatSimpleH_double midpts_coor;
  MatSimple_int vol2vols;
  MatSimple_int vol2faces;
  MatSimple_int vol2vertices;
  MatSimple_int face2vols;
  MatSimple_int face2vertices;
  MatSimple_int vertex2vols;
  MatSimple_int vertex2faces;
  VecSimplest_FVShape vol_shapes;
  VecSimple_double volumes;
  VecSimple_double faceareas;
  VecSimple_Ptv_double facenormals;
  Handle_Indicators dof_boinds;
  Handle_Indicators face_boinds;
  bool onemat = true;
  VecSimple_int materials;
  VecSimple_int vol2dof;
  VecSimple_int face2dof;
  int face_counter = 0;
  Ptv0ddouble work_pt;
  int iter_dof = 0;
  ElmItgRules itg_rules{GAUSS_POINTS, -1};
  FiniteElement fe;
  String elm_name;
  Mat_double elm_coor;
};

using Handle_GridFV = Handle<GridFV>;

Os& operator<<(Os& os, const GridFV& g);
Is& operator>>(Is& is, GridFV& g);
