// FEM: the base of finite-element simulators: one element evaluation context, one element matrix
// and vector, integration rules from the menu, the element-by-element assembly loops with their
// CPU timing, and the integrand operations a simulator overrides. Its class-wide switch lets
// field evaluation reuse the local values of the element it last worked in and lets the
// element-level enforcement of essential conditions visit boundary elements only.
#pragma once

#include "bt/CPUclock.h"
#include "fem/ElmItgRules.h"
#include "fem/ElmMatVec.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/FiniteElement.h"
#include "fem/MassMatrix.h"
#include "fem/MovingLS.h"
#include "menu/MenuSystem/SimCase.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

class DegFreeFE;
class ElmDef;
class ElmMatVecCalc;
class Field;
class FieldFE;
class FieldPiWisConst;
class FieldsFE;
class FieldsPiWisConst;
class IntegrandCalc;
class LinEqAdmFE;
class LinEqVector;
class SmoothDerivField;
class SmoothField;
class Matrix_double;
class MenuSystem;
class MxFEM;
class Vector_double;

class FEM : public SimCase {
public:
  // Averaging in smoothing: of the values, or of their reciprocals (inverted again at the end).
  enum FieldAverage_type { ARITHMETIC = 0, HARMONIC = 1 };
  // Smoothing of values at integration points: projection with the lumped mass matrix, or
  // moving least squares. The type holds every int, so that a method number read from elsewhere
  // that names neither is a valid value (and smooths nothing).
  enum Smoothing_type : int { L2_SMOOTHING = 0, MLS_SMOOTHING = 1 };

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
  // Screen line when verbose > level, log entry "CPU what: t " always (master process), unless
  // switched off.
  void reportCPUtime(const char* what, int level, const char* extra = nullptr);
  // Whether assemblies report their CPU time (off while a program assembles ahead of its work,
  // before its log is written).
  void reportAssemblies(bool on) { report_assemblies = on; }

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

  // --- mass matrices
  // M = the mass matrix of grid (one unknown per node), lumped by row sums or consistent.
  void makeMassMatrix(GridFE& grid, Matrix_double& M, bool lumped);
  // The kept lumped mass matrix, made (or remade) for grid.
  void checkMassMatrix(GridFE& grid);
  void attachMassMatrix(MassMatrix& m) { mass_matrix.rebind(m); }
  // The later revision's forms: ndof unknowns per node, an optional weight field (null: 1).
  void makeMassMatrix(GridFE& grid, Matrix_double& M, bool lumped, int ndof, Field* weight);
  // The kept lumped mass matrix for ndof unknowns per node of grid, (re)built when needed.
  void checkMassMatrix(GridFE& grid, int ndof);
  // x = M^-1 b with the kept mass matrix (factorized on first use).
  void solveMassMatrix(const Vector_double& b, Vector_double& x);
  // The given diagonal matrix becomes the kept mass matrix (shared).
  void attachMassMatrix(MatDiag_double& m);
  // The kept lumped mass matrix of either revision's form; null before one is made or attached.
  const MatDiag_double* getMassMatrix() const;

  // --- smoothing into nodal fields with the lumped mass matrix (L2 projection)
  // result's nodal values: the integrand's right-hand side divided by the lumped masses.
  void smoothField(FieldFE& result, IntegrandCalc& ic, int relative_order);
  void smoothField(FieldFE& result, const Field& f);
  void smoothDerivative(FieldFE& result, int direction, const FieldFE& f);
  void smoothGradient(FieldsFE& grad, const FieldFE& f);
  void smoothFields(FieldsFE& result, const FieldsFEatItgPt& v, Smoothing_type method);
  void smoothFields(FieldsFE& result, const FieldsPiWisConst& pw);
  // --- the same with a given factorized mass matrix M
  void smoothField(FieldFE& result, Matrix_double& M, IntegrandCalc& ic, int relative_order);
  void smoothField(FieldFE& result, Matrix_double& M, Field& f);
  void smoothDerivative(FieldFE& result, int direction, Matrix_double& M, FieldFE& f);
  void smoothGradient(FieldsFE& grad, Matrix_double& M, FieldFE& f);
  void smoothFields(FieldsFE& result, Matrix_double& M, FieldsPiWisConst& pw);
  // With a lumped mass matrix made for this call.
  void smoothFields(FieldsFE& result, FieldsPiWisConst& pw);
  // Every component at once from integrand4smoothing, added to what the fields hold.
  void smoothMultipleFields(FieldsFE& fields, Matrix_double& M);

  // --- gradients and fluxes of a scalar field
  // grad u at the Gauss points of the standard rule.
  void makeGradient(FieldsFEatItgPt& g, const FieldFE& u);
  // Element means of grad u (vector), of |grad u| (scalar).
  void makeGradient(FieldsPiWisConst& g, const FieldFE& u);
  void makeGradient(FieldPiWisConst& g, const FieldFE& u);
  // grad u (or |grad u|) at each element's centroid.
  static void makeGradientStatic(FieldsPiWisConst& g, FieldFE& u);
  static void makeGradientStatic(FieldPiWisConst& g, FieldFE& u);
  // The nodal flux -k grad u with the simulator's k, or factor k grad u with a given k.
  void makeFlux(FieldsFE& flux, const FieldFE& u, Smoothing_type method, double t = -99999);
  void makeFlux(FieldsFE& flux, const FieldFE& u, Field& k, double factor, Smoothing_type method,
                double t = -99999);
  // Older forms: element values at the centroids, and smoothed derivatives or centroid values.
  void makeFlux(FieldsPiWisConst& flux, FieldFE& u, double factor, Field* k, double t);
  void makeFlux(FieldsFE& v, FieldFE& u, int method, Matrix_double* M, double factor, Field* k,
                double t);

  int getAverageType() const { return average_tp; }
  void setAverageType(FieldAverage_type a) { average_tp = a; }
  MovingLS& getMLS() { return mls; }

protected:
  ElmItgRules itg_rules;
  FiniteElement finite_elm;
  ElmMatVec elm_matvec;
  Handle_MassMatrix mass_matrix;
  // The later revision keeps the diagonal itself (and the grid it was built for).
  Handle<MatDiag_double> mass_diag;
  Handle_GridFE mass_grid;
  MovingLS mls;
  FieldsFEatItgPt help_field{"help_field"};
  int average_tp = ARITHMETIC;
  CPUclock cpu_clock;
  double cpu_time_makeSystem = -99999;
  bool report_assemblies = true;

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
  // The later revision's hooks; nothing implements them (a fatal error).
  virtual void integrandsG(const FiniteElement& fe);
  virtual void integrands4side(int side, int boind, ElmMatVec& elmat, const FiniteElement& fe);
  virtual void integrands4sideG(int side, int boind, const FiniteElement& fe);
  virtual const char* getInfo() const { return "IntegrandCalc"; }
  virtual SmoothField* cast2SmoothField() { return nullptr; }
  virtual SmoothDerivField* cast2SmoothDerivField() { return nullptr; }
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
  ElmItgRules& getItgRules() { return *rules; }

private:
  Handle<ElmItgRules> rules;
};
