#include "cellmodel/CellModel.h"

#include <cmath>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Registry.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/TextScan.h"
#include "bt/bt1/NumberText.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "ode/ODEsolver_prm.h"

CellModel::CellModel() = default;

CellModel::~CellModel() {
  // The solver holds this model as its problem: keep the count above 0 while it goes.
  increment();
  getSolver().detach();
  getProblem().detach();
  decrement();
}

void CellModel::defineStatic(MenuSystem& menu, int level) {
  ODE::defineStatic(menu, level + 1, defaultTolerance, defaultFirstStep);
  std::string valid = "S/";
  for (const char** name = hierODEsolver(); *name != nullptr; ++name)
    valid += std::string(*name) + "/";
  menu.addItem(level, "solver", "OdeSolver", "class name in OdeSolver hirarchy", "RungeKuttaCK45",
               valid.c_str());
}

namespace {
// "[lo, hi]" or "(lo, hi]".
std::string interval(const CellModel::Range& r) {
  return aform("%c%g, %g]", r.openBelow ? '(' : '[', r.lo, r.hi).c_str();
}
} // namespace

void CellModel::scanInitialState(MenuSystem& menu, int n,
                                 std::initializer_list<StateRange> ranges) {
  const String where = aform("%s::scan", getInfo());
  if (initialState.size() != n)
    initialState.redim(n);
  initialState.fill(0.0);
  const auto refuse = [&](const std::string& why) {
    errorFP(where.c_str(),
            "the answer \"Initial conditions\" %s; the cell model cannot start from it",
            why.c_str());
  };
  // The states, separated by blanks; each number ends where its syntax ends, so that a number
  // with a stray character ("0.98711.0", "0,9871") is refused, not read as two.
  Is is(menu.get("Initial conditions"));
  for (int i = 1; i <= n; ++i) {
    std::string seen;
    double y = 0;
    const bool read = text_scan::number(is, y, seen);
    const std::size_t taken = seen.size();
    for (char c = text_scan::peek(is); c && c != ' ' && c != '\t' && c != '\r' && c != '\n';
         c = text_scan::peek(is)) {
      seen += c; // what stands there up to the next blank, for the report
      is->get(c);
    }
    if (seen.empty())
      return refuse(
          aform("holds %d number%s, not the %d of the states", i - 1, i == 2 ? "" : "s", n)
              .c_str());
    if (!read || seen.size() != taken)
      return refuse(
          aform("gives state %d as \"%s\", which is not a number", i, seen.c_str()).c_str());
    initialState(i) = y;
  }
  // A number more than the states (a stray character that split one, "15\r.48") shifts every
  // later state: the answer is not what was meant.
  is->eat(" \t\n\r");
  if (!is->eof())
    return refuse(aform("holds more than the %d numbers of the states", n).c_str());
  // A state the model cannot start from (a gate of 1e308, a NaN, a negative concentration) would
  // make the first step fail or crawl at every node: refused here, once per state.
  for (int i = 1; i <= n; ++i) {
    Range range = anyValue;
    for (const StateRange& r : ranges)
      if (i >= r.first && i <= r.last)
        range = r.range;
    const double y = initialState(i);
    if (range.holds(y))
      continue;
    errorFP(where.c_str(),
            "the answer \"Initial conditions\" gives state %d the value %g, outside %s%s; the cell "
            "model cannot start from it",
            i, y, interval(range).c_str(),
            *range.what ? aform(" where %s lies", range.what).c_str() : "");
  }
}

void CellModel::refuseUnusedSolverItem(MenuSystem& menu) {
  const String answer = menu.get("ode solver");
  if (std::string(answer.c_str()) != "Euler1")
    errorFP(aform("%s::scan", getInfo()).c_str(),
            "the answer \"%s\" of \"ode solver\" is refused: the item is not used (the default "
            "Euler1 goes with none); the cells are integrated by the solver of the answer "
            "\"solver\" (RungeKuttaCK45 by default)",
            answer.c_str());
}

bool CellModel::scanParameter(MenuSystem& menu, const char* item, double& value,
                              const Range& range) {
  const String answer = menu.get(item);
  double v = 0;
  if (qv_detail::wholeFiniteReal(answer.c_str(), v) && range.holds(v)) {
    value = v;
    return true;
  }
  errorFP(aform("%s::scan", getInfo()).c_str(),
          "the answer \"%s\" of \"%s\" is refused: it must be a finite number in %s%s%s",
          answer.c_str(), item, interval(range).c_str(), *range.what ? ", as " : "", range.what);
  return false;
}

bool CellModel::scanIntegerParameter(MenuSystem& menu, const char* item, double& value,
                                     const Range& range) {
  double v = 0;
  if (!scanParameter(menu, item, v, range))
    return false;
  value = std::trunc(v);
  return true;
}

void CellModel::scan(MenuSystem& menu) {
  const int errorsBefore = errorCount();
  ODE::scan(menu);
  // Each node is integrated over the run's time step and no result lines are kept: the driver's
  // own interval and plot spacing are not used, and an answer other than their defaults is
  // refused (one the driver refused is not reported again).
  if (errorCount() == errorsBefore) {
    const TimeStepper& ts = *getTimeStepper();
    const struct {
      const char* item;
      double value, unused;
    } driver[] = {{"lower time", ts.getLowerTime(), TimeStepper::defaultLowerTime},
                  {"upper time", ts.getUpperTime(), TimeStepper::defaultUpperTime},
                  {"plot spacing", getPlotSpacing(), ODE::defaultPlotSpacing}};
    for (const auto& d : driver)
      if (d.value != d.unused)
        errorFP(aform("%s::scan", getInfo()).c_str(),
                "the answer \"%s\" of \"%s\" is refused: the cell model integrates every node "
                "over the run's time step and writes no result lines, so its driver's \"lower "
                "time\", \"upper time\" and \"plot spacing\" are not used (the default %g "
                "goes with none)",
                menu.get(d.item).c_str(), d.item, d.unused);
  }
  const String name = menu.get("solver");
  if (odeSolverNamed(name.c_str())) {
    ODEsolver_prm prm;
    prm.classname = name;
    prm.problem.rebind(this);
    Handle_ODEsolver solver(createODEsolver(prm));
    if (solver.ok())
      attachSolver(*solver);
  } else {
    // Reported as the check of the names chosen from lists reports it; the model has no solver.
    errorFP(ODEsolver_prm::createLocation,
            "%s. The answer of \"solver\" must be one of the legal names %s.",
            aform(ODEsolver_prm::unknownClass, trimmedName(name.c_str()).c_str()).c_str(),
            odeSolverNames(", ").c_str());
  }
  setPlotSpacing(0);
  // The model is integrated at every grid node: a step that cannot go on ends the run once, and
  // so does a solver that needs more steps for one node than a run can afford.
  setFailureEndsRun(true);
  setStepLimit(maxStepsPerCall, [this] { return methodsThatCan(); });
  TimeStepper& ts = *getTimeStepper();
  ts.setMinStepSize(1e-13);
  ts.modifyDelta(ts.getCurrentDelta()); // the answer of "dt", the first step tried
  const int n = evalSize();
  fdQuotient.redim(n);
  fdBase.redim(n);
  fdPerturbed.redim(n);
  workState.redim(n, 0);
  fdStep = 1e-8;
}

void CellModel::setIV(DynamicState& s) {
  const int n = s.size() < initialState.size() ? s.size() : initialState.size();
  for (int i = 1; i <= n; ++i)
    s.y(i) = initialState(i);
  s.time() = 0;
}

void CellModel::innerLoop(Ptv0ddouble&) {
  timeLoopA();
}

void CellModel::loadStep(const Ptv0ddouble& y, double t, double dt) {
  DynamicState& s = *state();
  double* sy = s.yvec().getPtr0();
  const double* py = y.data();
  const int n = y.n < s.size() ? y.n : s.size();
  for (int i = 0; i < n; ++i)
    sy[i] = py[i];
  TimeStepper& ts = *getTimeStepper();
  ts.setNewTime(t);
  ts.setNewUpperTime(t + dt);
  s.time() = t;
  evalStateDot(s.ydotvec(), s);
}

void CellModel::storeStep(Ptv0ddouble& y) const {
  const DynamicState& s = *state();
  const double* sy = s.yvec().getPtr0();
  const int n = y.n < s.size() ? y.n : s.size();
  for (int i = 1; i <= n; ++i)
    y(i) = sy[i - 1];
}

namespace {
// Holds the step forward takes while it runs, whatever ends it.
struct StepInProgress {
  CellModel::Step& held;
  StepInProgress(CellModel::Step& h, const CellModel::Step& now) : held(h) { held = now; }
  ~StepInProgress() { held = {}; }
};
} // namespace

void CellModel::forward(Ptv0ddouble& y, double t, double dt, Ptv0ddouble& aux) {
  loadStep(y, t, dt);
  const StepInProgress taking(step, {&y, &aux, t, dt});
  innerLoop(aux);
  storeStep(y);
}

void CellModel::forward(Ptv0ddouble& y, double t, double dt) {
  loadStep(y, t, dt);
  const StepInProgress taking(step, {&y, nullptr, t, dt});
  timeLoopA();
  storeStep(y);
}

std::string CellModel::methodsThatCan() {
  if (step.y == nullptr || !getSolver().ok())
    return "";
  // The step again from its start (y is written only when the step ends) with each other
  // solver, under the same bound, quietly; then the solver of the run again.
  Handle_ODEsolver kept = getSolver();
  const std::string keptName = kept->getInfo();
  const Step failed = step;
  const double firstStep = getTimeStepper()->getCurrentDelta();
  setStepLimit(maxStepsPerCall);
  setFailureEndsRun(false);
  std::string can;
  for (const char** name = hierODEsolver(); *name != nullptr; ++name) {
    if (keptName == *name)
      continue;
    ReportCapture quiet;
    ODEsolver_prm prm;
    prm.classname = *name;
    prm.problem.rebind(this);
    Handle_ODEsolver trial(createODEsolver(prm));
    attachSolver(*trial);
    Ptv0ddouble y = *failed.y;
    Ptv0ddouble aux = failed.aux ? *failed.aux : Ptv0ddouble(8);
    loadStep(y, failed.t, failed.dt);
    getTimeStepper()->modifyDelta(firstStep);
    if (failed.aux)
      innerLoop(aux);
    else
      timeLoopA();
    if (quiet.count(ReportCapture::ERROR) + quiet.count(ReportCapture::FATAL) == 0)
      can += (can.empty() ? "" : ", ") + std::string(*name);
  }
  attachSolver(*kept);
  setFailureEndsRun(true);
  setStepLimit(maxStepsPerCall, [this] { return methodsThatCan(); });
  step = failed;
  const std::string tooStiff =
      "; the model is too stiff for " + keptName + " at a step the run can afford: ";
  return tooStiff + (can.empty() ? std::string("no other solver of the answer \"solver\" takes "
                                               "this step either (a larger tolerance may)")
                                 : "the answer \"solver\" may name one that takes this step "
                                   "within the bound, " +
                                       can);
}

void CellModel::forward(Ptv0ddouble& y) {
  forward(y, timePrm->time(), timePrm->Delta());
}

void CellModel::recomputeJacobian(Mat_double& J, const DynamicState& s) {
  const int n = evalSize();
  if (fdBase.size() != n) { // a model used before its scan
    fdQuotient.redim(n);
    fdBase.redim(n);
    fdPerturbed.redim(n);
    workState.redim(n, 0);
  }
  evalStateDot(fdBase, s);
  const double inv = 1.0 / fdStep;
  for (int i = 1; i <= n; ++i) {
    workState = s;
    workState.y(i) += fdStep;
    evalStateDot(fdPerturbed, workState);
    for (int j = 1; j <= n; ++j) {
      fdQuotient(j) = (fdPerturbed(j) - fdBase(j)) * inv;
      J(j, i) = fdQuotient(j);
    }
  }
}

void CellModel::forwBackLU(Mat_double& A, Vec_double& x, const Vec_double& b) {
  A.forwBackLU(const_cast<Vec_double&>(b), x);
}

Ptv0ddouble CellModel::currentState() {
  s_o << "DBP CellModel.h[" << __LINE__ << "]: er jeg her??\n";
  s_o->flush();
  const int n = evalSize();
  s_o << n << "\n";
  Ptv0ddouble p(n);
  for (int i = 1; i <= n && i <= initialState.size(); ++i)
    p(i) = initialState(i);
  return p;
}

void CellModel::print(Os os) {
  os << (timePrm.ok() ? timePrm->time() : 0.0) << " " << state()->yvec() << "\n";
}
