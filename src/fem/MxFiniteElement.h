// MxFiniteElement: evaluates all components of a mixed finite-element formulation on the same
// element and at the same points: one evaluation context per component (components of the same
// basis share one), and one chosen component, the integration-rule manager, dictating the points
// and the geometric quantities (det J, weights, normals).
#pragma once

#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "fem/FiniteElement.h"
#include "templates/Ptv.h"
#include "templates/VecSimplest.h"

class FEM;
class FieldsFE;
class GridFE;
class MxMapping;

class MxFiniteElement : public HandleId {
public:
  MxFiniteElement();
  MxFiniteElement(GridFE& grid, int n);
  // One component per basis-function grid.
  explicit MxFiniteElement(const std::vector<const BasisFuncGrid*>& grids);
  // One component per field of f, on that field's basis-function grid.
  explicit MxFiniteElement(FieldsFE& f);
  ~MxFiniteElement() override;
  MxFiniteElement(const MxFiniteElement&) = delete;
  MxFiniteElement& operator=(const MxFiniteElement&) = delete;

  // n components sharing one isoparametric context on grid; true when the number of
  // components changed. The rule manager is reset.
  bool redim(GridFE& grid, int n);
  // One component per basis-function grid (the grids of the fields of a mixed formulation);
  // components with the same basis share a context. True when the number of components changed
  // or a new context was made. The rule manager is kept.
  bool redim(const std::vector<const BasisFuncGrid*>& grids);
  // The same with the basis-function grids of the fields of f (an empty slot is reported).
  bool redim(FieldsFE& f);

  // Loads element e into every distinct context.
  void refill(int e, FEM* fem = nullptr);
  // Component c dictates the integration points and the geometry.
  void setItgRuleManager(int c);
  // The integration-point loop, for all components together. Without a rule manager each of
  // these reports and does nothing (initNumItg gives 0 points).
  void setLocalEvalPts(ElmItgRules& rules);
  int initNumItg();
  bool moreItgPoints() const;
  void update4nextItgPt();
  void update4nextItgPt(int i);
  void refill4side(int side);
  // Every distinct component evaluates at the local point xi.
  void setLocalEvalPt(const Ptv0ddouble& xi);
  void evalDerivatives(int order);
  void errorMsg4detJlt0(bool on);

  // Basis function i of component c at the current point, and its derivative along physical
  // coordinate d (mapped by MxMapping for vector side elements while that is switched on).
  double N(int c, int i) const;
  double dN(int c, int i, int d) const;

  // Quantities of the rule manager's context (0, or empty, without a manager).
  int getNoItgPts() const;
  int getCurrentItgPt() const;
  void getGlobalEvalPt(Ptv0ddouble& x) const;
  double detJ() const;
  double detJxW() const;
  double detSideJxW() const;
  bool boSide(int side, int indicator) const;
  void getNormalVectorOnSide(Ptv0ddouble& n) const;
  const Mat_double& JacobiMatrix() const;
  const Mat_double& invJacobiMatrix() const;
  const Mat_double& geomtNodeCoor() const;
  int getNoSpaceDim() const;
  int getElmNo() const;
  int getNoSides() const;
  int getCurrentSide() const;

  int getNoComponents() const { return static_cast<int>(mfe.size()); }
  int getItgRuleManager() const { return manager; }
  FiniteElement& component(int c) const { return const_cast<FiniteElement&>(*mfe[c - 1]); }
  // The component numbers whose context no lower-numbered component holds, ascending.
  const std::vector<int>& distinctComponents() const { return distinct; }
  bool specialMapping() const { return special_mapping; }

  void print(Os os, int level = 1);

private:
  // The manager's context, or null after the report of a missing manager (op: the operation).
  FiniteElement* managerFor(const char* op) const;
  FiniteElement* managerQuiet() const;
  // get(manager's context), or none after the report of a missing manager.
  template <class R, class F> R fromManager(const char* op, R none, F&& get) const;
  void findDistinct();

  std::vector<Handle_FiniteElement> mfe; // component c at c-1; shared contexts appear again
  std::vector<int> distinct;
  int manager = 0;
  bool special_mapping = false;
  Handle<MxMapping> mapping;
};

using Handle_MxFiniteElement = Handle<MxFiniteElement>;
