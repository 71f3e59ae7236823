// The cell model's answers of its ODE driver: the solver's name (one the library does not have
// is an answer error, with every model), the tolerance and the first step (used when given,
// refused when they are not positive numbers), and the bound on the work of one node's step
// that every legal solver keeps (a solver the model is too stiff for stops the run with the
// solvers that take the step).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CellModelTestSupport.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "cellmodel/Beeler.h"
#include "cellmodel/Cubic.h"
#include "cellmodel/FK.h"
#include "cellmodel/FitzHugh.h"
#include "cellmodel/LuoRudy.h"
#include "cellmodel/Winslow.h"
#include "cellmodel/Winslow_opt.h"
#include "ode/ODEsolver.h"
#include "ode/ODEsolver_prm.h"

using celltest::Configured;

namespace {

const char* const legalSolvers = "Euler1, Euler2, RungeKutta23, RungeKutta4, RungeKuttaF45, "
                                 "RungeKuttaCK45, RungeKuttaDP45, AdamsMoulton4";

// A model of class M configured with the answers, and the reports its scan gave.
template <class M>
std::vector<ReportCapture::Report>
scanReports(std::initializer_list<std::pair<const char*, const char*>> answers) {
  ReportCapture cap;
  Configured<M> c(answers);
  EXPECT_FALSE(c.model.getSolver().ok());
  return cap.reports();
}

// Beeler's potential after 3 ms from its default state, in calls of 0.1 ms, with the answers.
double beelerPotential(std::initializer_list<std::pair<const char*, const char*>> answers) {
  Configured<Beeler> c(answers);
  Ptv0ddouble y = celltest::initial(c.model);
  Ptv0ddouble aux(8);
  return celltest::run(c.model, y, 3, 0.1, 1, &aux).v.back();
}

} // namespace

// A solver name the library does not have: one error naming it, the item and the legal names,
// with every model; the model has no solver and its scan goes on (no crash, nothing freed).
TEST(CellSolverAnswers, AnUnknownSolverNameIsOneErrorWithEveryModel) {
  const std::string text = "Cannot make object of class Foo. The answer of \"solver\" must be "
                           "one of the legal names " +
                           std::string(legalSolvers) + ".";
  const std::vector<std::vector<ReportCapture::Report>> runs = {
      scanReports<Beeler>({{"solver", " Foo "}}), scanReports<FitzHugh>({{"solver", "Foo"}}),
      scanReports<Cubic>({{"solver", "Foo"}}),    scanReports<LuoRudy>({{"solver", "Foo"}}),
      scanReports<Winslow>({{"solver", "Foo"}}),  scanReports<Winslow_opt>({{"solver", "Foo"}}),
      scanReports<FK>({{"solver", "Foo"}}),
  };
  for (const auto& reports : runs) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportCapture::ERROR);
    EXPECT_EQ(reports[0].location, "createODEsolver");
    EXPECT_EQ(reports[0].text, text);
  }
  ReportCapture cap;
  Configured<Beeler> c({{"solver", "Foo"}});
  EXPECT_FALSE(c.model.getSolver().ok());
  EXPECT_EQ(c.model.getInitialState().size(), 9); // the model is alive and read
}

// The tolerance and the first step: the defaults are 0.001 and 0.25; an answer given is used
// (the tolerance changes the potential a node reaches); an answer that is not a whole positive
// number is refused, one error each, the default kept.
TEST(CellSolverAnswers, TheToleranceAndTheFirstStepAreUsedOrRefused) {
  {
    ReportCapture cap;
    Configured<FitzHugh> d;
    EXPECT_EQ(d.model.getTolerance(), 0.001);
    EXPECT_EQ(d.model.getTimeStepper()->getCurrentDelta(), 0.25);
    Configured<FitzHugh> c(
        {{"tolerance", "0.5"}, {"dt", "3"}, {"lower time", " 0 "}, {"upper time", "1.0"}});
    EXPECT_EQ(c.model.getTolerance(), 0.5);
    EXPECT_EQ(c.model.getTimeStepper()->getCurrentDelta(), 3.0);
    EXPECT_EQ(c.model.getTimeStepper()->getMinStepSize(), 1e-13);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
  }
  // Against a reference of a tight tolerance, a loose one misses the potential by more than a
  // tight one does (the upstroke of Beeler's model at 3 ms).
  {
    ReportCapture cap;
    const double reference = beelerPotential({{"tolerance", "1e-9"}, {"solver", "RungeKuttaDP45"}});
    const double tight = beelerPotential({{"tolerance", "1e-9"}});
    const double loose = beelerPotential({{"tolerance", "1e-1"}});
    EXPECT_LT(std::fabs(tight - reference), 1e-4);
    EXPECT_GT(std::fabs(loose - reference), 100 * std::fabs(tight - reference));
    EXPECT_TRUE(cap.empty()) << cap.last().text;
  }
  struct Case {
    const char *item, *answer, *text;
  };
  const Case cases[] = {
      {"tolerance", "0",
       "the answer \"0\" of \"tolerance\" is refused: it is not a positive number"},
      {"tolerance", "-1",
       "the answer \"-1\" of \"tolerance\" is refused: it is not a positive number"},
      {"tolerance", "1e-6x",
       "the answer \"1e-6x\" of \"tolerance\" is refused: it is not a positive finite number"},
      {"dt", "0.1x",
       "the answer \"0.1x\" of \"dt\" is refused: it is not a positive finite number"},
      {"dt", "-1", "the answer \"-1\" of \"dt\" is refused: it is not a positive number"},
      // The driver's interval and plot spacing, which a cell model does not use.
      {"upper time", "5",
       "the answer \"5\" of \"upper time\" is refused: the cell model integrates every node over "
       "the run's time step and writes no result lines, so its driver's \"lower time\", \"upper "
       "time\" and \"plot spacing\" are not used (the default 1 goes with none)"},
      {"plot spacing", "0.2",
       "the answer \"0.2\" of \"plot spacing\" is refused: the cell model integrates every node "
       "over the run's time step and writes no result lines, so its driver's \"lower time\", "
       "\"upper time\" and \"plot spacing\" are not used (the default 0.1 goes with none)"},
  };
  for (const Case& k : cases) {
    ReportCapture cap;
    Configured<Beeler> c({{k.item, k.answer}});
    ASSERT_EQ(cap.reports().size(), 1u) << k.answer;
    const std::string item = k.item;
    EXPECT_EQ(cap.last().location, item == "dt"          ? "TimeStepper::scan"
                                   : item == "tolerance" ? "ODE::scan"
                                                         : "Beeler::scan");
    EXPECT_EQ(cap.last().text, k.text);
  }
}

// The Winslow models integrate every node by their own SDIRK solver while "SDIRKsolver" is 1
// (the default): an answer of "solver", "tolerance" or "dt" other than its default, which would
// have no effect, is refused, one error each naming the item that decides; with SDIRKsolver 0
// the same answers are taken and used.
TEST(CellSolverAnswers, AnAnswerTheWinslowModelsSDIRKDoesNotUseIsRefused) {
  const auto refusal = [](const char* answer, const char* item, const char* unused) {
    return std::string("the answer \"") + answer + "\" of \"" + item +
           "\" is refused: the item \"SDIRKsolver\" (1, the default) integrates every node with "
           "the model's own SDIRK solver at the tolerance 1e-05, which takes no \"solver\", "
           "\"tolerance\" or \"dt\" (the default " +
           unused + " goes with none); \"set SDIRKsolver = 0\" makes them count";
  };
  const struct {
    const char* item;
    const char* answer;
    const char* unused; // the item's default
  } rows[] = {
      {"solver", "Euler1", "RungeKuttaCK45"},
      {"tolerance", "0.5", "0.001"},
      {"dt", "0.01", "0.25"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    {
      ReportCapture cap;
      Configured<Winslow> c({{r.item, r.answer}});
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
      EXPECT_EQ(cap.last().location, "Winslow::scan");
      EXPECT_EQ(cap.last().text, refusal(r.answer, r.item, r.unused));
    }
    {
      ReportCapture cap;
      Configured<Winslow_opt> c({{r.item, r.answer}});
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().location, "Winslow_opt::scan");
    }
    {
      ReportCapture cap;
      Configured<Winslow> c({{r.item, r.answer}, {"SDIRKsolver", "0"}});
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_FALSE(c.model.usesSDIRK());
    }
  }
  // Their defaults, spelt otherwise, are no answers of their own.
  ReportCapture cap;
  Configured<Winslow> c({{"solver", " RungeKuttaCK45 "}, {"tolerance", "1e-3"}, {"dt", ".25"}});
  EXPECT_TRUE(cap.empty()) << cap.last().text;
  EXPECT_TRUE(c.model.usesSDIRK());
  Configured<Winslow> off({{"solver", "Euler1"}, {"tolerance", "0.5"}, {"SDIRKsolver", "0"}});
  EXPECT_STREQ(off.model.getSolver()->getInfo(), "Euler1");
  EXPECT_EQ(off.model.getTolerance(), 0.5);
}

// Every legal solver on Beeler's upstroke and plateau (10 ms in calls of 0.1 ms): each either
// takes every call within a few times the steps the default solver takes, or stops at a call
// with one report naming it and the solvers that take that step. Euler's two methods, whose
// error grows with the step where the others' falls with its higher powers, are the ones the
// model is too stiff for at once; RungeKutta4, whose error estimate by step halving is made of
// rounding at the smallest steps, stops where a call begins at the minimum step.
TEST(CellSolverAnswers, EveryLegalSolverTakesABoundedWorkOrStopsWithTheSolversThatCan) {
  const auto stepsOver10ms = [](const char* solver, std::vector<ReportCapture::Report>& reports,
                                const char* tolerance = CellModel::defaultTolerance) {
    ReportCapture cap;
    Configured<Beeler> c({{"solver", solver}, {"tolerance", tolerance}});
    Ptv0ddouble y = celltest::initial(c.model);
    Ptv0ddouble aux(8);
    int most = 0;
    try {
      for (int k = 0; k < 100; ++k) {
        const int before = c.model.getTimeStepper()->getCurrentStep();
        c.model.forward(y, 0.1 * k, 0.1, aux);
        most = std::max(most, c.model.getTimeStepper()->getCurrentStep() - before);
      }
    } catch (const QvException&) {
    }
    reports = cap.reports();
    return most;
  };
  std::vector<ReportCapture::Report> reports;
  const int byDefault = stepsOver10ms("RungeKuttaCK45", reports);
  ASSERT_TRUE(reports.empty());
  ASSERT_GT(byDefault, 0);
  for (const char* solver : {"RungeKutta23", "RungeKuttaF45", "RungeKuttaDP45", "AdamsMoulton4"}) {
    const int steps = stepsOver10ms(solver, reports);
    EXPECT_TRUE(reports.empty()) << solver << ": " << reports[0].text;
    EXPECT_LE(steps, 40 * byDefault) << solver;
  }
  // The advice tries the step again from its start and from the minimum step, where a node's
  // integration may begin: RungeKutta4, whose estimate is then rounding, does not take it. At a
  // tolerance too tight for a third-order method it names the tolerance RungeKutta23 meets.
  const std::string tried = " was tried again with each other solver";
  const std::string how = ", under the same bound and from the minimum step, at every node: ";
  const std::string higher = "RungeKuttaF45, RungeKuttaCK45, RungeKuttaDP45";
  const struct {
    const char* solver;
    const char* tolerance;
    const char* from; // the call it stops in
    std::string advice;
  } stops[] = {
      {"Euler1", "0.001", "from t=0 without reaching t=0.1",
       "the model is too stiff for Euler1 at a step the run can afford: the step from t=0 to 0.1" +
           tried + how + "the answer \"solver\" may name RungeKutta23, " + higher +
           " or AdamsMoulton4, which take it at the tolerance 0.001; Euler2 and RungeKutta4 do "
           "not"},
      {"Euler2", "0.001", "from t=0 without reaching t=0.1",
       "the model is too stiff for Euler2 at a step the run can afford: the step from t=0 to 0.1" +
           tried + how + "the answer \"solver\" may name RungeKutta23, " + higher +
           " or AdamsMoulton4, which take it at the tolerance 0.001; Euler1 and RungeKutta4 do "
           "not"},
      {"RungeKutta4", "0.001", "from t=0.4 without reaching t=0.5",
       "the model is too stiff for RungeKutta4 at a step the run can afford: the step from t=0.4 "
       "to 0.5" +
           tried + how + "the answer \"solver\" may name RungeKutta23, " + higher +
           " or AdamsMoulton4, which take it at the tolerance 0.001; Euler1 and Euler2 do not"},
      {"RungeKutta23", "1e-6", "from t=0 without reaching t=0.1",
       "the model is too stiff for RungeKutta23 at a step the run can afford: the step from t=0 "
       "to 0.1" +
           tried + " and with RungeKutta23 at tolerances up to 0.001" + how +
           "the answer \"solver\" may name " + higher +
           " or AdamsMoulton4, which take it at the tolerance 1e-06; \"tolerance\" may be 1e-05, "
           "at which RungeKutta23 takes it; Euler1, Euler2 and RungeKutta4 do not"},
  };
  for (const auto& k : stops) {
    SCOPED_TRACE(k.solver);
    stepsOver10ms(k.solver, reports, k.tolerance);
    ASSERT_EQ(reports.size(), 1u) << k.solver;
    EXPECT_EQ(reports[0].kind, ReportCapture::FATAL);
    EXPECT_EQ(reports[0].location, "ODE::timeLoopA");
    const std::string& text = reports[0].text;
    const std::string head = std::string("the solver ") + k.solver + " took " +
                             std::to_string(CellModel::maxStepsPerCall) + " steps " + k.from + " (";
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
    const std::string tail = std::string("the tolerance ") +
                             (k.tolerance == std::string("1e-6") ? "1e-06" : k.tolerance) + "); " +
                             k.advice + "; the run is stopped";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
  // RungeKutta4's other stop, at a tolerance its estimate (rounding at the minimum step) cannot
  // meet, names what takes the step as well.
  stepsOver10ms("RungeKutta4", reports, "1e-4");
  ASSERT_EQ(reports.size(), 1u);
  const std::string& text = reports[0].text;
  EXPECT_EQ(text.rfind("the error estimate ", 0), 0u) << text;
  EXPECT_NE(text.find(" stays above the tolerance at the minimum step 1e-13 for 1000 steps in a "
                      "row;\nthe integration stops at t="),
            std::string::npos)
      << text;
  const std::string tail = ";\nthe step from t=0.2 to 0.3" + tried +
                           " and with RungeKutta4 at tolerances up to 0.001" + how +
                           "the answer \"solver\" may name RungeKutta23, " + higher +
                           " or AdamsMoulton4, which take it at the tolerance 0.0001; Euler1 and "
                           "Euler2 do not; the run is stopped";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}
