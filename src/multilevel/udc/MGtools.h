// MGtools: the ready-made multilevel user code of a finite-element simulator. On the levels of
// a GridCollector (1 coarsest .. n finest) it keeps per level a numbering, a linear system with
// its matrix and a smoother (the coarse solver on level 1), and a projection between
// neighbouring levels; it assembles every level through the simulator and answers the
// multilevel solver's requests for smoothing, residuals and transfers. Level n normally shares
// the matrix and vectors of the simulator's own LinEqAdmFE.
//
// Use: defineStatic(menu, level, false) in the simulator's menu; MGtools(fem, "MGtools");
// attach(lineq); scan(menu); hand getMLSolver() to MLIter or PrecML; initStructure(); then
// makeSystemMl(false) before every solve. The simulator overrides FEM::mgFillEssBC(level).
#pragma once

#include <string>
#include <vector>

#include "bt/Handle.h"
#include "bt/String.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqSystemStd.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "fem/LinEqAdmFE.h"
#include "la/LinEqConstraint.h"
#include "la/Matrix_prm.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "multilevel/alg/MLSolver.h"
#include "multilevel/alg/MLSolver_prm.h"
#include "multilevel/grid/FieldCollector.h"
#include "multilevel/grid/GridCollector.h"
#include "multilevel/proj/Proj.h"
#include "multilevel/proj/Proj_prm.h"
#include "multilevel/udc/MLSolverUDC.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class FEM;
class MenuSystem;
class MxElmMatVecCalc;
class MxIntegrandCalc;

extern template class VecSimplest<Handle_LinEqMatrix>;
extern template class VecSimplest<Handle_Proj>;
extern template class VecSimplest<Handle_Matrix_prm_double>;
extern template class VecSimplest<Handle_LinEqSolver>;
extern template class VecSimplest<Handle_LinEqSolver_prm>;
extern template class VecSimplest<Handle_LinEqSystemStd>;
using VecSimplest_Handle_LinEqMatrix = VecSimplest<Handle_LinEqMatrix>;
using VecSimplest_Handle_Proj = VecSimplest<Handle_Proj>;
using VecSimplest_Handle_Matrix_prm_double = VecSimplest<Handle_Matrix_prm_double>;
using VecSimplest_Handle_LinEqSolver = VecSimplest<Handle_LinEqSolver>;
using VecSimplest_Handle_LinEqSolver_prm = VecSimplest<Handle_LinEqSolver_prm>;
using VecSimplest_Handle_LinEqSystemStd = VecSimplest<Handle_LinEqSystemStd>;

class MGtools : public MLSolverUDC {
protected:
  String descr;
  FEM* fem = nullptr; // not owned
  int no_of_spaces = 0;
  int current_level = 0; // the level makeSystemMl is assembling, 0 otherwise
  int ndpn = 1;
  int nu = 1; // pre-smoothing sweeps
  int mu = 1; // post-smoothing sweeps
  bool structure_initialized = false;
  bool storages_fit = true; // every level's matrix fits (set by initStructure)
  bool use_lineqadm_mat = true;
  bool isoparametric = true;
  bool iterative_coarse_solver = false;
  VecSimplest_Handle_LinEqMatrix matrices; // levels 1..n-1 (1..n without the LinEqAdmFE's)
  Handle_LinEqAdmFE lineqadm;
  VecSimplest_Handle_Proj projs; // entry i: between levels i and i+1
  Handle_Proj_prm proj_prm;
  VecSimplest_Handle_Matrix_prm_double matrix_prms;
  VecSimplest_Handle_LinEqVector sols; // levels 1..n-1
  VecSimplest_Handle_LinEqVector rhss; // levels 1..n-1
  VecSimplest_Handle_LinEqSolver solvers;
  VecSimplest_Handle_LinEqSolver_prm solver_prms;
  VecSimplest_Handle_LinEqSystemStd systems;
  VecSimplest_Handle_DegFreeFE dofs;
  Handle_MLSolver mlsolver;
  Handle_MLSolver_prm mlsolver_prm;
  Handle_GridCollector gridcoll;
  Handle_FieldCollector fieldcoll; // only with usefieldcollector
  VecSimplest_bool refactor; // per level: the matrix changed since the level solver factorized it

  // Numberings from the fields of a FieldCollector instead of the grids (before defineStatic).
  static bool usefieldcollector;

  // Sizes the per-level tables and makes the multilevel solver.
  void init();
  // A new FieldCollector on the grid hierarchy, scanned, when one is used and none attached.
  void initFieldCollector(MenuSystem& menu);
  // The layout of level k's matrix into p from the level's numbering: rows, columns and what
  // p's storage needs (band width, the sparsity pattern or the diagonals).
  void levelLayout(int k, Matrix_prm_double& p);
  // After every level's layout: whether each level's matrix (and the copy a factorizing level
  // solver factorizes), and the levels below it, fit in the memory a matrix may take, each
  // priced by the layout its matrix will have (the first that does not is reported with a
  // storage that fits).
  bool levelStoragesFit(bool cycles, bool checkRoom);
  // The matrix of level k from its matrix parameters (laid out by levelLayout).
  void matrixSetUp(int k);
  // The level's matrix, reported when it is missing.
  Matrix_double* levelMatrix(int k, const char* where);
  // Assembles levels 1..n-1 with coarse(dof, A, b) and, unless coarse_only, level n with
  // finest(dof, A): A is null when level n uses the LinEqAdmFE (then given the matrix).
  template <class Coarse, class Finest>
  void assembleLevels(bool coarse_only, Coarse coarse, Finest finest);
  // The multilevel solver's work vectors, made with the levels' systems rather than in the
  // first solve.
  void makeSolverWorkVectors();

public:
  MGtools(FEM& fem, const char* descr);
  MGtools(FEM& fem, GridCollector& gc, const char* descr);
  MGtools(FEM& fem, FieldCollector& fc, const char* descr);
  MGtools();
  MGtools(const MGtools&) = delete;
  MGtools& operator=(const MGtools&) = delete;
  ~MGtools() override;

  static void defineStatic(MenuSystem& menu, int level, bool no_grid_menu = false);
  // The answer "[nu,mu]" of "sweeps" as scan reads it: past '[', nu, past ',', mu (the closing
  // bracket is not read). What cannot be read, and a third number, is reported (false); what
  // cannot be read keeps its value.
  static bool readSweeps(const String& text, int& nu, int& mu);
  // Reads the answers, makes the grid hierarchy (when none is attached), the parameter objects
  // and the multilevel solver. False, reported, when the hierarchy holds no usable grid: the
  // toolbox is then not set up and the caller must not go on with it.
  virtual bool scan(MenuSystem& menu);
  // Numberings, level solvers and systems, projections, coarse vectors and matrices; nothing
  // after the numberings when a level's matrix would not fit in memory (reported, and then
  // canServeLevels says no). With cycles false the multilevel solver does not run, and the
  // level solvers' factors are not counted; with checkRoom false (a set-up made again of answers
  // whose set-up was checked) the matrices are laid out but not checked against the room.
  void initStructure(bool cycles = true, bool checkRoom = true);
  // After initStructure: whether every level's matrix storage takes the elements of the level's
  // numbering and, with cycles (the multilevel solver is used), whether each level's solver
  // (smoother, coarse-grid solver) works on it. The first refusal is reported as the first
  // assembly or solve would report it, then with the answers that chose the pair.
  bool canServeLevels(bool cycles);
  // With every level assembled (makeSystemMl): makes what the level solvers (smoothers and the
  // coarse-grid solver) work in at the cycles' solves, their factors and vectors, so that the
  // cycles make nothing more. assembledBeforeSolve: every level is assembled again before the
  // first cycle, and a direct level solver's factors get their room only (the level is then
  // still to be factorized).
  void makeLevelWork(bool assembledBeforeSolve = false);
  // What a run refused for the memory of its matrices or its solves can change (a phrase: the
  // storage, the solvers that make factors, the grid, with the answers that choose them).
  String memoryRemedies() const;
  // Assembles levels 1..n-1 and, unless coarse_only, level n into the LinEqAdmFE (whose x and b
  // become the finest solution and right-hand side of the multilevel solver).
  void makeSystemMl(bool coarse_only = false);
  // The same through the assembly of a mixed-element simulator (FEM::cast2MxFEM) with its
  // integrands and element calculator; without the LinEqAdmFE's matrix level n gets its matrix
  // alone and no vectors. A simulator that is no MxFEM is reported and nothing is assembled.
  void makeSystemMl(MxIntegrandCalc& ic, MxElmMatVecCalc& ec, bool coarse_only = false);
  static void setGridTypeStatic(GRIDTYPE t) { GridCollector::setGridTypeStatic(t); }
  // Whether the numberings come from a FieldCollector with nfields fields per level.
  static void useFieldCollector(bool use, int nfields);
  // Whether level n uses the LinEqAdmFE's matrix; before scan.
  void useLinEqAdmMat(bool b) { use_lineqadm_mat = b; }
  // Takes over the settings of another object (not its projection choice).
  void copyParameters(MGtools& other);

  void attach(LinEqAdmFE& l) { lineqadm.rebind(l); }
  void attach(MLSolver_prm& p) { mlsolver_prm.rebind(p); }
  void attach(GridCollector& gc);
  void attach(LinEqSolver& s, int i) { solvers(i).rebind(s); }
  void attach(LinEqSystemStd& s, int i) { systems(i).rebind(s); }
  void attach(DegFreeFE& d, int i) { dofs(i).rebind(d); }
  void attach(Proj& p, int i) { projs(i).rebind(p); }
  void attach(Matrix_prm_double& p, int i) { matrix_prms(i).rebind(p); }
  void attach(Matrix_double& A, int i) { systems(i)->attach(A); }
  void attachSol(LinEqVector& x, int i);
  void attachRhs(LinEqVector& b, int i, bool valid);
  void attachSol(Vector_double& x, int i);
  void attachRhs(Vector_double& b, int i, bool valid);

  // The multilevel solver; fatal when scan did not make one.
  MLSolver& getMLSolver();
  MLSolver_prm& getMLSolver_prm() { return *mlsolver_prm; }
  Proj& getProj(int i) { return *projs(i); }
  Proj_prm& getProj_prm() { return *proj_prm; }
  DegFreeFE& getDof(int i) { return *dofs(i); }
  LinEqSystemStd& getLinEqSystem(int i) { return *systems(i); }
  LinEqSolver_prm& getLinEqSolver_prm(int i) { return *solver_prms(i); }
  Matrix_prm_double& getMatrix_prm(int i) { return *matrix_prms(i); }
  LinEqAdmFE& getLinEqAdm() { return *lineqadm; }
  GridFE& getGrid(int i) { return gridcoll->getGrid(i); }
  GridCollector& getGridCollector() { return *gridcoll; }
  // The grid hierarchy, null before scan made or attached one.
  const GridCollector* gridCollector() const { return gridcoll.ok() ? gridcoll.getPtr() : nullptr; }
  // The fields of level i; fatal when no FieldCollector is in use.
  FieldsFE& getFields(int i);
  int getCorrentGridLevel() const { return current_level; }
  int getNoOfSweeps(MLSolverMode mode) const { return mode == POST_SMOOTHING ? mu : nu; }

  int getNoOfSpaces() const override { return no_of_spaces; }
  // Smoothing with nu (pre) or mu (post) sweeps of the level's solver; level 1 solves with its
  // own iteration limit. Hanging values are then interpolated from their sides. False without a
  // sweep.
  bool solveSubSystem(LinEqVector& b, LinEqVector& x, int level, StartVectorMode start,
                      MLSolverMode mode) override;
  // r = b - A x on the level.
  void residual(LinEqVector& b, LinEqVector& x, LinEqVector& r, int level) override;
  // Prolongation to the next finer level, restriction (the transpose) to the next coarser one,
  // over the free nodes only where levels have hanging nodes (a cycle's defect then zero at the
  // coarse prescribed nodes too); any other pair of levels is fatal.
  bool transfer(const LinEqVector& from, int i, LinEqVector& to, int j, bool add,
                MLTransferMode mode) override;
  int getWorkTransfer(int i, int j, PrecondWork w) const override;
  double getStorageTransfer(int i, int j) const override;
  int getWorkSolve(int level, PrecondWork w) const override;
  double getStorageSolve(int level) const override;
  String comment() override { return "MGtools"; }
  // Level < 2: the grid hierarchy; level >= 2: also the systems, solvers and projections.
  bool ok(int level) override;

  // v(i) = 0 at every unknown of the level with an essential condition.
  virtual void insertEssBC2zero(VecSimple_double& v, int level);
  // The constraints of the hanging nodes of a level, null when it has none.
  const VecSimple_LinEqConstraint* hangingNodes(int level) const;
  // Moves the entries of v at hanging nodes to the nodes they hang on, constraint after
  // constraint as the level's system rows were combined, and zeroes them.
  static void distributeHanging(const VecSimple_LinEqConstraint& hanging, VecSimple_double& v);
  virtual void print(Os os, int level);
  virtual void printParameters(Os os);
};

using Handle_MGtools = Handle<MGtools>;
