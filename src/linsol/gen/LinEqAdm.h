// LinEqAdm: the one object through which a program owns and solves its linear system A x = b.
// It declares and reads the menus of matrix storage, solver, preconditioner and extra
// convergence monitors, builds the preconditioned system and the solver from the answers, runs a
// timed solve (logged, with advice when asked), and hands out the statistics of the last solve.
//
// A typical life: construct with a storage mode; defineStatic while the menu tree is built;
// scan(menu) once the answers are known; attach x (and A and b when the caller stores them); per
// step solve(true); getPerformance() for the statistics.
#pragma once

#include "bt/CPUclock.h"
#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqSystemPrec.h"
#include "datastruct/LinEqVector.h"
#include "linsol/gen/ConvMonitorList.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "linsol/prec/Precond.h"
#include "linsol/prec/Precond_prm.h"

class MenuSystem;
class Is;
class Matrix_prm_double;
class LinEqAdmFE;
class LinEqAdmFV;

class LinEqAdm : public HandleId {
protected:
  bool blocks = false;
  int nblockrows = 1, nblockcols = 1;
  CPUclock cpu_clock;
  double cpu_solve = -99999.0;
  bool compute_A = true, compute_RHS = true, compute_prec = true;
  bool prec_scanned = false;
  bool user_solver = false;
  LinEqStorageMode storage_mode;
  LinEqMatrix_prm mat_prm;
  LinEqVector_prm vec_prm;
  Handle_LinEqSolver_prm solver_prm;
  Handle_Precond_prm prec_prm;
  Handle_ConvMonitorList_prm monitor_prm;
  Handle_LinEqSolver solver;
  Handle_LinEqSystemPrec msys;
  LinEqStatBlk stat;
  int solve_state = 0;         // 0 never solved, 1 solved, 2 statistics gathered
  int element_matrix_rows = 0; // of the assembly to come, 0 when not known

  // Hands the convergence monitors of the answers to an iterative solver (before its solves).
  void attachMonitors();

  // One set of menu-layout switches for every administrator of the program.
  static bool menu_changes_allowed;
  static bool full_menu_in_use;
  static int max_value_of_ncm;
  // The most additional convergence monitors a short menu defines (the range of its answer).
  static constexpr int maxShortMenuMonitors = 10;

  // Every block of mat_prm gets a new empty sparsity pattern.
  void newSparsityPatterns();
  bool iterativeSolver() const;
  IterativeSolver* itSolver() const;
  // The rows of block (1, 1): the matrix parameters', or the attached matrix's when the
  // parameters were never sized.
  int rowsOfA() const;

public:
  explicit LinEqAdm(LinEqStorageMode mode);
  LinEqAdm(int m, int n, LinEqStorageMode mode);
  LinEqAdm(const LinEqAdm&) = delete;
  LinEqAdm& operator=(const LinEqAdm&) = delete;
  ~LinEqAdm() override;

  void setBlockStructure(int m, int n);
  void detach();

  // Menu.
  static void defineStatic(MenuSystem& menu, int level = 1);
  static void defineStatic0(MenuSystem& menu, int level);
  virtual void define(MenuSystem& menu, int level = 1) { defineStatic(menu, level); }
  static void fullMenu(bool on, int ncm = 0);
  static void allowMenuChanges();
  static bool fullMenuInUse() { return full_menu_in_use; }
  static int maxNoOfMonitorMenus() { return max_value_of_ncm; }

  // Reading the answers.
  virtual void scan(MenuSystem& menu);
  void scan(const LinEqAdm& other);
  void scan(Is is);

  // Solving and statistics.
  bool solve(bool compute_prec = true);
  // With the system assembled: makes what its solves work in (the solver's makeWork, the
  // preconditioners made from the matrix), so that they make nothing more. assembledBeforeSolve:
  // the matrix is assembled again before its first solve, and a direct solver's factors get
  // their room only (LinEqSystem::assembled_before_solve).
  void makeWork(bool assembledBeforeSolve = false);
  // Whether the solver, its convergence monitors, the preconditioners built on A and the matrix
  // storage of the answers can work together (asked after scan, before the first solve); each
  // pair that cannot is reported as the first solve would report it.
  bool canSolve() const;
  // The rows of the element matrices the systems will be assembled from, told by the owner of
  // the grid before the first assembly; canSolve asks the matrix storage about them.
  void setElementMatrixRows(int rows) { element_matrix_rows = rows; }
  bool getStatistics(int& iterations, bool& converged);
  LinEqStatBlk& getPerformance();
  void computePerformance();
  void cputime();
  double getCPUtime4solve() const { return cpu_solve; }
  // The advice printed after a solve when the advice switch is on (empty when there is none).
  String adviceText(bool ok) const;

  // Attaching (forwarded to the preconditioned system).
  void attach(LinEqMatrix& A, LinEqVector& x, LinEqVector& b) { msys->attach(A, x, b); }
  void attach(LinEqVector& x) { msys->attach(x); }
  void attach(Matrix_double& A, Vector_double& x, Vector_double& b) { msys->attach(A, x, b); }
  void attach(Vector_double& x) { msys->attach(x); }
  void attach(Precond_prm& p) { msys->attach(p); }
  void attach(Precond_prm& p, PrecBasis& pb) { msys->attach(p, pb); }
  void attach(Precond_prm& p, LinEqMatrix& M, bool isA) { msys->attach(p, M, isA); }
  void attach(Precond_prm& p, Matrix_double& M, bool isA) { msys->attach(p, M, isA); }
  void attach(Precond& p) { msys->attach(p); }
  void attach(Precond& p, PrecBasis& pb) { msys->attach(p, pb); }
  void attach(Precond& p, LinEqMatrix& M, bool isA) { msys->attach(p, M, isA); }
  void attach(Precond& p, Matrix_double& M, bool isA) { msys->attach(p, M, isA); }
  void attach(LinEqSystemPrec& sys) { msys.rebind(sys); }
  void attach(ConvMonitorList_prm& p) { monitor_prm.rebind(p); }
  void attach(LinEqSolver& s);

  // Access.
  Handle_Precond getPrec(bool left) { return msys->getPrec(left); }
  void getPrec(LinEqMatrix& M, String& name, bool left) const { msys->getPrec(M, name, left); }
  Precond_prm& getPrecondPrm() const;
  ConvMonitorList_prm& getMonitorListPrm() const;
  LinEqSolver_prm& getSolverPrm() const {
    return const_cast<LinEqSolver_prm&>(solver_prm.getRef());
  }
  Matrix_prm_double& getMatrixPrm() const;
  LinEqSystemPrec& getLinEqSystem() { return msys.getRef(); }
  LinEqSolver& getSolver() { return solver.getRef(); }
  void getConvMonitors(Handle_ConvMonitorList& h) const;
  Matrix_double& A();
  Vector_double& x();
  Vector_double& b();
  LinEqMatrix& Al() { return msys->A(); }
  LinEqVector& xl() { return msys->x(); }
  LinEqVector& bl() { return msys->b(); }
  bool computeA() const { return compute_A; }
  bool computeRHS() const { return compute_RHS; }
  bool computePrec() const { return compute_prec; }
  LinEqStorageMode getStorageMode() const { return storage_mode; }
  virtual const char* getInfo() const { return "LinEqAdm"; }
  virtual LinEqAdmFE* cast2LinEqAdmFE() const { return nullptr; }
  virtual LinEqAdmFV* cast2LinEqAdmFV() const { return nullptr; }

  // Checks and printing.
  bool ok(bool after_solve) const;
  bool okSystem(const char* where) const;
  void print(Os os) const;
  void debugPrint(Os os, int level) const;
};
using Handle_LinEqAdm = Handle<LinEqAdm>;
