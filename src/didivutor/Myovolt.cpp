#include "didivutor/Myovolt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bt/ArrayStorage.h"
#include "bt/EnumTables.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "cellmodel/CellModel.h"
#include "didivutor/Cells.h"
#include "didivutor/RunFiles.h"
#include "didivutor/RunParameters.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "gen/TimePrm.h"
#include "la/LaCast.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "linsol/prec/Precond.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/alg/MLIter.h"
#include "multilevel/alg/PrecML.h"
#include "multilevel/udc/MGtools.h"
#include "simres/SaveSimRes.h"

namespace {
// A little memory held while a run makes its data, given back for the message of a failed
// allocation (which may come when the arrays made so far leave nothing).
class MemoryReserve {
  std::unique_ptr<char[]> block{new (std::nothrow) char[64 << 10]};

public:
  MemoryReserve() {
    if (block)
      std::fill(block.get(), block.get() + (64 << 10), 0);
  }
  void giveBack() { block.reset(); }
};

// The room the time loop's first steps make beyond the set-up's work: the dataset's and the
// track's file buffers, the first records and the reserve of a message, a few hundred kB at most.
constexpr std::size_t loopRoomBytes = std::size_t(512) << 10;

// What the set-up makes last, named by a refusal for memory with what makes it smaller.
const char* const solveWork =
    "the work of the solves (the systems of every grid level, the solvers' factors and vectors)";

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The end of a message that stops the run in its set-up: in a later realization of multiple
// answers it says which one stops, and that the files of the ones before stand or (in the set-up
// made before the run's work) that nothing is written.
std::string stopped(const MenuSystem& menu) {
  return menu.settingUpLaterRealization() ||
                 (menu.insideMultipleLoop() && menu.getMultipleLoopIndex() > 1)
             ? menu.stoppedBeforeWork()
             : "the run is stopped";
}
} // namespace

bool allFinite(const Vec_double& v) {
  const int n = v.size();
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(v(i)))
      return false;
  return true;
}

double MyovoltAnalSol::valuePt(const Ptv0ddouble& x, double t) {
  const int d = x.n;
  double u = std::exp(-d * M_PI * M_PI * owner->getDiffusion() * t);
  for (int i = 1; i <= d; ++i)
    u *= std::sin(M_PI * x(i));
  return u;
}

Myovolt::Myovolt() = default;
Myovolt::Myovolt(const String& cellModel) : cellModelName(cellModel) {}
Myovolt::~Myovolt() {
  delete cells;
}

double& Myovolt::valueNode(int node) {
  return v->valueNode(node);
}

void Myovolt::adm(MenuSystem& menu) {
  attach(menu);
  // Answers given as command-line options are taken while the menu is defined: their errors
  // (a multiple answer refused for its size, say) are answer errors too.
  const int errorsBefore = errorCount();
  define(menu, 1);
  // Options nothing reads, and answers from a case file or a pipe that had errors, stop the run
  // before its work (answers typed at a terminal keep the dialogue's reports and go on).
  menu.refuseUnknownOptions();
  menu.prompt();
  // Every value that can be checked without making anything is checked, in every realization of
  // multiple answers ("{1 & 2}"), so that one run names every answer error and every refused
  // value (one message each) before it stops, and before anything of it is made. The first
  // realization checks them all: a later one runs on values that passed.
  const int answerErrors = errorCount() - errorsBefore;
  int refused = 0;
  if (!menu.insideMultipleLoop() || menu.getMultipleLoopIndex() <= 1) {
    menu.setRealizationCheck([this, &menu](int k, int n) {
      const String context = aform("in realization no. %d of %d of the multiple answers", k, n);
      return runparameters::checkValues(menu, context) +
             (cells ? cells->checkAnswers(menu, context + ": ") : 0);
    });
    refused = runparameters::checkValues(menu) + (cells ? cells->checkAnswers(menu) : 0) +
              menu.checkLaterRealizations();
  }
  menu.stopOnAnswerErrors(answerErrors, refused);
  scan();
  menu.stopOnAnswerErrors(errorsBefore);
  // The set-up of every later realization is made too (a storage, solver or stimulus file it
  // cannot use), then realization 1's again: a stop in one of them comes before anything of the
  // run is written.
  if (menu.insideMultipleLoop() && menu.getMultipleLoopIndex() <= 1 &&
      menu.getMultipleLoopLimit() > 1) {
    menu.setUpLaterRealizations([this, &menu] {
      const int before = errorCount();
      scan();
      menu.stopOnAnswerErrors(before);
    });
    // Realization 1's set-up again, checked above.
    setUpChecked = true;
    scan();
    setUpChecked = false;
  }
  // The run is made (its grids, storage, solver, cells and stimulus) and every output it will
  // write is found to be possible where it goes: only now is the case directory emptied and
  // entered, and are the case files and the log written, so that a stop in the set-up leaves
  // every folder as it was. The check before the emptying covers the files of every realization
  // (their case names: MenuSystem::realizationCaseNames).
  openCaseFiles([this] { checkOutputs(); });
  // The run starts: the earlier datasets of its case names go (each realization writes its own
  // from its first stored field; one that stores none leaves none of an earlier run). The checks
  // above found that each of their files can go, and refused a link of such a name (no run made
  // it), which stays.
  if (menu.getMultipleLoopIndex() <= 1)
    runfiles::removeEarlierDatasets(menu.realizationCaseNames());
}

void Myovolt::define(MenuSystem& menu, int level) {
  menu.addItem(level, "time parameters", "step and domain for time", "dt =0.1 t in [0,1]");
  // The coarse grid of the toolbox's hierarchy: a grid file or a preprocessor answer (the
  // default is the 4 x 4 box of triangles). The grid collector reads it: the menu finds this
  // item first by its name.
  menu.addItem(level, "gridfile", "file or preprocessor command",
               "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]");
  menu.addItem(level, "diffusion coefficient", "k", "1.0");
  menu.addItem(level, "error integration point type", "err_itg",
               "type of itg rule used in ErrorNorms::Lnorm", "GAUSS_POINTS",
               "S/GAUSS_POINTS/NODAL_POINTS");
  menu.addItem(level, "theta", "theta", "time discretization parameter", "1.0", "R1");
  menu.addItem(level, "compute error norms", "e_norms", "compute error norms", "false", "S");
  SaveSimRes::defineStatic(
      menu, level + 1,
      "not used: Myovolt draws no curve along a line and no time series at points of the "
      "answers (its curves are points.track and lineplots); an answer other than the default is "
      "refused");
  LinEqAdmFE::defineStatic(menu, level + 1);
  FEM::defineStatic(menu, level + 1);
  MGtools::defineStatic(menu, level + 1, false);
  Cells::defineStatic(menu, level + 1);
  delete cells;
  cells = new Cells(cellModelName, menu, level);
}

void Myovolt::scan() {
  MenuSystem& menu = getMenuSystem();
  // The work of a realization set up before is given back before this one is made.
  releaseWork();
  // The values the simulator reads itself come first: a value the run cannot use stops it
  // before anything of it is made or written.
  timePrm.rebind(new TimePrm(5000, 100));
  runparameters::readTimeParameters(menu.get("time parameters"), *timePrm);
  const Interval_double span = timePrm->getTimeInterval();
  diffusion =
      runparameters::readDiffusion(menu.get("diffusion coefficient"), span.upper - span.lower);
  theta = runparameters::readTheta(menu.get("theta"));
  // From here on an array that cannot be made stops the run (with the message of outOfMemory).
  qv::throw_on_failed_allocation = true;
  MemoryReserve reserve;
  try {
    build(menu);
  } catch (const std::bad_alloc&) {
    reserve.giveBack();
    outOfMemory("Myovolt::scan");
  }
}

void Myovolt::build(MenuSystem& menu) {
  making = "the linear system's administrator";
  lineq.rebind(new LinEqAdmFE(EXTERNAL_SOLUTION));
  lineq->scan(menu);

  making = "the grid hierarchy, its systems and the multigrid solver";
  mgtools.rebind(new MGtools(*this, "MGtools"));
  mgtools->attach(*lineq);
  const int errorsBefore = errorCount();
  const bool toolboxReady = mgtools->scan(menu);
  if (!toolboxReady || errorCount() > errorsBefore || mgtools->getNoOfSpaces() < 1)
    fatalerrorFP("Myovolt::scan",
                 "the multigrid toolbox could not be set up from its menu answers (reported "
                 "above); %s",
                 stopped(menu).c_str());
  const bool cycles = attachMultilevelSolver();
  // A solver, monitor and matrix storage that cannot work together would fail at the first
  // solve, after the run's first dataset records: the library objects are asked now.
  if (!lineq->canSolve())
    fatalerrorFP("Myovolt::scan",
                 "the linear solver %s cannot solve the systems with these answers (reported "
                 "above); %s",
                 lineq->getSolver().getInfo(), menu.stoppedBeforeWork().c_str());
  // A set-up made again was checked, with the same answers, before the run's work: the room
  // that what the set-ups before it left is not asked again.
  const bool checked =
      setUpChecked || (menu.insideMultipleLoop() && menu.getMultipleLoopIndex() > 1 &&
                       !menu.settingUpLaterRealization());
  mgtools->initStructure(cycles, !checked);
  if (!mgtools->canServeLevels(cycles))
    fatalerrorFP("Myovolt::scan",
                 "the matrix storage cannot serve the grid levels or their solvers (reported "
                 "above); %s",
                 menu.stoppedBeforeWork().c_str());
  noLevels = mgtools->getNoOfSpaces();
  grid.rebind(mgtools->getGrid(noLevels));
  dof.rebind(mgtools->getDof(noLevels));
  if (noLevels < 1 || !grid.ok() || grid->getNoNodes() < 1)
    fatalerrorFP("Myovolt::scan", "the grid hierarchy has no grid with nodes (%d levels); %s",
                 noLevels, stopped(menu).c_str());

  making = "the result storage";
  assignEnum(errItgType, menu.get("error integration point type"));
  errorNormsOn = menu.get("compute error norms").getBool();
  FEM::scan(menu);
  checkElements(menu);
  analSol.rebind(new MyovoltAnalSol(this));
  results.rebind(new SaveSimRes());
  results->scan(menu, grid->getNoSpaceDim(), false, true);

  making = "the fields v, v_prev, error and flux";
  v.rebind(new FieldFE(*grid, "v"));
  v_prev.rebind(new FieldFE(*grid, "v_prev"));
  errorField.rebind(new FieldFE(*grid, "error"));
  flux.rebind(new FieldsFE(*grid, "flux"));
  summary.attach(*v);
  summary.init();

  making = "the solution vector";
  solution.redim(grid->getNoNodes());
  solution.fill(0.0);
  lineq->attach(solution);

  if (cells) {
    making = "the cell states";
    cells->scan(menu);
    if (!cells->attachGridAndTimer(*grid, *timePrm))
      fatalerrorFP("Myovolt::scan",
                   "the stimulus regions of the answer \"ICfile\" could not be read (reported "
                   "above); %s",
                   stopped(menu).c_str());
    cells->attachPotential(*v, *v_prev);
  }
  making = "the track points";
  mgtools->print(s_o, 1);
  createTrackPoints();
  if (grid->getNoSpaceDim() == 2) {
    // The line plots' points are found here, with the rest of the run's data, so that a grid too
    // large for the search's memory stops the run before its dataset.
    making = "the point search of the line plots";
    findLinePlotPoints();
  }
  making = "the stability bound of the time step";
  checkStepBound(stopped(menu));
  making = solveWork;
  makeSolveWork(cycles, menu);
  assembledStep = -1;
  noSolves = noMatrixAssemblies = 0;
  cellTime = assemblyTime = solveTime = 0;
  nonConvergenceNamed = false;
  making = nullptr;
}

void Myovolt::makeSolveWork(bool cycles, MenuSystem& menu) {
  // What the solves work in is made beside the run's data, before anything is written: every
  // level assembled as the first step assembles it, the factors, a preconditioner's copy and
  // the vectors of the outer solver and of every level's solver. A run the memory cannot hold
  // stops here, and the time loop makes nothing more that grows with the grid. The pages made
  // are written, so that a control group's limit counts them now. The first step assembles the
  // matrices again: the sparse LU makes its workspace and structure here and its numbers then,
  // once per realization (the set-ups made to check realizations make none).
  struct Ahead {
    FEM& fem;
    explicit Ahead(FEM& f) : fem(f) {
      qv::touch_new_arrays = true;
      fem.reportAssemblies(false); // nothing is written before the run's work
    }
    ~Ahead() {
      qv::touch_new_arrays = false;
      fem.reportAssemblies(true);
    }
  } ahead(*this);
  const int errorsBefore = errorCount();
  // What some solvers work in grows with the matrix's numbers (the multigrid routine's arrays
  // with its coarse operators): it is made on the matrices of every step length the loop takes.
  std::vector<double> lengths = timePrm->loopStepLengths();
  timePrm->initTimeLoop();
  if (lengths.empty()) // (a loop of no step: the first step's systems all the same)
    lengths.push_back(timePrm->nextDelta());
  for (const double h : lengths) {
    const bool first = h == lengths.front();
    stepLength = h;
    assembleMatrix = true;
    mgtools->makeSystemMl(false);
    // With constant steps the time loop assembles the matrices once more (its first step),
    // else again at each new step length.
    if (first)
      lineq->assemblyMadeAhead(*dof, timePrm->constDelta() ? 1 : 2);
    if (cycles)
      mgtools->makeLevelWork(true);
    lineq->makeWork(true);
  }
  loopRoom.reset(new char[loopRoomBytes]);
  std::fill(loopRoom.get(), loopRoom.get() + loopRoomBytes, 0);
  if (errorCount() > errorsBefore)
    fatalerrorFP("Myovolt::scan",
                 "the solves could not be prepared on the first step's systems (reported "
                 "above); %s",
                 menu.stoppedBeforeWork().c_str());
}

void Myovolt::releaseWork() {
  loopRoom.reset();
  mgtools.detach();
  lineq.detach();
  solution.redim(0);
  results.detach();
  flux.detach();
  errorField.detach();
  v_prev.detach();
  v.detach();
  dof.detach();
  grid.detach();
}

void Myovolt::outOfMemory(const char* where) {
  // The sizes of the grid levels made so far: the finest, or the last one made before the
  // level that could not be made.
  const GridCollector* levels = mgtools.ok() ? mgtools->gridCollector() : nullptr;
  const int asked = levels ? levels->getNoOfSpaces() : 0;
  const int made = levels ? levels->levelsMade() : 0;
  const long long nodes = made > 0 ? levels->nodesOf(made) : (grid.ok() ? grid->getNoNodes() : 0);
  String size;
  if (made > 0 && made < asked)
    size = aform(" (grid level %d of %d could not be made; level %d has %lld nodes)", made + 1,
                 asked, made, nodes);
  else if (nodes > 0)
    size =
        aform(" for a finest grid of %lld nodes on %d levels", nodes, asked > 0 ? asked : noLevels);
  // The work of the solves is made last: what makes it smaller is named.
  const bool solves = making == solveWork && mgtools.ok();
  const String text =
      solves ? aform("there is not memory enough to make %s%s; %s; %s", making, size.c_str(),
                     getMenuSystem().stoppedBeforeWork().c_str(), mgtools->memoryRemedies().c_str())
             : aform("there is not memory enough to make %s%s; the run is stopped (fewer grid "
                     "levels or a coarser grid need less: the answers \"no of grid levels\" and "
                     "\"gridfile\")",
                     making ? making : "the run's data", size.c_str());
  // The failed allocation reported first: this is the reason the closing line gives.
  stopreason::restate(where, text.c_str());
  fatalerrorFP(where, "%s", text.c_str());
  std::exit(1); // not reached: a fatal error ends the run (or throws where reports are captured)
}

bool Myovolt::attachMultilevelSolver() {
  bool cycles = false;
  LinEqSolver& solver = lineq->getSolver();
  if (solver.description().contains("multilevel"))
    if (MLIter* it = QV_CAST_REF(solver, MLIter)) {
      it->attach(mgtools->getMLSolver());
      cycles = true;
    }
  Handle_Precond prec = lineq->getPrec(true);
  if (prec.ok() && prec->description().contains("multilevel"))
    if (PrecML* p = QV_CAST_REF(*prec, PrecML)) {
      p->attach(mgtools->getMLSolver());
      cycles = true;
    }
  return cycles;
}

void Myovolt::solveProblem() {
  if (!timePrm.ok() || timePrm->stationary() || !(timePrm->Delta() > 0)) {
    errorFP("Myovolt::solveProblem",
            "the time parameters give no positive time step; no time loop is run");
    return;
  }
  if (!cells || !cells->getModel()) {
    errorFP("Myovolt::solveProblem", "there is no cell model; no time loop is run");
    return;
  }
  // A later stop (a cell model meeting a potential that is not finite) may come of a step beyond
  // its stability bound: the closing line names the warning, and a stop of the cell model says
  // first that the step lies beyond the bound.
  if (!stepBoundNote.empty())
    stopreason::addContext(stepBoundNote);
  cells->getModel()->setStopCause(stepBoundCause);
  making = "the work of the time loop (systems, solver vectors, dataset records)";
  loopRoom.reset();
  MemoryReserve reserve;
  try {
    timeLoop();
  } catch (const std::bad_alloc&) {
    reserve.giveBack();
    outOfMemory("Myovolt::solveProblem");
  }
  making = nullptr;
}

void Myovolt::cellStep(double t, double h) {
  CPUclock c;
  cells->forward(t, h);
  cellTime += c.getInterval();
}

void Myovolt::timeLoop() {
  TimePrm& tp = *timePrm;
  tp.initTimeLoop();
  setIC();
  dump();
  wallStart = wallLastReport = wallSeconds();
  // Every step of length h from T is preceded by theta h and followed by (1 - theta) h of cell
  // integration; between two steps with no output in between the two part-steps are one call.
  double T = tp.time();
  double h = tp.nextDelta();
  cellStep(T, theta * h);
  while (!tp.finished()) {
    h = tp.nextDelta();
    stepLength = h;
    solveAtThisTimeStep();
    T = tp.time();
    tp.increaseTime();
    if (!tp.finished()) {
      const double hNext = tp.nextDelta();
      if (!results->noPlot4thisTimeLevel(&tp)) {
        cellStep(T + theta * h, (1 - theta) * h);
        dump();
        if (errorNormsOn)
          computeErrorNorms();
        cellStep(T + h, theta * hNext);
      } else {
        cellStep(T + theta * h, (1 - theta) * h + theta * hNext);
      }
    }
    *v_prev = *v;
    dumpTrackValues();
    progress(tp.finished());
  }
  cellStep(T + theta * h, (1 - theta) * h);
  dump();
  if (errorNormsOn)
    computeErrorNorms();
  lineq->getPerformance().print(s_o, false);
  lineq->getMonitorListPrm().print(s_o);
  s_o->flush();
  // Times differ from run to run: they go to standard error, so that standard output of a case
  // is the same in every run.
  s_e << aform("CPU seconds: cells %.3g, assembly %.3g, solves %.3g (%d solves, %d matrix "
               "assemblies)\n",
               cellTime, assemblyTime, solveTime, noSolves, noMatrixAssemblies);
  s_e->flush();
}

void Myovolt::progress(bool last) {
  const double now = wallSeconds();
  if (!last && now - wallLastReport < 1.0)
    return;
  wallLastReport = now;
  const TimePrm& tp = *timePrm;
  const Interval_double span = tp.getTimeInterval();
  const double done = tp.time() - span.lower;
  const double total = span.upper - span.lower;
  const double left = done > 0 ? (now - wallStart) * (total - done) / done : 0;
  s_e << aform("step %d  t=%g of %g  iterations %d  time left about %.0f s\n", tp.getTimeStepNo(),
               tp.time(), span.upper, lastIterations, std::max(left, 0.0));
  s_e->flush();
}

void Myovolt::solveAtThisTimeStep() {
  // The matrices depend only on the step length, k and theta: while they stay, only the finest
  // right-hand side is assembled, the preconditioner is kept, and a direct solver solves with the
  // factors it made of the matrix at the step that assembled it.
  const bool same =
      stepLength == assembledStep && diffusion == assembledK && theta == assembledTheta;
  assembleMatrix = !same;
  CPUclock c;
  if (same)
    makeSystem(*dof, *lineq, assembleMatrix, true);
  else
    mgtools->makeSystemMl(false);
  assemblyTime += c.getInterval();
  if (assembleMatrix) {
    ++noMatrixAssemblies;
    assembledStep = stepLength;
    assembledK = diffusion;
    assembledTheta = theta;
  }
  dof->field2vec(*v, solution);
  const int errorsBefore = errorCount();
  const bool solved = lineq->solve(assembleMatrix);
  solveTime += c.getInterval();
  ++noSolves;
  int iterations = 0;
  bool converged = false;
  const bool iterative = lineq->getStatistics(iterations, converged);
  checkSolve(solved, errorCount() > errorsBefore, allFinite(solution), iterative, iterations,
             converged);
  s_o << "t=" << timePrm->time();
  if (iterative)
    s_o << oform("  solver%sconverged in %3d iterations\n", converged ? " " : " not ", iterations);
  lastIterations = iterations;
  s_o << "\n";
  s_o->flush();
  dof->vec2field(solution, *v);
  summary.update(timePrm->time());
}

void Myovolt::calcElmMatVec(int e, ElmMatVec& elmat, FiniteElement& fe) {
  // An element of a non-positive Jacobian stops the run in integrands with one message: the
  // element's own report at every point of every assembly is turned off.
  fe.errorMsg4detJlt0(false);
  assembledElement = e;
  FEM::calcElmMatVec(e, elmat, fe);
}

void Myovolt::checkElements(MenuSystem& menu) {
  const GridFE& coarse = mgtools->getGrid(1);
  FiniteElement fe(coarse, true);
  fe.errorMsg4detJlt0(false);
  for (int e = 1; e <= coarse.getNoElms(); ++e) {
    fe.refill(e, this, true, true);
    fe.setLocalEvalPts(itg_rules, true);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      if (!(fe.detJ() > 0) || !std::isfinite(fe.detJ()))
        refuseElement(fe, e, 1, "", "Myovolt::scan", stopped(menu));
    }
  }
}

void Myovolt::refuseElement(const FiniteElement& fe, int e, int level, const std::string& when,
                            const char* where, const std::string& end) const {
  const GridFE& g = fe.grid();
  const int nsd = g.getNoSpaceDim();
  std::string nodes;
  const int nne = e >= 1 && e <= g.getNoElms() ? g.getNoNodesInElm(e) : 0;
  for (int k = 1; k <= nne; ++k) {
    const int n = g.loc2glob(e, k);
    nodes += aform("%s%d (", k > 1 ? ", " : "", n).c_str();
    for (int d = 1; d <= nsd; ++d)
      nodes += aform("%s%g", d > 1 ? "," : "", g.getCoor(n, d)).c_str();
    nodes += ")";
  }
  fatalerrorFP(where,
               "%selement %d of the grid on level %d has det J=%g at a point of its integration, "
               "not positive: the element is inverted or flat (its nodes %s), and no system can "
               "be assembled on it; %s",
               when.c_str(), e, level, fe.detJ(), nodes.c_str(), end.c_str());
  std::exit(1); // not reached: a fatal error ends the run (or throws where reports are captured)
}

void Myovolt::integrands(ElmMatVec& elmat, const FiniteElement& fe) {
  const int nbf = fe.getNoBasisFunc(), nsd = fe.getNoSpaceDim();
  const double dt = stepLength;
  const double t = timePrm->time();
  // The coarser levels need only their matrices (their right-hand sides come from the finest
  // residual), and the potential lives on the finest grid: their vectors stay zero.
  const int level = mgtools->getCorrentGridLevel();
  const bool rhs = level == 0 || level == noLevels;
  const double kv = k(fe, t);
  const double a = theta * dt * kv, c = (1 - theta) * dt * kv;
  // The gradient of the previous potential enters only an explicit part (theta below 1).
  double up = 0;
  Ptv0ddouble gradUp(nsd);
  if (rhs) {
    up = v_prev->valueFEM(fe);
    if (c != 0)
      v_prev->derivativeFEM(gradUp, fe);
  }
  if (!(fe.detJ() > 0) || !std::isfinite(fe.detJ())) {
    const int step = timePrm->getTimeStepNo() + 1;
    refuseElement(fe, assembledElement, level > 0 ? level : noLevels,
                  aform("in time step %d (t=%g to %g), ", step, t, t + dt).c_str(),
                  "Myovolt::integrands", "the run is stopped");
  }
  const double w = integrationWeight(fe);
  // The basis functions and their derivatives at the point, and the element's matrix and
  // vector, one-based: the loops run at every point of every element.
  const double* N = fe.N().getPtr0() - 1;
  const double* const* dN = fe.dN().getPtr1();
  double g[4] = {0, 0, 0, 0};
  for (int d = 1; c != 0 && d <= nsd; ++d)
    g[d] = gradUp(d);
  double* b = elmat.b.getPtr0() - 1;
  double* const* A = elmat.A.getPtr1();
  for (int i = 1; i <= nbf; ++i) {
    const double Ni = N[i];
    if (rhs) {
      double gi = 0;
      for (int d = 1; c != 0 && d <= nsd; ++d)
        gi += dN[i][d] * g[d];
      b[i] += (up * Ni - c * gi) * w;
    }
    if (!assembleMatrix)
      continue;
    for (int j = 1; j <= nbf; ++j) {
      double s = 0;
      for (int d = 1; d <= nsd; ++d)
        s += dN[i][d] * dN[j][d];
      A[i][j] += (Ni * N[j] + a * s) * w;
    }
  }
}

void Myovolt::setIC() {
  const int n = grid->getNoNodes(), nsd = grid->getNoSpaceDim();
  for (int i = 1; i <= n; ++i) {
    double r2 = 0;
    for (int d = 1; d <= nsd; ++d)
      r2 += grid->getCoor(i, d) * grid->getCoor(i, d);
    const double r = std::sqrt(r2);
    double V;
    if (r <= 1)
      V = 0;
    else if (r >= 2)
      V = -95.87;
    else
      V = 95.87 * (((2 * r - 9) * r + 12) * r - 5);
    v_prev->valueNode(i) = V;
  }
  *v = *v_prev;
}

void Myovolt::checkSolve(bool solved, bool reported, bool finite, bool iterative, int iterations,
                         bool converged) {
  LinEqSolver& solver = lineq->getSolver();
  const int step = timePrm->getTimeStepNo() + 1;
  const double t = timePrm->time();
  const String when = aform("time step %d (t=%g to %g)", step, t, t + stepLength);
  const IterativeSolver* it = solver.cast2IterativeSolver();
  const int limit = it ? it->getMaxIterations() : 0;
  String failure;
  if (reported)
    failure = "reported an error (above)";
  else if (!iterative && !solved)
    failure = "did not deliver a solution";
  else if (!finite)
    failure = "gave a solution that is not finite";
  else if (iterative && !converged && iterations < limit)
    failure = aform("broke down after %d of at most %d iterations", iterations, limit);
  if (!failure.empty()) {
    fatalerrorFP("Myovolt::solveAtThisTimeStep",
                 "in %s the linear solver %s %s; the run is stopped", when.c_str(),
                 solver.getInfo(), failure.c_str());
    return;
  }
  if (iterative && !converged && !nonConvergenceNamed) {
    nonConvergenceNamed = true;
    // A later error (a cell model meeting a state that is not finite, a solve that fails) may
    // come of this solution: the closing line names the solve with it.
    stopreason::addContext(aform("after the diffusion solve of time step %d, t=%g to %g, on grid "
                                 "level %d of %d did not converge: the linear solver %s reached "
                                 "its limit of %d iterations",
                                 step, t, t + stepLength, noLevels, noLevels, solver.getInfo(),
                                 iterations)
                               .c_str());
    noteOnStandardError(aform("in %s the linear solver %s reached its limit of %d iterations "
                              "without convergence; the run goes on (later solves that do not "
                              "converge are not named here)",
                              when.c_str(), solver.getInfo(), iterations)
                            .c_str());
  }
}

void Myovolt::noteOnStandardError(const std::string& text) {
  s_e << "Myovolt: " << text.c_str() << "\n";
  s_e->flush();
}
