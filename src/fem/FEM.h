// FEM: the base of finite-element simulators: one element evaluation context, one element matrix
// and vector, integration rules from the menu, the element-by-element assembly loops with their
// CPU timing, and the integrand operations a simulator overrides. Its class-wide switch lets
// field evaluation reuse the local values of the element it last worked in and lets the
// element-level enforcement of essential conditions visit boundary elements only.
#pragma once

#include "bt/CPUclock.h"
#include "fem/ElmItgRules.h"
#include "fem/ElmMatVec.h"
#include "fem/FiniteElement.h"
#include "menu/MenuSystem/SimCase.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

class DegFreeFE;
class ElmDef;
class ElmMatVecCalc;
class FieldPiWisConst;
class IntegrandCalc;
class LinEqAdmFE;
class LinEqVector;
class Matrix_double;
class MenuSystem;
class MxFEM;
class Vector_double;

class FEM : public SimCase {
public:
  // Off at program start; set from "--FEM::optimize true|false".
  static bool optimize;

  // Reads "--FEM::optimize" followed by "true" or "false" from the command line and, when the
  // option is given, sets the switch to its value; true when the option was given.
  static bool readOptimizeOption();

  // Reads the switch and notes it in the log (master process).
  FEM();
  ~FEM() override;

  static void defineStatic(MenuSystem& menu, int level = 1);
  virtual void define(MenuSystem& menu, int level = 1) { defineStatic(menu, level); }
  virtual void scan(MenuSystem& menu);
  void detach();
  double getCPUtime4makeSystem() const { return cpu_time_makeSystem; }
  // Screen line when verbose > level, log entry "CPU what: t " always (master process).
  void reportCPUtime(const char* what, int level, const char* extra = nullptr);

  // --- assembly
  virtual void makeSystem(DegFreeFE& dof, LinEqAdmFE& lineq, bool compute_A = true,
                          bool compute_RHS = true, bool standard = true);
  void makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, LinEqAdmFE& lineq,
                  bool compute_A = true, bool compute_RHS = true);
  void makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, Matrix_double& A);
  void makeSystem(DegFreeFE& dof, Matrix_double& A);
  void makeSystem(DegFreeFE& dof, Matrix_double& A, Vector_double& b);
  void makeSystem(DegFreeFE& dof, ElmMatVecCalc& calc, IntegrandCalc* ic, Vector_double& b);
  void makeSystem(DegFreeFE& dof, Vector_double& b);

  virtual void calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe);
  virtual void numItgOverElm(ElmMatVec& elmat, FiniteElement& fe);
  virtual void integrands(ElmMatVec& elmat, const FiniteElement& fe);
  virtual void numItgOverSide(int side, int boind, ElmMatVec& elmat, FiniteElement& fe);
  virtual void integrands4side(int side, int boind, ElmMatVec& elmat, const FiniteElement& fe);
  virtual void derivedQuantitiesAtItgPt(VecSimple_double& quantities, const FiniteElement& fe);
  virtual void numItgOverElm(ElmMatVec& elmat, FiniteElement& fe, IntegrandCalc& integrand);
  virtual void numItgOverSide(int side, int boind, ElmMatVec& elmat, FiniteElement& fe,
                              IntegrandCalc& integrand);
  virtual double k(const FiniteElement& fe, double t = -99999);
  virtual void integrand4smoothing(FiniteElement& fe, MatSimple_double& values);
  virtual double integrands4energyErrorNorm(const FiniteElement& fe);
  virtual void evalOwnRefInd(FieldPiWisConst& indicator, double& total);
  virtual void customizeElmDef(ElmDef& def, const String& name);
  virtual void fillEssBC();
  virtual void mgFillEssBC(int grid_level);
  virtual void mgFillEssBC(LinEqVector& x, int grid_level);
  virtual const char* getInfo() const { return "FEM"; }
  virtual MxFEM* cast2MxFEM() const { return nullptr; }

protected:
  ElmItgRules itg_rules;
  FiniteElement finite_elm;
  ElmMatVec elm_matvec;
  CPUclock cpu_clock;
  double cpu_time_makeSystem = -99999;

private:
  // The loop of the forms that fill stand-alone targets.
  template <class Compute, class Add> void elementLoop(DegFreeFE& dof, Compute compute, Add add);
};

// IntegrandCalc: an integrand object that the assembly loops call in place of the simulator's
// own integrands.
class IntegrandCalc : public HandleId {
public:
  ~IntegrandCalc() override;
  virtual void integrands(ElmMatVec& elmat, const FiniteElement& fe);
  virtual void integrandsV(Vec_double& v, const FiniteElement& fe);
  virtual void integrands4side(int side, int boind, ElmMatVec& elmat, const FiniteElement& fe);
  virtual const char* getInfo() const { return "IntegrandCalc"; }
};

// ElmMatVecCalc: an element-matrix calculator; ElmMatVecCalcStd loads the element, attaches its
// own rules and integrates the integrand object over the element.
class ElmMatVecCalc : public HandleId {
public:
  ~ElmMatVecCalc() override;
  virtual void calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe, IntegrandCalc& integrand,
                             FEM& fem);
  virtual void calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe, FEM& fem);
};

class ElmMatVecCalcStd : public ElmMatVecCalc {
public:
  explicit ElmMatVecCalcStd(NumItgPoints type = GAUSS_POINTS, int relative_order = 0);
  ~ElmMatVecCalcStd() override;
  void calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe, IntegrandCalc& integrand,
                     FEM& fem) override;
  void calcElmMatVec(int, ElmMatVec&, FiniteElement&, FEM&) override {}

private:
  Handle<ElmItgRules> rules;
};
