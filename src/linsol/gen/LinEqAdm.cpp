/*
 * Gathers the menu answers for a linear system (matrix storage, solver, preconditioner, stopping
 * tests), builds the solver from them and runs it on the system held in msys. The usual path is
 * defineStatic, which lays out the menu, then scan, which turns the answers into parameter
 * objects, a solver and an attached preconditioner, and then solve, which hands msys to the solver
 * and times it. Statistics, performance data and advice are drawn from the solver afterwards. The
 * menu layout is held in static members shared by all LinEqAdm objects, so it is locked once
 * defineStatic has run, until allowMenuChanges.
 */
#include "linsol/gen/LinEqAdm.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "datastruct/LinEqSystemBlockPrec.h"
#include "la/Matrix.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"
#include "la/Vector.h"
#include "la/Vector_prm.h"
#include "linsol/gen/IterativeSolver.h"
#include "menu/MenuSystem/MenuSystem.h"

// Cleared by defineStatic0 and set again by allowMenuChanges; while it is false, fullMenu leaves
// the layout as it is.
bool LinEqAdm::menu_changes_allowed = true;
bool LinEqAdm::full_menu_in_use = true;
// Upper limit on the external convergence monitors that a scan of the full menu accepts; the short
// menu uses maxShortMenuMonitors instead.
int LinEqAdm::max_value_of_ncm = 1;

// ------------------------------------------------------------------ construction

LinEqAdm::LinEqAdm(LinEqStorageMode mode) : storage_mode(mode) {
  // The scalar case is stored as a 1 x 1 block system, so later code can address block (1,1)
  // without asking whether blocks are in use. A solver made from unscanned parameters is in place
  // from the start, and scan replaces it.
  mat_prm.redim(1, 1, true);
  vec_prm.redim(1, true);
  msys.rebind(new LinEqSystemPrec(mode));
  newSparsityPatterns();
  prec_prm.rebind(Precond_prm::construct());
  solver_prm.rebind(LinEqSolver_prm::construct());
  solver.rebind(solver_prm->create());
}

// The system object is the block variant here, and its m x n shape must agree with the parameter
// tables, which have one matrix entry per block and one vector entry per block row.
LinEqAdm::LinEqAdm(int m, int n, LinEqStorageMode mode)
    : blocks(true), nblockrows(m), nblockcols(n), storage_mode(mode) {
  mat_prm.redim(1, 1, true);
  vec_prm.redim(1, true);
  mat_prm.redim(m, n, true);
  vec_prm.redim(m, true);
  msys.rebind(new LinEqSystemBlockPrec(m, n, mode));
  newSparsityPatterns();
  prec_prm.rebind(Precond_prm::construct());
  solver_prm.rebind(LinEqSolver_prm::construct());
  solver.rebind(solver_prm->create());
}

LinEqAdm::~LinEqAdm() = default;

// Gives each block a SparseDS of its own, so a 2 x 3 structure gets six separate patterns. The
// counts are read from mat_prm, which must therefore have its final size before this is called.
// Indices start at 1.
void LinEqAdm::newSparsityPatterns() {
  int m = 0, n = 0;
  mat_prm.size(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      mat_prm.mat(i, j).sparse_adrs.rebind(new SparseDS());
}

void LinEqAdm::setBlockStructure(int m, int n) {
  blocks = true;
  nblockrows = m;
  nblockcols = n;
  mat_prm.redim(m, n, true);
  vec_prm.redim(m, true);
  newSparsityPatterns();
}

// The matrix, vector and solver parameters are kept, but solver and msys become empty handles.
// Since solve() dereferences both without a test, they have to be bound again before the next
// solve.
void LinEqAdm::detach() {
  prec_prm.detach();
  monitor_prm.detach();
  solver.detach();
  msys.detach();
}

// Goes by the solver's category and not its class name, so derived iterative solvers count too. An
// empty solver handle gives false, which makes this the test to call before itSolver().
bool LinEqAdm::iterativeSolver() const {
  return solver.ok() && solver->inCategory("IterativeSolver");
}

// Requires a bound solver, since the handle is dereferenced at once. A failed cast is reported,
// and callers still test the pointer before using it.
IterativeSolver* LinEqAdm::itSolver() const {
  IterativeSolver* it = solver->cast2IterativeSolver();
  if (!it)
    errorFPret("macro CAST_REF", "File %s, line %d, cannot cast reference of type %s to %s",
               "linsol/gen/LinEqAdm", __LINE__, solver->getInfo(), "IterativeSolver");
  return it;
}

// Prefers the row count in the parameters and falls back on the assembled matrix when that count
// is not positive. The result is 0 when neither is known, and in a block system it covers block
// (1,1), not the whole system.
int LinEqAdm::rowsOfA() const {
  const int rows = mat_prm.mat(1, 1).nrows;
  if (rows > 0 || !msys.ok() || !msys->hasMatrix())
    return rows;
  const LinEqMatrix& A = msys->A();
  int m = 0, n = 0;
  A.size(m, n);
  return m >= 1 && n >= 1 ? A.mat(1, 1).getNoRows() : 0;
}

// ------------------------------------------------------------------ menu

void LinEqAdm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "User-friendly interface to linear systems", "LinEqAdm",
                                level, 'L');
  defineStatic0(menu, level);
}

void LinEqAdm::defineStatic0(MenuSystem& menu, int level) {
  Matrix_prm_double::defineStatic(menu, level + 1);
  LinEqSolver_prm::defineStatic(menu, level + 1);
  // With the short layout these two submenus are left out here; scan defines them in a second
  // dialogue if the chosen solver turns out to be iterative.
  if (full_menu_in_use) {
    Precond_prm::defineStatic(menu, level + 1);
    ConvMonitorList_prm::setMaxNoOfMonitors(max_value_of_ncm);
    ConvMonitorList_prm::defineStatic(menu, level + 1);
  }
  menu_changes_allowed = false;
}

void LinEqAdm::fullMenu(bool on, int ncm) {
  const char* where = "LinEqAdm::fullMenu";
  if (menu_changes_allowed) {
    max_value_of_ncm = ncm;
    // Monitor submenus exist in the full layout alone, so a positive ncm overrides a request for a
    // short menu: fullMenu(false, 2) gives a full menu with a warning, while fullMenu(false, 0)
    // gives the short one.
    if (on || ncm <= 0) {
      full_menu_in_use = on;
    } else {
      warningFP(where, "It is no use requesting convergence monitor submenus\nwithout using a "
                       "full menu. Your request for a short\nmenu is ignored.");
      full_menu_in_use = true;
    }
    return;
  }
  // Applies the same rule as the unlocked branch, so that a repeated identical request passes
  // silently. With the layout locked at full and ncm = 2, fullMenu(false, 2) matches and returns
  // without a warning, while fullMenu(true, 3) is refused because the count differs.
  const bool wanted_full = on || ncm > 0;
  if (wanted_full == full_menu_in_use && ncm == max_value_of_ncm)
    return;
  if (wanted_full == full_menu_in_use)
    warningFP(where,
              "Your current request is ignored for this reason:\nAll active LinEqAdm objects have "
              "to use the same menu layout.\nIn particular, they should all have the same number "
              "of\nsubmenus for definition of convergence monitors. Since\nLinEqAdm::defineStatic "
              "has already been called, further layout\nchanges are ignored until "
              "LinEqAdm::allowMenuChanges has been\ncalled (use this option with great care). "
              "Thereafter calls to\nfullMenu are allowed until defineStatic is invoked again.");
  else
    warningFP(where,
              "Your current request is ignored for this reason:\nAll active LinEqAdm objects have "
              "to use the same menu layout,\ni.e., full or short. Since LinEqAdm::defineStatic "
              "has already\nbeen called, further layout changes are ignored until\n"
              "LinEqAdm::allowMenuChanges has been called (use this option\nwith great care). "
              "Thereafter calls to fullMenu are allowed\nuntil defineStatic is invoked again.");
}

// ConvMonitorList_prm keeps a lock of its own, so both flags must be opened together for a new
// monitor count to be possible.
void LinEqAdm::allowMenuChanges() {
  menu_changes_allowed = true;
  ConvMonitorList_prm::menu_changes_allowed = true;
}

// ------------------------------------------------------------------ reading the answers

void LinEqAdm::scan(MenuSystem& menu) {
  // Relies on the order of the LinEqStorageMode values: modes below EXTERNAL_SOLUTION do not read
  // matrix answers from the menu.
  if (storage_mode >= EXTERNAL_SOLUTION) {
    if (!blocks) {
      mat_prm.mat(1, 1).scan(menu);
    } else {
      for (int i = 1; i <= nblockrows; ++i)
        for (int j = 1; j <= nblockcols; ++j)
          mat_prm.mat(i, j).scan(menu);
    }
  }
  // Read ahead of the preconditioner and the monitors, because the solver class decides whether
  // storage and preconditioner are overridden, and nextern_crit decides how many monitors are
  // read.
  solver_prm->scan(menu);
  const bool gauss = solver_prm->solver_classname == "GaussElim";
  Matrix_prm_double& mp = mat_prm.mat(1, 1);
  if (gauss && mp.storage == "MatStructSparse") {
    warningFP("LinEqAdm::scan",
              "Your choice of \"%s\" for matrix storage and \"GaussElim\"\nas solver is changed "
              "to \"MatBand\".",
              mp.storage.c_str());
    mp.storage = "MatBand";
  }
  // A solver handed over through attach(LinEqSolver&) survives the scan; the menu answers still
  // fill solver_prm but do not replace it.
  if (!user_solver)
    solver.rebind(solver_prm->create());
  prec_scanned = false;

  if (full_menu_in_use) {
    prec_prm.rebind(Precond_prm::construct());
    prec_prm->scan(menu);
    // Must follow prec_prm->scan, which would otherwise put the menu's answer back. Elimination
    // then runs with "PrecNone" whatever was chosen.
    if (gauss)
      prec_prm->preconditioner = "PrecNone";
    prec_scanned = true;
    const int asked = solver_prm->nextern_crit;
    if (asked > max_value_of_ncm)
      warningFP("LinEqAdm::scan",
                "You have requested more external convergence monitors (%d)\nthan the maximum "
                "number allowed (%d). For now, you have\nto settle with this amount. The maximum "
                "number of allowed\nmonitors can be changed by calls to LinEqAdm::fullMenu.",
                asked, max_value_of_ncm);
    // Asking for 3 monitors with a maximum of 1 gives the warning above and reads 1. With 0 asked
    // for, no monitor parameters are made and the solver is left to its own criterion.
    const int ncm = std::min(asked, max_value_of_ncm);
    if (ncm > 0) {
      monitor_prm.rebind(new ConvMonitorList_prm(ncm, true));
      monitor_prm->scan(menu);
    }
  } else if (iterativeSolver()) {
    if (menu.insideMultipleLoop())
      fatalerrorFP("LinEqAdm::scan",
                   "It is not allowed to have short menus when using an iterative\nsolver within "
                   "a multiple menu loop. In order to manage your\nLinEqAdm object(s) by "
                   "MenuSystem::multipleLoop for this\nclass of solvers, you have to declare long "
                   "menus by calling\nLinEqAdm::fullMenu(ON,ncm) prior to the (first) call to\n"
                   "LinEqAdm::defineStatic. The parameter ncm (>= 0) is the\nmaximum number of "
                   "convergence monitors (in addition to the\ndefault choice)");
    // The count is a menu answer: the second dialogue defines one submenu per monitor, at most
    // as many as the menu's range offers.
    const int asked = solver_prm->nextern_crit;
    const int n = std::clamp(asked, 0, maxShortMenuMonitors);
    if (n != asked)
      warningFP("LinEqAdm::scan",
                "%d additional convergence monitors were asked for; %d are defined (the range "
                "is 0 to %d)",
                asked, n, maxShortMenuMonitors);
    // The same menu object now carries a second dialogue: its items are defined, prompt() collects
    // the answers, and only then can the scans below read them. The final forget() ends this
    // dialogue.
    menu.forget();
    Precond_prm::defineStatic(menu, 2);
    ConvMonitorList_prm::menu_changes_allowed = true;
    ConvMonitorList_prm::setMaxNoOfMonitors(n);
    ConvMonitorList_prm::defineStatic(menu, 2);
    menu.prompt();
    prec_prm.rebind(Precond_prm::construct());
    prec_prm->scan(menu);
    prec_scanned = true;
    if (n > 0) {
      monitor_prm.rebind(new ConvMonitorList_prm(n, true));
      monitor_prm->scan(menu);
    }
    menu.forget();
  }

  // Stays false for a direct solver with a short menu, where no preconditioner answers exist.
  // Otherwise one is attached on the side the answers name, unless that side already has one, so a
  // preconditioner attached earlier is kept when scan runs again.
  if (prec_scanned) {
    const bool left = prec_prm->left_prec;
    if (!(left ? msys->hasLeftPrec() : msys->hasRightPrec()))
      msys->attachOnA(*prec_prm);
  }
}

// Takes over the other object's storage mode, its matrix, vector and solver parameters and, if it
// has one, its solver. The preconditioner and monitor parameters and msys remain this object's
// own, and the compute flags are raised so that nothing counts as already computed.
void LinEqAdm::scan(const LinEqAdm& other) {
  compute_A = compute_RHS = compute_prec = true;
  prec_scanned = false;
  storage_mode = other.storage_mode;
  mat_prm = other.mat_prm;
  vec_prm = other.vec_prm;
  solver_prm = other.solver_prm;
  if (other.solver.ok("getRef()"))
    solver = other.solver;
}

void LinEqAdm::scan(Is) {
  fatalerrorFP("LinEqAdm::scan(Is)",
               "This function is not longer supported.\nUse the menu system and "
               "scan(MenuSystem&) for initializing\nthis LinEqAdm object.");
}

// ------------------------------------------------------------------ solving

namespace {
void logSolveTime(double seconds) {
  // In a parallel run the master process alone writes, so the log gets one line per solve. In a
  // serial run proc_manager is empty and the line is written.
  if (proc_manager.ok() && !proc_manager->master())
    return;
  Os log(logfile_name, APPEND);
  log << "  CPU solve= " << seconds << "\n";
  log->close();
}
} // namespace

bool LinEqAdm::solve(bool compute_prec_) {
  // The returned value is dropped on purpose: this call starts a new interval, so that the one
  // read after the solve covers attaching the monitors and solving, not the assembly before it.
  cpu_clock.getInterval();
  // Marks the performance data as out of date; getPerformance then computes them once for this
  // solve.
  solve_state = 1;
  compute_prec = compute_prec_;
  msys->compute_prec = compute_prec_;
  attachMonitors();
  const bool ok = solver->solve(*msys);
  cpu_solve = cpu_clock.getInterval();
  logSolveTime(cpu_solve);
  if (verbose > 0)
    s_o << "  LinEqAdm::solve: solve a linear system,  CPU time= " << cpu_solve << "\n";
  if (advice >= 1) {
    const String text = adviceText(ok);
    if (!text.empty())
      s_o << text;
  }
  return ok;
}

// Called before each solve, but the solver accepts stopping tests only before its first init, so
// calls from later solves change nothing. It does nothing for a direct solver or without monitor
// parameters.
void LinEqAdm::attachMonitors() {
  if (iterativeSolver() && monitor_prm.ok())
    if (IterativeSolver* it = itSolver())
      it->attach(*monitor_prm);
}

void LinEqAdm::makeWork(bool assembledBeforeSolve) {
  attachMonitors();
  // Raised so that the solver's makeWork also prepares the preconditioner. The
  // assembled_before_solve flag, by contrast, holds for this one call and is lowered again right
  // after it.
  msys->compute_prec = true;
  msys->assembled_before_solve = assembledBeforeSolve;
  solver->makeWork(*msys);
  msys->assembled_before_solve = false;
  msys->makeStatisticsWork();
}

bool LinEqAdm::canSolve() const {
  // the matrix must take the element matrices, whatever solves with it
  bool can = element_matrix_rows <= 0 || mat_prm.mat(1, 1).canAssemble(element_matrix_rows);
  if (!solver.ok())
    return can;
  // The new check stands to the left of && here and below, so it runs even when an earlier one has
  // failed. Written the other way round, the first failure would hide the reports of the later
  // checks.
  can = solver->canSolve(mat_prm.mat(1, 1).storage) && can;
  // Both the left and the right preconditioner are asked; a side without one is skipped. They are
  // tested against the parameters of block (1,1).
  if (msys.ok())
    for (bool left : {true, false})
      if (const Precond* prec = msys->precOnA(left))
        can = prec->canWorkOn(mat_prm.mat(1, 1)) && can;
  if (monitor_prm.ok())
    if (const IterativeSolver* it = solver->cast2IterativeSolver())
      can = it->canMonitor(*monitor_prm) && can;
  return can;
}

String LinEqAdm::adviceText(bool ok) const {
  String text;
  Os out(String(""));
  const String name = solver->getInfo();
  const int rows = rowsOfA();
  const String& storage = mat_prm.mat(1, 1).storage;
  // Both limits must be exceeded: 300 rows give no such advice however long the solve took. The
  // time is the one stored by the latest solve() or cputime().
  if (name == "GaussElim" && rows > 300 && cpu_solve > 200.0) {
    out << "\nADVICE from LinEqAdmFE:\n"
        << "You are using Gaussian elimination on " << storage << "matrices,\n"
        << "and the CPU time is " << cpu_solve << " seconds. "
        << "You can probably speed up the\n"
        << "solution of linear systems by switching to an iterative solver.\n";
    if (!storage.contains(String("Sparse")))
      out << "Also switch to a sparse matrix storage format.\n";
    out << "Solver and storage format can be set on the LinEqAdm submenu.\n\n";
  }
  if (!ok) {
    out << "\nADVICE from LinEqAdmFE:\n"
        << "The solver " << name << " failed.\n";
    if (iterativeSolver()) {
      const IterativeSolver* it = solver->cast2IterativeSolver();
      // Missing preconditioner parameters count as no preconditioning. That advice comes first,
      // and the iteration limit is discussed only if a preconditioner was chosen.
      const bool no_prec = !prec_prm.ok() || prec_prm->preconditioner == "PrecNone";
      if (no_prec) {
        out << "You are using an iterative solver, but no preconditioning.\n"
            << "Invoke the Precond submenu and set a suitable preconditioner.\n";
      } else if (it && it->getItCount() >= it->getMaxIterations()) {
        out << "Max number of iteration of the iterative solver is set to "
            << it->getMaxIterations() << "\n"
            << "Since the number of unknowns is " << rows << ",\n";
        // Krylov methods such as conjugate gradients need at most as many steps as there are
        // unknowns in exact arithmetic, so reaching that number without convergence points to the
        // method. With 300 iterations, 100 rows lead to the advice to change solver, while 5000
        // rows lead to the advice to raise the limit to 5000.
        if (rows <= it->getItCount())
          out << "the iterative solver is probably not suitable for the present\n"
              << "problem. Invoke the solver submenu and try another preconditioned\n"
              << " iterative solver.\n\n";
        else
          out << "you can set the max number of iterations to " << rows << "\n\n";
      }
    }
  }
  text = out.getString();
  return text;
}

// For solves run outside solve(): it stores and logs the time since the clock was last read,
// replacing the earlier cpu_solve.
void LinEqAdm::cputime() {
  cpu_solve = cpu_clock.getInterval();
  logSolveTime(cpu_solve);
}

bool LinEqAdm::getStatistics(int& iterations, bool& converged) {
  if (iterativeSolver()) {
    if (const IterativeSolver* it = itSolver()) {
      iterations = it->getItCount();
      converged = it->converged();
      return true;
    }
  }
  // A direct solver has no iteration data, so it reports 0 iterations and converged. The false
  // return tells the caller that these are fixed values and not measurements.
  iterations = 0;
  converged = true;
  return false;
}

LinEqStatBlk& LinEqAdm::getPerformance() {
  if (!solver.ok())
    fatalerrorFP("LinEqAdm::getPerformance",
                 "You must call LinEqAdm::solve prior to this function.");
  if (solve_state == 0)
    fatalerrorFP("LinEqAdm::getPerformance",
                 "LinEqAdm::solve is not\ncalled and therefore LinEqAdm::getPerformance has no\n"
                 "meaning. Find the getPerformance call and make a test\nsuch that you call the "
                 "function only if you have called\nLinEqAdm::solve.");
  // State 0 means not solved, 1 solved with stat out of date, and 2 stat up to date. Repeated
  // calls after one solve thus return the same stat without computing it again.
  if (solve_state == 1) {
    computePerformance();
    solve_state = 2;
  }
  return stat;
}

void LinEqAdm::computePerformance() {
  if (!solver.ok()) {
    errorFP("LinEqAdm::computePerformance",
            "The solver is not ok,\ncomputePerformance must be called after LinEqAdm::solve");
    return;
  }
  solver->performance(stat);
}

void LinEqAdm::attach(LinEqSolver& s) {
  solver.rebind(s);
  // Makes scan(MenuSystem&) keep this solver. Copying from another LinEqAdm does not look at the
  // flag and can still replace it.
  user_solver = true;
}

// ------------------------------------------------------------------ access

Precond_prm& LinEqAdm::getPrecondPrm() const {
  if (!prec_prm.ok()) {
    warningFP("LinEqAdm::getPrecPrm",
              "No preconditioner parameter is given to LinEqAdm.\nPerhaps a user defined "
              "preconditioner has been implemented?");
    // The fallback is a single static object shared by all callers: changes made to it last
    // between calls and belong to no LinEqAdm object. The same holds in getMonitorListPrm.
    static Precond_prm none;
    return none;
  }
  return const_cast<Precond_prm&>(*prec_prm);
}

ConvMonitorList_prm& LinEqAdm::getMonitorListPrm() const {
  if (!monitor_prm.ok()) {
    warningFP("LinEqAdm::getMonitorListPrm",
              "No convergence monitor parameter is given to LinEqAdm.");
    static ConvMonitorList_prm none;
    return none;
  }
  return const_cast<ConvMonitorList_prm&>(*monitor_prm);
}

Matrix_prm_double& LinEqAdm::getMatrixPrm() const {
  return const_cast<Matrix_prm_double&>(mat_prm.mat(1, 1));
}

// On return h is either filled by the iterative solver or empty; a handle that held something
// before the call does not keep it when the solver is direct.
void LinEqAdm::getConvMonitors(Handle_ConvMonitorList& h) const {
  if (iterativeSolver()) {
    if (IterativeSolver* it = itSolver()) {
      it->getConvMonitors(h);
      return;
    }
  }
  h.detach();
}

// Gives block (1,1) and, in x() and b(), the first block vector; other blocks must be reached
// through msys. The system must already hold its data, which okSystem can confirm beforehand.
Matrix_double& LinEqAdm::A() {
  return msys->A().mat(1, 1);
}

Vector_double& LinEqAdm::x() {
  return msys->x().vec(1);
}

Vector_double& LinEqAdm::b() {
  return msys->b().vec(1);
}

// ------------------------------------------------------------------ checks and printing

bool LinEqAdm::ok(bool after_solve) const {
  const char* where = "LinEqAdm::ok";
  bool good = true;
  if (storage_mode >= EXTERNAL_SOLUTION) {
    if (!mat_prm.ok()) {
      errorFP(where, "storage_mode=%s and mat_prm is not ok - strange",
              getEnumValue(storage_mode).c_str());
      good = false;
    }
    if (!vec_prm.ok()) {
      errorFP(where, "storage_mode=%s and vec_prm is not ok - strange",
              getEnumValue(storage_mode).c_str());
      good = false;
    }
  }
  if (!prec_prm.ok()) {
    errorFP(where, "Preconditioning parameters are not ok");
    good = false;
  }
  if (!solver_prm.ok() || !solver_prm->solver_classname.ok()) {
    errorFP(where, "Linear solver parameters are not ok");
    good = false;
  }
  if (!msys.ok()) {
    fatalerrorFP(where, "Fundamental error - msys is NULL!");
    return false;
  }
  // The system's own ok() is asked only after a solve, because before that its matrix and vectors
  // may not have been made yet.
  if (after_solve) {
    if (!msys->ok()) {
      errorFP(where, "The linear system (LinEqSystemPrec) was not initialized correctly.");
      good = false;
    }
    if (!good)
      errorFP(where, "The object is not ok, and since the bool argument\n\"after_solve\" is "
                     "true, this ok is called after LinEqAdm::solve\nall parts of the LinEqAdm "
                     "object should be ok.");
  } else if (!good) {
    errorFP(where, "The object is not ok (the LinEqSystemPrec::ok is not yet called\nsince the "
                   "bool argument \"after_solve\" is false). However,\nthe ok tests that are "
                   "checked indicated an error.");
  }
  return good;
}

bool LinEqAdm::okSystem(const char* where) const {
  // The constructors make msys, so this case arises after detach(). The second test covers the
  // ordinary early call, where the system object exists but its matrix and vectors do not.
  if (!msys.ok()) {
    errorFP(where, "The LinEqSystemPrec object is not yet made (empty handle).\nThis function is "
                   "called too early.");
    return false;
  }
  if (!msys->hasData()) {
    errorFP(where, "Linear system data structures are not initialized. Call this\nfunction after "
                   "FEM::makeSystem or LinEqAdm::initAssemble");
    return false;
  }
  return true;
}

void LinEqAdm::print(Os os) const {
  // A failed check gives a warning but does not stop the printing; each handle below is tested
  // separately, so the parts that exist are still shown.
  if (!ok(false))
    warningFP("LinEqAdm::print", "Printing an object which is not ok...");
  if (storage_mode >= EXTERNAL_SOLUTION) {
    mat_prm.mat(1, 1).print(os);
    vec_prm.vec(1).print(os);
  }
  if (solver_prm.ok())
    solver_prm->print(os);
  if (prec_prm.ok())
    prec_prm->print(os);
  if (monitor_prm.ok())
    monitor_prm->print(os);
}

void LinEqAdm::debugPrint(Os os, int level) const {
  // Level 1 prints the system and level 2 adds the solver; empty handles are skipped, so this can
  // also be called after detach().
  if (level >= 1 && msys.ok())
    msys->debugPrint(os, level);
  if (level >= 2 && solver.ok())
    solver->debugPrint(os, level);
  os->flush();
}
