// NonLinEqSolver: the base of the iterations that solve a nonlinear system by a sequence of
// linear solves done by user code (NonLinEqSolverUDC). It keeps the attached vectors, the
// iteration counter and the error estimate eps with their histories, the state record the user
// code reads, the stopping and success tests with their reports, and continuation in lambda.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "nonlinsol/NonLinEqSolver_prm.h"
#include "templates/VecSimple.h"

class CurvePlotFile;
class MultipleReporter;
class NewtonRaphson;
class SuccessiveSubst;
class ConjGradNonLin;
class NonLinML;
class LinNonLin;

// The state of the iteration that the user code reads while it assembles.
struct NonLinEqSolverState {
  NonLinEqMethod method = LINEAR_1IT;
  int iteration = 0;
  double eps = 1e20;
  VecSimple_double conv_rates; // estimated orders of convergence, entry 1 is 0
  bool update_jacobian = true;
  double lambda = 1.0;
  int lambda_index = 0;
};

// The user code of a nonlinear solve: builds and solves the linear system of the current state.
class NonLinEqSolverUDC {
public:
  virtual ~NonLinEqSolverUDC() = default;
  // Builds the linear system of the current state and solves it into the attached lin_sol.
  virtual void assembleAndSolve() = 0;
  // The norm of the nonlinear residual, or -99999 when none is computed.
  virtual double normOfResidual(Norm_type) { return -99999.0; }
  // Prefix of the convergence reports; a text containing "NoComment" means none.
  virtual String comment() { return "NoComment"; }
  virtual void setContinuationParameter(double, int) {}
};

class NonLinEqSolver : public HandleId {
protected:
  NonLinEqSolverUDC* user_code = nullptr;
  Handle_LinEqVector nonlin_sol;
  Handle_LinEqVector lin_sol;
  Handle_LinEqVector residual;
  Handle_LinEqMatrix matrix;
  NonLinEqSolverState state;
  double eps = 1e20;
  int eps_increases = 0;
  int it = 0;
  double residual_norm = -99999.0;
  VecSimple_double eps_development;
  VecSimple_double resnorm_development;
  int lambda_index = 0;
  double current_lambda = -99999.0;
  Handle_NonLinEqSolver_prm prm;

  // The norm of the attached x, y or their difference in the parameters' eps norm.
  double epsNorm(LinEqVector& v) const { return v.norm(prm->eps_norm_tp); }
  double epsNormDiff(LinEqVector& v, const LinEqVector& w) const {
    return v.normDiff(w, prm->eps_norm_tp);
  }
  // eps from the norms of the iterate and of its change, or from the residual norm, by the
  // stopping criterion of the parameters; where names the method for the fatal reports.
  void epsByCriterion(double x_norm, double dx_norm, const char* where);

public:
  NonLinEqSolver();
  explicit NonLinEqSolver(const NonLinEqSolver_prm& p);
  ~NonLinEqSolver() override;

  bool redim(const NonLinEqSolver_prm& p);
  void attachNonLinSol(LinEqVector& v) { nonlin_sol.rebind(v); }
  void attachNonLinSol(Vector_double& v) { nonlin_sol.rebind(new LinEqVector(v)); }
  void attachLinSol(LinEqVector& v) { lin_sol.rebind(v); }
  void attachLinSol(Vector_double& v) { lin_sol.rebind(new LinEqVector(v)); }
  void attachResidual(LinEqVector& v) { residual.rebind(v); }
  void attachResidual(Vector_double& v) { residual.rebind(new LinEqVector(v)); }
  void attachMatrix(LinEqMatrix& m) { matrix.rebind(m); }
  void attachMatrix(Matrix_double& m);
  void attachUserCode(NonLinEqSolverUDC& u) { user_code = &u; }
  bool ok() const;

  virtual bool solve();
  virtual bool continuationSolve();
  virtual bool ordinarySolve() = 0;
  virtual bool initSingleStep() { return startIterations(); }
  virtual bool singleStep();
  virtual bool converged();
  virtual const char* getInfo() const { return "NonLinEqSolver"; }
  virtual NewtonRaphson* cast2NewtonRaphson() const { return nullptr; }
  virtual SuccessiveSubst* cast2SuccessiveSubst() const { return nullptr; }
  virtual ConjGradNonLin* cast2ConjGradNonLin() const { return nullptr; }
  virtual NonLinML* cast2NonLinML() const { return nullptr; }
  virtual LinNonLin* cast2LinNonLin() const { return nullptr; }

  bool startIterations();
  bool success();
  void rememberConvData();
  void fillCurrentState(NonLinEqMethod method);
  const NonLinEqSolverState& getCurrentState() const { return state; }
  void getResidualNorm();
  bool gotResidualNorm() const { return residual_norm != -99999.0; }
  double getEps() const { return eps; }
  int getIterationNo() const { return it; }
  int getEpsIncreases() const { return eps_increases; }
  const VecSimple_double& getEpsDevelopment() const { return eps_development; }
  NonLinEqSolver_prm& getPrm() { return *prm; }

  void plotEps(CurvePlotFile& f);
  void plotResidualNorm(CurvePlotFile& f);
  void writeHeadings(StringList& list) const;
  void writeResults(StringList& list) const;
  void writeExtendedResults(MultipleReporter& rep, VerbosityLevel level, CurvePlotFile& f) const;
};
using Handle_NonLinEqSolver = Handle<NonLinEqSolver>;
