// FiniteElement: the evaluation context of one element of a finite-element grid at one point:
// the current element (number, type, geometry-node coordinates), an attached integration rule
// with its point loop, and the basis functions, derivatives and Jacobian at the current point.
// Basis values of isoparametric types are tabulated once per element type and rule; only the
// Jacobian data are refreshed per element (once per element for linear simplices, never with
// "-bfeopt" on a grid of identical elements). Nothing is allocated in the element and point loops.
#pragma once

#include <memory>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "fem/BasisFuncAtPt.h"
#include "fem/ElmItgRules.h"
#include "fem/HandleElmDefs.h"
#include "fem/grid/BasisFuncGrid.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "templates/Ptv.h"

class FEM;
class FieldFE;

class FiniteElement : public HandleId {
public:
  FiniteElement();
  // Only isoparametric elements: a false flag is reported (and the context still attached).
  FiniteElement(const GridFE& grid, bool isoparametric_elements);
  explicit FiniteElement(const BasisFuncGrid& bf);
  ~FiniteElement() override;
  FiniteElement(const FiniteElement&) = delete;
  FiniteElement& operator=(const FiniteElement&) = delete;

  // --- attachment
  // The grid's basis-function grid (one is made and linked to the grid when it has none).
  void attach(const GridFE& grid);
  void attach(const BasisFuncGrid& bf);
  void detach();
  void init();
  // Reads "-bfeopt ON|OFF": tabulated point data for every element of a uniform one-type grid.
  void preprocess();
  bool ok() const;

  // --- loading an element (true when the element type changed)
  // An element type with parameters of the application (ElmDef::applicationDepPrms) is passed
  // to fem's customizeElmDef each time it is looked up, when fem is given.
  bool redim(int e, FEM* fem = nullptr);
  bool refill(int e, FEM* fem, bool geometry_only = true, bool refill_rules = true);
  bool refill(int e, ElmItgRules& rules, bool refill_rules = true);
  bool setLocalEvalPts(ElmItgRules& rules, bool refill_rules = true);
  // --- an element without a grid, given by its geometry-node coordinates (the later revision)
  // Space dimension of such elements; detaches any grid.
  void manualInit(int nsd);
  // The element of type elmtype with these node coordinates (element number 0).
  bool redim(const Mat_double& coor, const String& elmtype, FEM* fem = nullptr);
  // As redim; with new_type false and a rule attached, the kept rule is set up again.
  bool refill(const Mat_double& coor, const String& elmtype, FEM* fem, bool new_type,
              bool refill_rules);
  bool refill(const Mat_double& coor, const String& elmtype, ElmItgRules& rules,
              bool refill_rules = true);
  void refill4side(int s, bool refill_rules = true);

  // --- the integration-point loop
  int initNumItg();
  bool moreItgPoints() const {
    if (!attached_rules.ok())
      return noRule("FiniteElement::nextNumItgPt",
                    "No ElmItgRules object, use refill(int,ElmItgRules&)!");
    return itg_pt < no_itg_pts;
  }
  void update4nextItgPt();
  void update4nextItgPt(int i);
  int getCurrentItgPt() const { return itg_pt; }
  int getNoItgPts() const { return no_itg_pts; }
  const BasisFuncAtPt& getDataAtNumItgPt(int i) const;

  // --- arbitrary points
  void setLocalEvalPt(const Ptv0ddouble& xi);
  void getLocalEvalPt(Ptv0ddouble& xi) const { xi = local_pt; }
  const Ptv0ddouble& getLocalEvalPt() const { return local_pt; }
  const Ptv0ddouble& getGlobalEvalPt() const;
  void getGlobalEvalPt(Ptv0ddouble& x) const { x = getGlobalEvalPt(); }

  // --- values at the current point (without a current point: reported, 0)
  double N(int i) const { return basis ? basis->N(i) : noPointValue("N"); }
  const Vec_double& N() const { return basis ? basis->N() : noPointVec("N"); }
  double dN(int i, int j) const { return basis ? basis->dN(i, j) : noPointValue("dN"); }
  const Mat_double& dN() const { return basis ? basis->dN() : noPointMat("dN"); }
  double dNloc(int i, int j) const { return basis ? basis->dNloc()(i, j) : noPointValue("dNloc"); }
  double d2N(int i, int j, int k) const {
    return basis ? basis->d2N()(i, j, k) : noPointValue("d2N");
  }
  const Mat_double& JacobiMatrix() const { return basis ? basis->J() : noPointMat("JacobiMatrix"); }
  const Mat_double& invJacobiMatrix() const {
    return basis ? basis->Jinv() : noPointMat("invJacobiMatrix");
  }
  double detJ() const { return basis ? basis->detJ() : noPointValue("detJ"); }
  double detSideJ() const { return basis ? basis->detSideJ() : noPointValue("detSideJ"); }
  double detJxW() const {
    if (!basis || !attached_rules.ok() || itg_pt < 1)
      return noLoopPoint("FiniteElement::detJxW");
    return attached_rules->weight(itg_pt) * basis->detJ();
  }
  double detSideJxW() const {
    if (!basis || !attached_rules.ok() || itg_pt < 1)
      return noLoopPoint("FiniteElement::detSideJxW");
    return attached_rules->weight(itg_pt) * basis->detSideJ();
  }
  double weight(int i) const { return attached_rules->weight(i); }
  void getNormalVectorOnSide(Ptv0ddouble& n) const;
  bool boSide(int s, int ind) const;
  bool basisOk(const char* caller) const;
  const BasisFuncAtPt* currentPointData() const { return basis; }

  // --- lumped and consistent mass terms
  static double massMat(bool lumped, int i, int j, double value) {
    return lumped ? (i == j ? 1.0 : 0.0) : value;
  }
  double massVec(bool lumped, FieldFE& f, int i, double value) const;

  // --- settings and queries
  void evalDerivatives(int order);
  // Whether a point with det J <= 0 is reported (on by default): the element's report of
  // det J < 0 and its points' report of a zero det J. A caller that turns it off checks detJ.
  void errorMsg4detJlt0(bool on);
  void optimize(bool on);
  bool identicalElements() const { return identical_elements; }
  GridFE& grid() const { return const_cast<BasisFuncGrid&>(bfnodes.getRef()).grid(); }
  BasisFuncGrid& grid4basisFunc() const { return const_cast<BasisFuncGrid&>(bfnodes.getRef()); }
  ElmDef& getElmDef() const { return const_cast<HandleElmDefs&>(elmdefs).getRef(); }
  int getNoBasisFunc() const { return getElmDef().getNoBasisFunc(); }
  int getNoSides() const { return getElmDef().getNoSides(); }
  int getNoSpaceDim() const { return nsd; }
  int getNoPhysicalSpaceDim() const { return bfnodes->getNoPhysicalSpaceDim(); }
  int getElmNo() const { return elm_no; }
  int getCurrentSide() const { return side; }
  const Mat_double& geomtNodeCoor() const { return elm_coor; }
  // Withdrawn: ends the run with a note on what to use instead.
  int loc2glob(int i) const;
  void print(Os os, int level = 1);

private:
  // Point data for local_pt: from the table inside the loop, otherwise evaluated in full.
  void initNewPoint(bool from_loop);
  void reportDetJ();
  bool noRule(const char* where, const char* text) const;
  double noPointValue(const char* caller) const;
  const Vec_double& noPointVec(const char* caller) const;
  const Mat_double& noPointMat(const char* caller) const;
  double noLoopPoint(const char* where) const;

  int elm_no = 0;
  int side = -1;
  int nsd = 0;
  BasisFuncAtPt* basis = nullptr;
  BasisFuncAtPt basis_at_pt;
  std::unique_ptr<BasisFuncAtPt[]> basis_at_itg_points; // one per rule point, 1-based below
  int table_length = 0;
  int deriv_order = 1;
  Handle_BasisFuncGrid bfnodes;
  HandleElmDefs elmdefs;
  Handle<ElmItgRules> attached_rules;
  Mat_double elm_coor;
  int itg_pt = -1;
  int no_itg_pts = 0;
  Ptv0ddouble local_pt;
  mutable Ptv0ddouble global_pt;
  mutable bool global_pt_valid = false;
  bool identical_elements = false;
  bool check_detJ = true;
  bool new_elm_type = true;
  int table_elm_no = -1;
  int print_count = 0;
};

using Handle_FiniteElement = Handle<FiniteElement>;
