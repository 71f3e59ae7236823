// BasisFuncGrid: the grid of basis-function nodes over a finite-element grid, the points that
// carry the degrees of freedom of a field, with their numbering per element and their
// essential-boundary indicators. Isoparametric elements hold nothing of their own and every
// question is answered by the geometry grid; other element types get their own nodes,
// numbering and indicators generated from the geometry grid and the element definition.
#pragma once

#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "fem/HandleElmDefs.h"
#include "gen/GridWithPts.h"
#include "gen/Indicators.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class FieldsFE;

class BasisFuncGrid : public GridWithPts {
public:
  static constexpr const char* type_info = "BasisFuncGrid";

  BasisFuncGrid();
  explicit BasisFuncGrid(const GridFE& g);
  // A grid over b's geometry grid with b's element type.
  BasisFuncGrid(const BasisFuncGrid& b);
  BasisFuncGrid& operator=(const BasisFuncGrid&) = delete;
  ~BasisFuncGrid() override;

  // Isoparametric over g: every count 0, the dimensions from g.
  void redim(const GridFE& g);

  // --- the grid interface
  void print(Os os) const override;
  void scan(Is is) override;
  int getNoSpaceDim() const override { return nsd; }
  void getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const override;
  // Mirrors the geometry grid and the own basis nodes in x_dir = pos.
  void flipAroundSymmetryPlane(int dir, double pos) override;
  void isToBeChanged() override;
  const char* getInfo() const override { return type_info; }
  BasisFuncGrid* cast2BasisFuncGrid() const override { return const_cast<BasisFuncGrid*>(this); }
  int getNoPoints() const override { return isoparametric_ ? grid_->getNoPoints() : nno; }
  void startIterator() override;
  bool nextPt(Ptv0ddouble& x) override;
  bool nextPt(Ptv0ddouble& x, int& n);
  void scale() override;
  void unscale() override;
  int nearestPoint(const Ptv0ddouble& x, double& distance, bool& found) override;
  using GridWithPts::getMinMaxCoord;
  using GridWithPts::nearestPoint;

  // --- element type and numbering
  // The first argument is not used.
  void setElmType(const String& geometry_type, const String& basis_type);
  void setElmType(const String& basis_type);
  // Numbers the basis-function nodes and degrees of freedom of a non-isoparametric type.
  void generateMesh();
  void fillIndicators(Indicators& ind);
  void attach(Indicators& ind, bool fill);
  bool update();
  bool ok() const;
  bool notEqual(const BasisFuncGrid& b) const;
  void attachScale(const SpaceTimeScale& s);
  void move(bool coordinates_not_needed);
  // Every basis-function node moves by factor times the displacement u (one component per
  // space dimension, fields on the geometry grid) at the node; the geometry grid is moved by
  // its own move.
  void move(const FieldsFE& u, double factor);

  // --- queries
  GridFE& grid() { return grid_.getRef(); }
  const GridFE& grid() const { return grid_.getRef(); }
  bool isoparametric() const { return isoparametric_; }
  bool moved() const { return moved_; }
  int getNoPhysicalSpaceDim() const { return nsd_physical; }
  int getNoNodes() const { return isoparametric_ ? grid_->getNoNodes() : nno; }
  int getNoNodesInElm(int e) const { return isoparametric_ ? grid_->getNoNodesInElm(e) : nne; }
  int loc2glob(int e, int i) const {
    return isoparametric_ ? grid_->loc2glob(e, i) : loc2glob_arr(e, i);
  }
  void loc2glob(VecSimple_int& v, int e) const;
  // The degree-of-freedom table of a non-isoparametric grid (nel x nbe, row-major).
  const MatSimple_int& dofTable() const { return loc2glob_arr; }
  // The basis-node table of a non-isoparametric grid (nel x nne).
  const MatSimple_int& nodeTable() const { return nodel; }
  double getCoor(int n, int d) const { return isoparametric_ ? grid_->getCoor(n, d) : coor(n, d); }
  void getCoor(Ptv0ddouble& x, int n) const;
  Ptv0ddouble getCoor(int n) const;
  const String& getElmType(int e) const { return isoparametric_ ? grid_->getElmType(e) : elm_tp; }
  bool allElmsOfSameType() const { return isoparametric_ ? grid_->allElmsOfSameType() : true; }
  int getNoBasisFuncInElm(int e) const;
  int getNoBasisFuncAtBasisNodeInElm(int i, int e) const;
  int getBasisFuncNoInElm(int i, int e, int k) const;
  int getTotalNoDof() const { return isoparametric_ ? grid_->getNoNodes() : nbf; }
  int getBasisFuncNode(int i) const;
  int node2dof(int n) const;
  Indicators& getEssBoInds() { return essbind.getRef(); }
  const Indicators& getEssBoInds() const { return essbind.getRef(); }
  int getNoBoInds() const;
  bool essBoNode(int n) const;
  bool essBoNode(int n, int i) const;
  void setBoInd(int n, int i);
  void clearBoInd(int n, int i);
  bool essBoNodesInElm(int e, int i) const;
  bool essBoNodesInElm(int e) const;
  int isNode(const Ptv0ddouble& x);

private:
  // The element definition of the basis type (nsd of the grid).
  ElmDef& basisDef() const;
  // Reads the numbering part of the text form; false (reported) when it is incomplete or
  // inconsistent, and then nothing is kept.
  bool scanNumbering(Is& is);
  // node2dof_arr from the element tables; false (reported) when they disagree.
  bool rebuildNode2Dof();
  void clearOwnData();
  // at(n, e, i) once for every basis-function node n, with the first element e (and its local
  // node i) that holds it.
  template <class At> void forEachBasisNode(At&& at) const;

  Handle_GridFE grid_;
  bool isoparametric_ = true;
  int nsd = 0, nsd_physical = 0;
  int nno = 0;
  int nbf = 0;
  int nbe = 0;
  int nne = 0;
  int nbind = 0;
  Handle_Indicators essbind;
  MatSimple_double coor;
  String elm_tp;
  mutable HandleElmDefs elmdefs;
  MatSimple_int nodel;
  MatSimple_int loc2glob_arr;
  VecSimple_int node2dof_arr;
  int iter_node = 0;
  bool moved_ = false;
};

using Handle_BasisFuncGrid = Handle<BasisFuncGrid>;
