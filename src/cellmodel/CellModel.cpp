#include "cellmodel/CellModel.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
  setStepLimit(maxStepsPerCall, [this](Stop s) { return methodsThatCan(s); });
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

std::string CellModel::methodsThatCan(Stop stop) {
  if (step.y == nullptr || !getSolver().ok())
    return "";
  // The step again from its start (y is written only when the step ends), quietly and under the
  // same bound: with each other solver at the run's tolerance, and with the run's solver at
  // looser tolerances up to the default; at this node and at every other node that takes the
  // step from the same time (setStepPeers). A node's integration begins at the step the node before
  // it ended with, which may be the minimum step: each trial begins there. The solver and the
  // tolerance of the run are then put back.
  Handle_ODEsolver kept = getSolver();
  const std::string keptName = kept->getInfo();
  const Step failed = step;
  const double tolerance = getTolerance();
  setStepLimit(maxStepsPerCall);
  setFailureEndsRun(false);
  const auto takes = [&](const char* name, double tol) {
    ReportCapture quiet;
    ODEsolver_prm prm;
    prm.classname = name;
    prm.problem.rebind(this);
    Handle_ODEsolver trial(createODEsolver(prm));
    attachSolver(*trial);
    setTolerance(tol);
    Ptv0ddouble y = *failed.y;
    Ptv0ddouble aux = failed.aux ? *failed.aux : Ptv0ddouble(8);
    getTimeStepper()->modifyDelta(getTimeStepper()->getMinStepSize());
    const auto stops = [&] {
      return quiet.count(ReportCapture::ERROR) + quiet.count(ReportCapture::FATAL) > 0;
    };
    for (int k = -1; !stops() && (k < 0 || (failed.aux && stepPeers && stepPeers(k, y, aux)));
         ++k) {
      if (failed.aux)
        setParameters(aux);
      loadStep(y, failed.t, failed.dt);
      if (failed.aux)
        innerLoop(aux);
      else
        timeLoopA();
    }
    return !stops();
  };
  std::vector<std::string> can, cannot;
  for (const char** name = hierODEsolver(); *name != nullptr; ++name)
    if (keptName != *name)
      (takes(*name, tolerance) ? can : cannot).push_back(*name);
  const double largest = std::atof(defaultTolerance);
  double looser = 0;
  for (double tol = 10 * tolerance; looser == 0 && tol <= largest * (1 + 1e-9); tol *= 10)
    if (takes(keptName.c_str(), tol))
      looser = tol;
  attachSolver(*kept);
  setTolerance(tolerance);
  setFailureEndsRun(true);
  setStepLimit(maxStepsPerCall, [this](Stop s) { return methodsThatCan(s); });
  step = failed;
  const auto listed = [](const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
      text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return text;
  };
  std::string advice = stop == Stop::stepLimit ? "; the model is too stiff for " + keptName +
                                                     " at a step the run can afford"
                                               : std::string(";\n");
  const bool loosened = 10 * tolerance <= largest * (1 + 1e-9);
  advice +=
      aform("%sthe step from t=%g to %g was tried again with each other solver%s, under the "
            "same bound and from the minimum step, at every node: ",
            stop == Stop::stepLimit ? ": " : "", failed.t, failed.t + failed.dt,
            loosened
                ? aform(" and with %s at tolerances up to %g", keptName.c_str(), largest).c_str()
                : "")
          .c_str();
  if (!can.empty())
    advice += "the answer \"solver\" may name " + listed(can, " or ") +
              aform(", which take%s it at the tolerance %g", can.size() == 1 ? "s" : "", tolerance)
                  .c_str();
  if (looser > 0)
    advice +=
        std::string(can.empty() ? "" : "; ") +
        aform("\"tolerance\" may be %g, at which %s takes it", looser, keptName.c_str()).c_str();
  if (can.empty() && looser == 0)
    advice += aform("no other solver takes it at the tolerance %g%s", tolerance,
                    loosened ? aform(", nor %s at a looser one", keptName.c_str()).c_str() : "")
                  .c_str();
  else if (!cannot.empty())
    advice += "; " + listed(cannot, " and ") + (cannot.size() == 1 ? " does" : " do") + " not";
  return advice;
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
