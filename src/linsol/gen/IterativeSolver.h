// IterativeSolver: the base of the solvers that iterate until a stopping test (a
// ConvMonitorList) holds; keeps the iteration limit and counters, the communication block and the
// optional eigenvalue estimator. BasicItSolver: the stationary iterations (they keep prev_x).
// KrylovItSolver: the Krylov methods (they keep the residuals r, s = C_L r and z = C_R C_L r).
//
// How a Krylov solver is written on this frame (ConjGrad.cpp is the model):
//   redim(sys): KrylovItSolver::redim(sys) (creates and sizes r), size the method's own work
//     vectors like sys.x() (members, sized once; nothing is allocated per iteration), and call
//     prepare(LEFTPREC_RES / PSEUDO_RES) for the residuals the method reads.
//   solve(sys): redim(sys); init(mode) with the LinEqPrecMode the method accepts (start vector,
//     residuals, communication block, monitors); then
//       while (niterations < max_iterations) { if (satisfied()) break; ++niterations; <step>;
//                                                updateCommBlk(); }
//     then exit(), workCount = work per step x niterations, storageCount += the work vectors'
//     storage, and return convflag. Inner products go through inner(a, b). A breakdown (a zero
//     denominator) ends the loop through endOnBreakdown(), leaving x finite.
//   ok(): KrylovItSolver::ok() and the work vectors' ok().
#pragma once

#include "datastruct/LinEqVector.h"
#include "linsol/gen/ConvMonitorList.h"
#include "linsol/gen/EigenEstimator.h"
#include "linsol/gen/LinEqCommBlk.h"
#include "linsol/gen/LinEqSolver.h"

class CurvePlotFile;

class IterativeSolver : public LinEqSolver {
protected:
  Handle_ConvMonitorList convMonitors;
  Handle_EigenEstimator eigEst;
  String eigEstName = "No_EigenEstimator";
  bool convflag = false;
  int max_iterations = 300;
  int niterations = 0;
  int restartCount = 0;
  Handle_LinEqCommBlk commBlk;
  String commBlkName = "LinEqCommBlk";
  Handle_LinEqVector prev_x;

  // Applies the start-vector mode of the parameters to the system's x.
  void initGuess();
  // The solver-family part of the communication block (the rest is initCommBlkBase).
  bool initCommBlkBase();
  // Ends the iteration after a breakdown: convflag = whether the residual is already zero.
  void endOnBreakdown(bool residual_is_zero);
  // What the stopping tests keep for the solves (their vectors).
  void makeMonitorWork();

public:
  IterativeSolver() = default;
  explicit IterativeSolver(const LinEqSolver_prm& prm);
  ~IterativeSolver() override;

  // The work vectors, the system's preconditioners made from its matrix and what the stopping
  // tests work in.
  void makeWork(LinEqSystem& sys) override;
  virtual void init(LinEqPrecMode mode) = 0;
  virtual void exit();
  virtual void restart() { ++restartCount; }
  virtual void initDefaultCriterion();
  virtual void initEigEst();
  virtual void initCommBlk() = 0;
  virtual void updateCommBlk();

  bool ok() const override { return msys.ok(); }
  long long getWork(LinEqSysWork kind) const override;
  double getStorage(LinEqSysStorage kind) const override;
  void performance(LinEqStatBlk& stat) override;
  void debugPrint(Os os, int level) const override;
  String getCategory() const override { return "IterativeSolver"; }
  bool inCategory(const String& c) const override {
    return c == "IterativeSolver" || c == "LinEqSolver";
  }
  const char* getInfo() const override { return "IterativeSolver"; }
  IterativeSolver* cast2IterativeSolver() const override {
    return const_cast<IterativeSolver*>(this);
  }

  // Stopping tests; they act only before the first init.
  void attach(ConvMonitorList_prm& p);
  void attach(ConvMonitorList& l);
  void attach(ConvMonitor& m);
  int getConvMonitors(Handle_ConvMonitorList& h);
  // Whether the solver publishes its residual vectors to its monitors (base: true).
  virtual bool publishesResiduals() const { return true; }
  // Whether every monitor of p finds its data in what this solver publishes; each one that
  // cannot is reported as its first solve would report it.
  bool canMonitor(const ConvMonitorList_prm& p) const;
  bool satisfied() {
    if (convMonitors.ok())
      convflag = convMonitors->satisfied();
    return convflag;
  }
  void plotMonitorData(CurvePlotFile& f, const String& name, bool logscale, bool ps,
                       const char* psname);
  double inner(LinEqVector& a, LinEqVector& b) { return a.inner(b); }
  bool converged() const { return convflag; }
  int getItCount() const { return niterations; }
  int getRestartCount() const { return restartCount; }
  int getMaxIterations() const { return max_iterations; }
  LinEqCommBlk* getCommBlk() { return commBlk.getPtr(); }
};

class BasicItSolver : public IterativeSolver {
protected:
  // Whether the step itself reads prev_x; base: true. A step that does not leaves prev_x
  // uncopied while no stopping test or estimator is attached.
  virtual bool readsPreviousIterate() const { return true; }
  // Whether prev_x is kept up to date (a copy of x at the start and before each step): when
  // the step reads it, or a stopping test or an estimator is attached (they read it).
  bool keepsPreviousIterate() const;

public:
  using IterativeSolver::IterativeSolver;
  void redim(LinEqSystem& sys) override;
  bool ok() const override { return msys.ok() && prev_x.ok(); }
  bool solve(LinEqSystem& sys) override;
  String getCategory() const override { return "BasicItSolver"; }
  bool inCategory(const String& c) const override {
    return c == "BasicItSolver" || c == "IterativeSolver" || c == "LinEqSolver";
  }
  const char* getInfo() const override { return "BasicItSolver"; }
  BasicItSolver* cast2BasicItSolver() const override { return const_cast<BasicItSolver*>(this); }
  // A sweep publishes no residual, only the previous iterate.
  bool publishesResiduals() const override { return false; }
  void init(LinEqPrecMode mode) override;
  void initDefaultCriterion() override;
  void initCommBlk() override;
};

class KrylovItSolver : public IterativeSolver {
protected:
  Handle_LinEqVector r, s, z;
  bool use_svector = false;
  bool use_zvector = false;
  Handle_LinEqVector prev_r, prev_s, prev_z;

public:
  using IterativeSolver::IterativeSolver;
  void redim(LinEqSystem& sys) override;
  bool ok() const override { return msys.ok() && r.ok(); }
  bool solve(LinEqSystem& sys) override;
  void debugPrint(Os os, int level) const override;
  String getCategory() const override { return "KrylovItSolver"; }
  bool inCategory(const String& c) const override {
    return c == "KrylovItSolver" || c == "IterativeSolver" || c == "LinEqSolver";
  }
  const char* getInfo() const override { return "KrylovItSolver"; }
  KrylovItSolver* cast2KrylovItSolver() const override { return const_cast<KrylovItSolver*>(this); }
  void init(LinEqPrecMode mode) override;
  void restart() override;
  void initCommBlk() override;
  // Also the residuals s and z that the preconditioning mode needs.
  void makeWork(LinEqSystem& sys) override;

  void prepare(Residual_type t);
  void grabResidualVector(Residual_type t, Handle_LinEqVector& h);
  void initResiduals();

protected:
  // The search vectors a method keeps for sys: the count asked for (a menu answer), at most the
  // system's size (more would be linearly dependent); -1 after a report when they do not fit in
  // this machine's memory, with vectors system-sized vectors and squares (k+1) x k matrices per
  // count k.
  int searchVectorsFor(LinEqSystem& sys, int asked, int vectors, int squares,
                       const char* where) const;
  // Makes s and z as the system's preconditioning mode needs them (r itself where it needs
  // none of its own).
  void shapeResiduals();
};
