// CellModel: the common base of the membrane models of a cardiac cell. A model is at once an
// explicit system y' = f(t, y), its own ODE driver with a solver chosen from the menu, and a
// menu-configured case; the cell layer keeps one model for all grid nodes and calls forward with
// each node's state. The base also offers a difference-quotient Jacobian and an LU solve for
// the implicit integrator SDIRK.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "gen/TimePrm.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "menu/MenuSystem/SimCase.h"
#include "ode/DynamicState.h"
#include "ode/ExplicitODEeqUDC.h"
#include "ode/ODE.h"
#include "templates/Ptv.h"

class MenuSystem;

class CellModel : public ExplicitODEeqUDC, public ODE, public SimCase {
public:
  CellModel();
  // Lets go of the solver, which holds the model as its problem, before the model goes.
  ~CellModel() override;
  CellModel(const CellModel&) = delete;
  CellModel& operator=(const CellModel&) = delete;

  // f(t, y) at the time and states of s into ydot.
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override = 0;
  // Integrates the state from the time stepper's current time to its upper time: the driver's
  // adaptive loop (the node's auxiliary values are not used here).
  virtual void innerLoop(Ptv0ddouble& aux);
  // The index of the transmembrane potential in the state vector.
  virtual int getTransmembraneIndex() const { return 1; }
  // Whether the stimulus current of the node's auxiliary values 6 to 8 moves the potential (no
  // model here unless it says so).
  virtual bool stimulusMovesPotential() const { return false; }
  // The total ionic current at the states y and time t (0 when the model has none).
  virtual double ionicCurrent(Vec_double& /*y*/, double /*t*/) { return 0; }
  // Writes the Jacobian entries that do not depend on the state (nothing here).
  virtual void setConstantJacobianElms(Mat_double& /*J*/) {}
  // J := df/dy at s by forward difference quotients with the step fdStep.
  virtual void recomputeJacobian(Mat_double& J, const DynamicState& s);
  // Solves A x = b with the LU factors held in A (no pivoting).
  virtual void forwBackLU(Mat_double& A, Vec_double& x, const Vec_double& b);
  // The initial-state vector as a point vector (with a trace line on standard output).
  virtual Ptv0ddouble currentState();
  // The time of the time parameters and the current state vector.
  virtual void print(Os os);

  int evalSize() const override { return 0; }
  int evalNoDiscrite() const override { return 0; }
  // y of s := initialState (as many entries as s has), time 0.
  void setIV(DynamicState& s) override;
  void setParameters(Ptv0ddouble& aux) override = 0;
  const char* getInfo() const override { return "CellModel"; }

  void define(MenuSystem& menu, int level) override { CellModel::defineStatic(menu, level); }
  // The driver's menu (its tolerance and first step are the model's), the solver of "solver"
  // (a name the library does not have is an error; the model then has no solver), and the fixed
  // settings of a cell integration.
  void scan(MenuSystem& menu) override;
  // The default answers of the driver's "tolerance" and "dt" (the first step a node's
  // integration tries).
  static constexpr const char* defaultTolerance = "0.001";
  static constexpr const char* defaultFirstStep = "0.25";
  // The most steps one node's integration over one call of forward may take.
  static constexpr int maxStepsPerCall = 10000;
  bool ok() const override { return ODE::ok(); }
  void resultReport() override {}

  // The driver's submenu "ode" one level down, then the item "solver".
  static void defineStatic(MenuSystem& menu, int level);

  void attachTimer(TimePrm& tp) { timePrm.rebind(tp); }
  // Advances y (its n entries) from t to t + dt with the node's auxiliary values.
  void forward(Ptv0ddouble& y, double t, double dt, Ptv0ddouble& aux);
  // The same through the driver's adaptive loop, without auxiliary values.
  void forward(Ptv0ddouble& y, double t, double dt);
  // One step of the time parameters: from their time over their step.
  void forward(Ptv0ddouble& y);

  // The states and auxiliary values, at the start of the step forward takes, of the other nodes
  // that take the step from the same time: the k-th (from 0) into y and aux, false past the
  // last. The advice after a stop tries a solver on these nodes too.
  using StepPeers = std::function<bool(int k, Ptv0ddouble& y, Ptv0ddouble& aux)>;
  void setStepPeers(StepPeers peers) { stepPeers = std::move(peers); }

  const Vec_double& getInitialState() const { return initialState; }
  double getFdStep() const { return fdStep; }

  // The range an initial state or a parameter must lie in: [lo, hi], or (lo, hi] when openBelow
  // (a concentration the model takes the logarithm of); what names its kind in the report
  // ("a gate"). States in no range the model declares lie in +-maxMagnitude.
  struct Range {
    double lo, hi;
    bool openBelow;
    const char* what;
    bool holds(double v) const { return (openBelow ? v > lo : v >= lo) && v <= hi; }
  };
  // The states first..last (1-based) lie in range.
  struct StateRange {
    int first, last;
    Range range;
  };
  // The largest magnitude of a state or parameter: beyond any potential (mV), conductance or
  // rate the models describe.
  static constexpr double maxMagnitude = 1e5;
  // No concentration exceeds that of water itself, 55.5 mol/l (in the unit of the model).
  static constexpr double waterMolar = 55.5, waterMillimolar = 55.5e3;
  static constexpr Range anyValue{-maxMagnitude, maxMagnitude, false, ""};
  static constexpr Range gate{0, 1, false, "a gate"};
  static constexpr Range fraction{0, 1, false, "a fraction"};
  static constexpr Range millimolar{0, waterMillimolar, false, "a concentration"};
  static constexpr Range positiveMillimolar{0, waterMillimolar, true, "a concentration"};

protected:
  // Sizes initialState to n and reads it from the answer of "Initial conditions", which must hold
  // n numbers and no more. A state in none of ranges lies in anyValue; any other value (NaN,
  // infinite, a gate of 1.5, a negative concentration) is reported as an error at
  // "<model>::scan", one report each: the model cannot start from it.
  void scanInitialState(MenuSystem& menu, int n, std::initializer_list<StateRange> ranges = {});
  // The answer of item as one finite number in range (error at "<model>::scan" otherwise, the
  // value left as it was); true when taken.
  bool scanParameter(MenuSystem& menu, const char* item, double& value,
                     const Range& range = anyValue);
  // The same for an integer parameter: the number's integer part ("-68.75" gives -68).
  bool scanIntegerParameter(MenuSystem& menu, const char* item, double& value,
                            const Range& range = anyValue);
  // The item "ode solver" that some models define and do not read (the integrator is the one of
  // "solver"): an answer other than its default "Euler1" is refused at "<model>::scan".
  void refuseUnusedSolverItem(MenuSystem& menu);
  // Starts a step: y into the state, the time stepper on [t, t + dt], f at the start.
  void loadStep(const Ptv0ddouble& y, double t, double dt);
  // The state back into y.
  void storeStep(Ptv0ddouble& y) const;

public:
  // The step forward is taking: its states and auxiliary values (read at its start), interval.
  struct Step {
    const Ptv0ddouble* y = nullptr;
    const Ptv0ddouble* aux = nullptr;
    double t = 0, dt = 0;
  };

protected:
  // What a solver that stops a node's step (Stop) is told: the other solvers that take that
  // step at the run's tolerance, and the tightest looser tolerance up to the default at which it
  // takes it, each tried from the step's start and the minimum step under the same bound, at
  // that node and at every other node that takes the step from the same time (setStepPeers);
  // and the solvers that do not.
  std::string methodsThatCan(Stop stop);

  Step step; // (none outside forward)
  StepPeers stepPeers;
  Handle<TimePrm> timePrm;
  Vec_double initialState;
  Vec_double fdQuotient;
  Vec_double fdBase;
  Vec_double fdPerturbed;
  DynamicState workState;
  double fdStep = 1e-8;
};
