// Myovolt: the monodomain simulator: the transmembrane potential spreads by diffusion
// (dv/dt = div(k grad v), zero flux on the boundary, linear finite elements, theta rule), and
// between the diffusion solves the cell layer steps the membrane model of every node. The
// diffusion system is solved on the finest grid of the multigrid toolbox's hierarchy with the
// linear solver of the menu (multigrid itself, or a Krylov method preconditioned by it).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bt/CPUclock.h"
#include "bt/Handle.h"
#include "bt/String.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/PointInterpolation.h"
#include "gen/FieldFunc.h"
#include "gen/FieldSummary.h"
#include "la/Vec.h"
#include "templates/VecSimplest.h"

class Cells;
class DegFreeFE;
class FieldFE;
class FieldsFE;
class GridFE;
class LinEqAdmFE;
class MGtools;
class SaveSimRes;
class TimePrm;
class Myovolt;

// The heat equation's solution exp(-d pi^2 k t) prod sin(pi x_i) on the unit cube, k the owner's
// diffusion coefficient at evaluation time.
class MyovoltAnalSol : public FieldFunc {
public:
  explicit MyovoltAnalSol(Myovolt* owner_) : owner(owner_) {}
  double valuePt(const Ptv0ddouble& x, double t = 0) override;

private:
  Myovolt* owner;
};

// Whether every entry of v (1..size) is a finite number: a solve's solution is checked with it.
bool allFinite(const Vec_double& v);

class Myovolt : public FEM {
public:
  Myovolt();
  explicit Myovolt(const String& cellModel);
  ~Myovolt() override;
  Myovolt(const Myovolt&) = delete;
  Myovolt& operator=(const Myovolt&) = delete;

  void adm(MenuSystem& menu) override;
  void solveProblem() override;
  void resultReport() override {}
  void calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe) override;
  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;
  double k(const FiniteElement&, double = -99999) override { return diffusion; }
  void fillEssBC() override {}
  void mgFillEssBC(int) override {}
  const char* getInfo() const override { return "Myovolt"; }

  // Result storage and text outputs.
  virtual void computeErrorNorms();
  virtual void createTrackPoints();
  // Finds the points of the line plots (2-D grids) in the grid, once per grid.
  void findLinePlotPoints();
  virtual void dumpTrackValues();
  // The time loop: cell part-steps around every diffusion solve.
  virtual void timeLoop();
  virtual void solveAtThisTimeStep();
  virtual void setIC();
  void define(MenuSystem& menu, int level = 1) override;
  using FEM::scan; // the simulator's scan of a menu stays callable beside this one
  virtual void scan();
  virtual void dump();
  virtual double f(const Ptv0ddouble&, double) { return 0; }
  virtual double I(const Ptv0ddouble& x) { return analSol->valuePt(x, 0); }
  virtual double g(const Ptv0ddouble&, double) { return 0; }
  double& valueNode(int node);

  // One call of the cell layer over [t, t + h] (the hook through which every part-step goes).
  virtual void cellStep(double t, double h);
  // The weight of the point of fe's integration in the diffusion's integrals (det J times the
  // rule's weight, times the radius r in 1-D: a 1-D grid is the radius of a disc).
  static double integrationWeight(const FiniteElement& fe) {
    return fe.detJxW() * (fe.getNoSpaceDim() == 1 ? fe.getGlobalEvalPt()(1) : 1.0);
  }
  // The largest eigenvalue of the element pairs (stiffness, mass) of the finest grid, integrated
  // as the assembly integrates them: a bound of the largest of the grid's pair (K, M). Infinite
  // when the mass of an element is not positive definite under its rule (with singular given:
  // the first such element). With visit given, each element's pair (n x n, row by row) is handed
  // to it.
  using ElementPairs = std::function<void(int e, const double* K, const double* M, int n)>;
  double largestElementEigenvalue(int* singular = nullptr, const ElementPairs& visit = {});
  // The bound the step is checked against: on a 1-D grid the grid's own largest eigenvalue
  // (within 1e-6, never below it), else that of the element pairs.
  double largestGridEigenvalueBound(int* singular = nullptr);
  // The largest eigenvalue of the pairs of the finest grid's patches (the elements of a cell of
  // a lattice of about 4 x 4 elements, in 3-D 2 x 2 x 2): a bound of the grid's largest that is
  // never above the elements', and nearer the grid's where their modes cannot fit together.
  // The elements' masses positive definite; infinity when no lattice fits the grid.
  double largestPatchEigenvalue();

  double getDiffusion() const { return diffusion; }
  double getTheta() const { return theta; }
  int getNoLevels() const { return noLevels; }
  MGtools& getMGtools() { return *mgtools; }
  GridFE& getGrid() { return *grid; }
  FieldFE& getV() { return *v; }
  const FieldSummary& getSummary() const { return summary; }
  TimePrm& getTimePrm() { return *timePrm; }
  Cells* getCells() { return cells; }
  const VecSimplest_int& getTrackNodes() const { return trackNodes; }
  // Diffusion solves and matrix assemblies so far; CPU seconds of cell steps, assembly, solves.
  int getNoSolves() const { return noSolves; }
  int getNoMatrixAssemblies() const { return noMatrixAssemblies; }
  // Iterations of the latest solve (0 with a direct solver).
  int getLastIterations() const { return lastIterations; }
  double getCellTime() const { return cellTime; }
  double getAssemblyTime() const { return assemblyTime; }
  double getSolveTime() const { return solveTime; }

protected:
  Vec_double solution;
  int noLevels = 0;
  Handle<MGtools> mgtools;
  Handle<GridFE> grid;
  Handle<DegFreeFE> dof;
  VecSimplest_int trackNodes;
  PointInterpolation linePlotPoints; // the rays of "lineplots", point by point
  bool linePlotPointsFound = false;  // else each is evaluated by a search (vector side elements)
  double theta = 1.0;
  Handle<FieldFE> v;
  Handle<FieldFE> v_prev;
  FieldSummary summary;
  Handle<LinEqAdmFE> lineq;
  Handle<TimePrm> timePrm;
  Handle<FieldFE> errorField;
  NumItgPoints errItgType = GAUSS_POINTS;
  Handle<SaveSimRes> results;
  Handle<FieldsFE> flux;
  double diffusion = 1.0;
  Handle<FieldFunc> analSol;
  String cellModelName;
  Cells* cells = nullptr;
  bool errorNormsOn = false;

private:
  // What scan makes after the values it reads itself: solvers, grids, storage, fields, cells.
  void build(MenuSystem& menu);
  // A failed allocation ends the run with one message naming what was being made.
  [[noreturn]] void outOfMemory(const char* where);
  // At the end of the set-up: every level's system assembled for the first step and what the
  // solves work in made (with cycles: the level solvers' too); an error in it stops the run.
  void makeSolveWork(bool cycles, MenuSystem& menu);
  // Gives back the grids, systems, solvers, fields and results of a set-up.
  void releaseWork();
  // Stops the run before its first result is written when one of its outputs (the dataset,
  // points.track, lineplots, errors) cannot be written, naming the file (and its folder).
  void checkOutputs();
  // Hands the toolbox's multilevel solver to the solver or left preconditioner that runs it;
  // whether one does.
  bool attachMultilevelSolver();
  // After a solve: a solver that reported an error, failed to deliver a solution, gave one with
  // an entry that is not finite or broke down stops the run with one message naming the step
  // and the solver; the first solve that only ran out of iterations is named on standard error,
  // and the run goes on (the closing line of an error that stops the run later names it too).
  void checkSolve(bool solved, bool reported, bool finite, bool iterative, int iterations,
                  bool converged);
  // The elements of the coarse grid (read from a file or made) at the points of the assembly's
  // integration, in the set-up: one with det J <= 0 stops the run before anything is written.
  void checkElements(MenuSystem& menu);
  // An element with det J <= 0 (or not finite) at a point of its integration: the run is
  // stopped with one message (at where) naming when, the element, its level and its nodes, and
  // ending with end.
  [[noreturn]] void refuseElement(const FiniteElement& fe, int element, int level,
                                  const std::string& when, const char* where,
                                  const std::string& end) const;
  // With k > 0, an element whose mass is not positive definite under its rule stops the run (at
  // any theta), its message ending with end. With theta below 1/2 also the step's stability
  // bound from largestElementEigenvalue, and one warning (once per text in a run of
  // realizations, on standard output and standard error) when the longest time step exceeds it,
  // naming dt, the bound and theta; stepBoundNote then names it for the closing line of a later
  // stop, and a stop of the cell model begins with stepBoundCause.
  void checkStepBound(const std::string& end);
  // The first element of the finest grid, among the first of each element type, whose mass
  // under the assembly's rule is not positive definite (0: none). An element's mass is its
  // type's under an affine map, and the rule's points and weights decide its definiteness.
  // (rules: another rule than the assembly's.)
  int elementWithoutMass(ElmItgRules* rules = nullptr);
  // The least relative quadrature order above the assembly's (up to the menu's largest) whose
  // rule gives every element a positive definite mass; 0 when none does.
  int orderGivingMass();
  static constexpr int maxRelativeOrder = 2;
  // The pair (K, M) of element e as the assembly integrates it (or as rules does), n x n row by
  // row; n.
  int integratePair(FiniteElement& fe, int e, std::vector<double>& K, std::vector<double>& M,
                    ElmItgRules* rules = nullptr);
  // A note of the run that goes on, on standard error (standard output may be kept in a file):
  // the text after "Myovolt: ", as one line.
  static void noteOnStandardError(const std::string& text);
  // A one-line progress report with a running estimate of the time left, at most once a second
  // of wall time and at the last step.
  void progress(bool last);

  bool setUpChecked = false; // the set-up being made was made and checked before
  double stepLength = 0;     // the length of the step being solved
  double assembledStep = -1; // the step length, k and theta of the matrices in the systems
  double assembledK = 0, assembledTheta = -1;
  bool assembleMatrix = true; // integrands add to the element matrix
  int assembledElement = 0;   // the element calcElmMatVec is assembling
  int noSolves = 0, noMatrixAssemblies = 0, lastIterations = 0;
  double cellTime = 0, assemblyTime = 0, solveTime = 0;
  CPUclock stepClock;
  bool nonConvergenceNamed = false; // the first solve without convergence was named
  const char* making = nullptr;     // what is being made, for the message of a failed allocation
  // Room made at the end of the set-up and given back as the time loop starts, for what the loop
  // makes that does not grow with the grid (file buffers, the first records, a message).
  std::unique_ptr<char[]> loopRoom;
  double wallStart = 0, wallLastReport = 0;
  std::string stepBoundNote;              // the step exceeds its stability bound (or empty)
  std::string stepBoundCause;             // the same, as a stop of the cell model begins
  std::set<std::string> stepBoundsWarned; // the texts of the warnings of the bound given
};
