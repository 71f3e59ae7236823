/*
 * Checks the time parameters of a simulation loop: an answer text is scanned into step lengths and
 * time levels, and the loop then runs as initTimeLoop, followed by increaseTime until finished.
 * Along the way the object keeps a history of the steps taken and of the times where they began.
 * An answer that is refused leaves the object stationary, which gives a loop of exactly one step.
 * The tests cover constant, per-interval and graded steps, changes in mid-loop, scaling and the
 * exact wording of refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "gen/SpaceTimeScale.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/CurvePlotFile.h"

namespace {

// Runs the whole loop; returns the number of steps (bounded, so that a loop that would not end
// fails the test instead of hanging it).
int runLoop(TimePrm& tp, double& sumOfSteps) {
  tp.initTimeLoop();
  int steps = 0;
  // Reset here, so callers may pass a number they have not initialised.
  sumOfSteps = 0;
  while (!tp.finished() && steps < 100000) {
    tp.increaseTime();
    sumOfSteps += tp.Delta();
    ++steps;
  }
  return steps;
}

using qvtest::printed;

struct LoopCase {
  const char* answer;
  int steps;
  // Negative: the final time is not checked.
  double finalTime;
  bool constDelta;
  int historyEntries; // step-history entries
};

TEST(TimePrm, LoopsOfAnswers) {
  // With two step lengths, 1/0.1 + 1/0.01 = 10 + 100 = 110 steps make 2 history entries, as equal
  // steps in a row share one. A grading number after the interval counts steps when negative
  // (-100) and gives the wanted length of the last step when positive (0.5); graded steps all
  // differ, so each has its own entry.
  const LoopCase cases[] = {
      {"dt =0.1 t in [0,1]", 10, 1.0, true, 1},
      {"dt=[0.1 0.01] t in [0 1 2]", 110, 2.0, false, 2},
      {"dt=0.01 t in [0,10] -100", 100, 10.0, false, 100},
      {"dt=0.01 t in [0,10] 0.5", 79, -1, false, 79},
      {"dt=0.25 t in [1,2]", 4, 2.0, true, 1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.answer);
    TimePrm tp;
    tp.scan(Is(c.answer));
    EXPECT_FALSE(tp.stationary());
    EXPECT_EQ(tp.constDelta(), c.constDelta);
    double sum;
    EXPECT_EQ(runLoop(tp, sum), c.steps);
    if (c.finalTime >= 0) {
      EXPECT_NEAR(tp.time(), c.finalTime, 1e-9);
    }
    // Once the loop is done the interval's upper end is the time reached, which can differ from
    // the end in the answer by rounding; hence the exact comparison here and the tolerance above.
    EXPECT_EQ(tp.getTimeInterval().upper, tp.time());
    EXPECT_EQ(tp.getStepHistory().getNoMembers(), c.historyEntries);
    // The time history: where each recorded step began, then the final time.
    EXPECT_EQ(tp.getTimeHistory().getNoMembers(), c.historyEntries + 1);
  }
}

TEST(TimePrm, PlainAnswer) {
  TimePrm tp;
  tp.scan(Is("dt =0.1 t in [0,1]"));
  EXPECT_DOUBLE_EQ(tp.Delta(), 0.1);
  EXPECT_EQ(tp.getTimeInterval().lower, 0.0);
  EXPECT_EQ(tp.getTimeInterval().upper, 1.0);
  EXPECT_EQ(tp.getNoGradingFactors(), 1);
  EXPECT_EQ(tp.getGradingFactor(1), 1.0);
  double sum;
  runLoop(tp, sum);
  EXPECT_EQ(tp.getTimeHistory()(1), 0.0);
  EXPECT_EQ(tp.getTimeHistory()(2), tp.time());
}

TEST(TimePrm, GradedByStepCountFillsTheInterval) {
  TimePrm tp;
  tp.scan(Is("dt=0.01 t in [0,10] -100"));
  // Each step is g times the one before, so they grow from 0.01 to 0.01 g^99, about 0.37.
  const double g = tp.getGradingFactor(1);
  EXPECT_NEAR(g, 1.0370626, 1e-7);
  // 100 steps 0.01 g^k, k = 0..99, sum to 10 (geometric series, independent of the loop).
  EXPECT_NEAR(0.01 * (std::pow(g, 100) - 1) / (g - 1), 10.0, 1e-9);
  double sum;
  EXPECT_EQ(runLoop(tp, sum), 100);
  EXPECT_NEAR(sum, 10.0, 1e-9);
  // Every step of the interval is recorded; the second is g times the first.
  EXPECT_NEAR(tp.getStepHistory()(2), g * tp.getStepHistory()(1), 1e-15);
}

TEST(TimePrm, TwoIntervals) {
  TimePrm tp;
  tp.scan(Is("dt=[0.1 0.01] t in [0 1 2]"));
  tp.initTimeLoop();
  // Ten steps of 0.1 reach the level 1, and the eleventh is the first of 0.01. Delta is then
  // already the new length while prevDelta still tells the old one; one step later both are 0.01.
  for (int i = 0; i < 11; ++i)
    tp.increaseTime();
  EXPECT_DOUBLE_EQ(tp.Delta(), 0.01);
  EXPECT_DOUBLE_EQ(tp.prevDelta(), 0.1);
  tp.increaseTime();
  EXPECT_DOUBLE_EQ(tp.prevDelta(), 0.01);
  while (!tp.finished())
    tp.increaseTime();
  EXPECT_EQ(tp.getTimeStepNo(), 110);
  EXPECT_NEAR(tp.getTimeHistory()(2), 1.0, 1e-12);
  EXPECT_EQ(tp.getStepHistory()(1), 0.1);
  EXPECT_EQ(tp.getStepHistory()(2), 0.01);
}

TEST(TimePrm, Stationary) {
  TimePrm tp;
  tp.scan(Is("dt=0"));
  EXPECT_TRUE(tp.stationary());
  EXPECT_TRUE(tp.constDelta());
  // Without time steps there is no time, only the mark -99999, yet the same loop works: finished()
  // is false until one increaseTime has been made, so a loop body runs once.
  tp.initTimeLoop();
  EXPECT_EQ(tp.time(), -99999);
  EXPECT_FALSE(tp.finished());
  tp.increaseTime();
  EXPECT_TRUE(tp.finished());
  EXPECT_EQ(printed(tp), " dt=0 \n");
}

TEST(TimePrm, LevelCountMismatchIsASyntaxError) {
  TimePrm tp;
  ReportCapture cap;
  tp.scan(Is("dt=[0.1 0.01] t in [0 1]"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "TimePrm::scan");
  EXPECT_EQ(cap.last().text,
            "the time parameters \"dt=[0.1 0.01] t in [0 1]\": 2 time levels follow 2 time step "
            "lengths; the levels must be one more than the step lengths; the time parameters are "
            "left unset (stationary)");
  EXPECT_TRUE(tp.stationary());
  EXPECT_EQ(tp.getTimeInterval().lower, -99999);
  EXPECT_EQ(tp.Delta(), 0);
}

TEST(TimePrm, StepsThatNeverEndTheLoopAreRefused) {
  // A zero step is legal as the single dt=0, which means stationary; inside a list it would never
  // reach the next level. 1e999 is beyond the range of a double.
  const char* answers[] = {"dt=-0.1 t in [0,1]", "dt=[0.1 -0.01] t in [0 1 2]",
                           "dt=[0.1 0] t in [0 1 2]", "dt=1e999 t in [0,1]",
                           "dt=0.1 t in [0,1e999]"};
  for (const char* a : answers) {
    SCOPED_TRACE(a);
    TimePrm tp;
    ReportCapture cap;
    tp.scan(Is(a));
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.last().location, "TimePrm::scan");
    EXPECT_TRUE(tp.stationary());
    double sum;
    EXPECT_EQ(runLoop(tp, sum), 1);
  }
}

TEST(TimePrm, FindGfactor) {
  {
    ReportCapture cap;
    // The arguments are the first step, then the last step or minus the number of steps, then the
    // interval's length. The factor is 1 when first and last are equal, when the second argument
    // is 0, and when the count fits as it is: 10 steps of 0.1 fill 1.
    EXPECT_EQ(TimePrm::findGfactor(0.1, 0.1, 1), 1);
    EXPECT_EQ(TimePrm::findGfactor(0.1, 0, 1), 1);
    EXPECT_EQ(TimePrm::findGfactor(0.1, -10, 1), 1);
    EXPECT_TRUE(cap.empty());
  }
  // Five steps of 0.1 cover only 0.5 of the length 1, so they must grow; 20 of them would cover 2,
  // so there the factor lies below 1.
  const double g = TimePrm::findGfactor(0.1, -5, 1);
  EXPECT_NEAR(g, 1.352395, 1e-6);
  EXPECT_NEAR(0.1 * (1 + g + g * g + g * g * g + g * g * g * g), 1.0, 1e-12);
  EXPECT_LT(TimePrm::findGfactor(0.1, -20, 1), 1.0);
  // Refused are a first step of 0, one as long as the interval, and a pair whose sum 0.6 + 0.5 =
  // 1.1 exceeds it. Each gives a report and the factor 1, which is no grading.
  struct Bad {
    double d0, de;
    const char* start;
  } bad[] = {{0, 0.5, "Invalid initial time step dt=0, interval length = 1\nReturning unity"},
             {1, 0.5, "Invalid initial time step dt=1, interval length = 1\nReturning unity"},
             {0.6, 0.5, "The initial and final time steps are too large: 0.6 0.5\n"}};
  for (const Bad& b : bad) {
    ReportCapture cap;
    EXPECT_EQ(TimePrm::findGfactor(b.d0, b.de, 1), 1);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "TimePrm::findGfactor");
    // rfind with position 0 can only match at the start, so this compares the beginning of the
    // text.
    EXPECT_EQ(cap.last().text.rfind(b.start, 0), 0u) << cap.last().text;
  }
}

TEST(TimePrm, PrintScanRoundTrip) {
  const char* answers[] = {"dt =0.1 t in [0,1]", "dt=[0.1 0.01] t in [0 1 2]", "dt=0"};
  const char* expected[] = {" dt=0.1, t in [0,1]\n", " dt=[0.1 0.01 ]  t in [0 1 2 ]\n",
                            " dt=0 \n"};
  // The printed form need not equal the answer, but scanning it must give an object that prints
  // the same and has the same step and interval.
  for (int k = 0; k < 3; ++k) {
    TimePrm a, b;
    a.scan(Is(answers[k]));
    const std::string text = printed(a);
    EXPECT_EQ(text, expected[k]);
    b.scan(Is(text.c_str()));
    EXPECT_EQ(printed(b), text);
    EXPECT_EQ(b.Delta(), a.Delta());
    EXPECT_EQ(b.getTimeInterval().lower, a.getTimeInterval().lower);
    EXPECT_EQ(b.getTimeInterval().upper, a.getTimeInterval().upper);
  }
}

TEST(TimePrm, SetTimeStepDuringTheLoop) {
  TimePrm tp;
  tp.scan(Is("dt=0.1 t in [0,1]"));
  tp.initTimeLoop();
  tp.increaseTime();
  // The new length holds from the next step on: 0.1 + 0.05 = 0.15. The 0.9 left after the first
  // step takes 18 steps of 0.05, so the loop ends at step 19.
  tp.setTimeStep(0.05);
  EXPECT_FALSE(tp.constDelta());
  tp.increaseTime();
  EXPECT_NEAR(tp.time(), 0.15, 1e-15);
  // In mid-loop the print gives the steps taken so far and the time reached, not the answer's
  // interval.
  EXPECT_EQ(printed(tp), " dt=[0.1 0.05 ]  t in [0 0.1  0.15] (time loop is not finished!)\n");
  while (!tp.finished())
    tp.increaseTime();
  EXPECT_NEAR(tp.time(), 1.0, 1e-9);
  EXPECT_EQ(tp.getTimeStepNo(), 19);
}

TEST(TimePrm, StopAndEmptyHistories) {
  TimePrm tp;
  tp.scan(Is("dt=0.1 t in [0,1]"));
  // With no step recorded the bounds are inverted, the usual start values for a minimum and a
  // maximum, and lower > upper tells that the range is empty.
  EXPECT_EQ(tp.getDeltaInterval().lower, 1e30);
  EXPECT_EQ(tp.getDeltaInterval().upper, -1e30);
  tp.initTimeLoop();
  EXPECT_EQ(tp.prevDelta(), 0.1); // no step yet: the current step
  tp.stopTimeLoop();
  EXPECT_TRUE(tp.finished());
  EXPECT_EQ(tp.getTimeHistory().getNoMembers(), 1);
}

TEST(TimePrm, Scaling) {
  SpaceTimeScale s(2); // outlives the parameters that hold it
  TimePrm tp;
  tp.scan(Is("dt=0.1 t in [3,4]"));
  tp.initTimeLoop();
  {
    ReportCapture cap;
    tp.scale();
    ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
    EXPECT_EQ(cap.last().text, "No (space-)time scale is attached.");
  }
  tp.attachScale(s);
  tp.scale(); // the default scale changes nothing
  EXPECT_FALSE(tp.isScaled());
  EXPECT_EQ(tp.time(), 3);
  s.setTimeScale(2, 1);
  tp.attachScale(s);
  // A time goes through the reference and the factor, (3-1)*2 = 4, but a step is a length and
  // takes the factor alone, 0.1*2 = 0.2.
  tp.scale();
  EXPECT_TRUE(tp.isScaled());
  EXPECT_DOUBLE_EQ(tp.time(), 4);
  EXPECT_DOUBLE_EQ(tp.Delta(), 0.2);
  tp.unscale();
  EXPECT_DOUBLE_EQ(tp.time(), 3);
  EXPECT_DOUBLE_EQ(tp.Delta(), 0.1);
}

TEST(TimePrm, PlotsTheStepStaircase) {
  qvtest::ScratchDir dir;
  CurvePlotFile file("steps");
  TimePrm tp;
  tp.scan(Is("dt=[0.5 0.25] t in [0 1 2]"));
  double sum;
  runLoop(tp, sum);
  // The curve has time across and step length up. After the opening 0 0, each recorded step gives
  // two points, at its start and at its end: 0.5 from 0 to 1, then 0.25 from 1 to 2.
  tp.plotTimeSteps(file);
  const std::string curve = qvtest::readFile(dir.file(".steps_1"));
  EXPECT_EQ(curve, "0 0\n0 0.5\n1 0.5\n1 0.25\n2 0.25\n");
}

} // namespace

TEST(TimePrm, NextDeltaIsTheStepTheLoopTakes) {
  for (const char* answer : {"dt =0.1 t in [0,1]", "dt=[0.1 0.01] t in [0 1 2]",
                             "dt=0.01 t in [0,10] -100", "dt=0.01 t in [0,10] 0.5"}) {
    SCOPED_TRACE(answer);
    TimePrm tp;
    tp.scan(Is(answer));
    tp.initTimeLoop();
    int steps = 0;
    while (!tp.finished() && steps < 1000) {
      // Asked before the step, this must already know that a level has been reached: at time 1 of
      // [0 1 2] Delta is still 0.1, but the next step is 0.01.
      const double predicted = tp.nextDelta();
      const double before = tp.time();
      tp.increaseTime();
      EXPECT_NEAR(tp.time() - before, predicted, 1e-12) << "step " << steps + 1;
      EXPECT_EQ(tp.Delta(), predicted);
      ++steps;
    }
  }
}

// The step lengths a loop takes, each once in the order taken: one for constant steps, one per
// interval's step (a step that comes back is not given again), the first and the last of a graded
// interval (as the loop of an object read from the same answer takes them). Asking leaves the
// loop where it was: asked before the loop and again in its middle, the loop takes the steps of
// a loop on a fresh object.
TEST(TimePrm, LoopStepLengthsAreTheLengthsTheLoopTakesAndLeaveTheLoopAsItWas) {
  const struct {
    const char* answer;
    std::vector<double> lengths; // empty: the graded interval's first and last step
  } rows[] = {
      {"dt =0.1 t in [0,1]", {0.1}},
      {"dt=[0.1 0.01] t in [0 1 2]", {0.1, 0.01}},
      {"dt=[0.1 0.01 0.1] t in [0 1 2 3]", {0.1, 0.01}},
      {"dt=0.01 t in [0,10] -100", {}},
      // (long intervals, whose steps are passed over: each switch is still met)
      {"dt=[0.001 0.0003 0.02] t in [0 1000 1000.0009 1001]", {0.001, 0.0003, 0.02}},
      {"dt=[0.001 0.0003] t in [0 500 1000]", {0.001, 0.0003}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    TimePrm tp, fresh;
    tp.scan(Is(row.answer));
    fresh.scan(Is(row.answer));
    double sum = 0;
    // runLoop stops at 100000 steps, and the rows with long intervals need more (1000/0.001 is a
    // million), so for them the two loops are compared up to that step; the listed lengths cover
    // the rest.
    const int steps = runLoop(fresh, sum);
    std::vector<double> expected = row.lengths;
    // The loop on fresh has run to its end, so its Delta is the graded interval's last step.
    if (expected.empty())
      expected = {0.01, fresh.Delta()};
    // In the row with level 1000.0009 the middle interval is only 3 steps of 0.0003 long, after a
    // million of 0.001, and its length must still be found.
    EXPECT_EQ(tp.loopStepLengths(), expected);
    tp.initTimeLoop();
    double again = 0;
    int taken = 0;
    // finished() is not asked here, so each row's loop needs at least 5 steps; the shortest has
    // 10.
    for (; taken < 5; ++taken) {
      tp.increaseTime();
      again += tp.Delta();
    }
    const double t = tp.time(), next = tp.nextDelta();
    const int entries = tp.getStepHistory().getNoMembers();
    // Only side effects matter here: time, next step, step number and history must be as before
    // the call.
    tp.loopStepLengths();
    EXPECT_EQ(tp.time(), t);
    EXPECT_EQ(tp.nextDelta(), next);
    EXPECT_EQ(tp.getTimeStepNo(), 5);
    EXPECT_EQ(tp.getStepHistory().getNoMembers(), entries);
    for (; !tp.finished() && taken < 100000; ++taken) {
      tp.increaseTime();
      again += tp.Delta();
    }
    EXPECT_EQ(taken, steps);
    EXPECT_EQ(again, sum);
    EXPECT_EQ(tp.time(), fresh.time());
    EXPECT_EQ(tp.getStepHistory().getNoMembers(), fresh.getStepHistory().getNoMembers());
  }
}

// The answer read whole: each number ends where its syntax ends, the interval holds its two
// numbers, the levels one more than the steps, and the step is given once; every refusal names
// the answer and what stands where the fault is, and leaves the parameters unset.
TEST(TimePrm, AnswersAreReadWhole) {
  const std::string unset = "; the time parameters are left unset (stationary)";
  const struct {
    const char* answer;
    const char* problem;
  } cases[] = {
      {"dt=0.1 t in [0,3O]", "number 2 of the time interval [start,stop] is \"3O\", not a number"},
      {"dt=0.1 t in [0,0.1,0.2]",
       "the time interval [start,stop] hold more than 2 numbers, found \",0.2]\""},
      {"dt=0.1 t in [0 1]",
       "expected ',' after number 1 of the time interval [start,stop], found \"1]\""},
      {"dt=0.1 t in [0,,0.2]", "number 2 of the time interval [start,stop] is missing, found "
                               "\",0.2]\""},
      {"dt=0.1 t in [0,0.2", "expected ']' to close the time interval [start,stop], found the end "
                             "of the text"},
      {"dt=0.1 t in 0,0.2]", "expected '[' to open the time interval, found \"0,0.2]\""},
      {"dt=0.1 dt=0.05 t in [0,0.2]", "\"dt=\" is given twice (the time step dt)"},
      {"DT=0.1 Dt=0.05 t in [0,0.2]", "\"Dt=\" is given twice (the time step dt)"},
      {"time step=0.1 t in dt=[0,0.2]", "\"dt=\" is given twice (the time step dt)"},
      {"dt=[0.1 0.05] DT=[0 0.1 0.2]", "\"DT=\" is given twice (the time step dt)"},
      {"dt=0.1x t in [0,0.2]", "the time step dt is \"0.1x\", not a number"},
      {"dt=O.1 t in [0,0.2]", "the time step dt is \"O.1\", not a number"},
      {"dt= t in [0,0.2]", "the time step dt is \"t\", not a number"},
      {"dt 0.1 t in [0,0.2]",
       "expected '=' after the name of the time step (dt=), found \"0.1 t in [0,0.2]\""},
      {"dt=0.1 t in [0x,0.2]",
       "number 1 of the time interval [start,stop] is \"0x\", not a number"},
      {"dt=0.1\xc2\xa0t in [0,0.2]",
       "expected '[' to open the time interval, found \"<U+00A0>t in [0,0.2]\""},
      {"dt=0.05 t in [0,0.3] 0.1x", "the grading number is \"0.1x\", not a number"},
      {"dt=0.1 t in [0,0.3] - 1", "the grading number is \"-\", not a number"},
      {"dt=0.1 t in [0,0.3] 1e999", "the grading number is \"1e999\", not a number"},
      {"dt=[0.1 0.05] t in [0 0.1 0.2O]", "number 3 of the time levels is \"0.2O\", not a number"},
      {"dt=[0.1,0.05] t in [0 0.1 0.2]",
       "number 1 of the time step lengths is followed by \",0.05] t in [0 0.1 0.2]\", where a "
       "blank or ']' belongs"},
      {"dt=[0.1 0.05x] t in [0 0.1 0.2]", "number 2 of the time step lengths is \"0.05x\", not a "
                                          "number"},
      {"dt=[0.1 0.05] t in [0 0.1 0.2", "number 3 of the time levels is followed by the end of "
                                        "the text, where a blank or ']' belongs"},
      {"dt=[] t in [0]", "1 time levels follow 0 time step lengths; the levels must be one more "
                         "than the step lengths"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TimePrm tp;
    ReportCapture cap;
    tp.scan(Is(c.answer));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "TimePrm::scan");
    // A refusal shows a character outside ASCII by its code.
    std::string answer = c.answer;
    // Turns each two-byte UTF-8 form of the no-break space into the text a report shows; the new
    // text holds none of these bytes, so the search ends.
    for (size_t k; (k = answer.find("\xc2\xa0")) != std::string::npos;)
      answer.replace(k, 2, "<U+00A0>");
    EXPECT_EQ(cap.last().text, "the time parameters \"" + answer + "\": " + c.problem + unset);
    EXPECT_TRUE(tp.stationary());
    EXPECT_EQ(tp.getNoIntervals(), 1);
  }
  // The kept forms: the docs', the print forms, blanks and tabs, exponents, a point alone.
  const struct {
    const char* answer;
    double dt, start, stop;
    int intervals;
  } kept[] = {
      {"dt =0.1 t in [0,0.2]", 0.1, 0, 0.2, 1},
      {" dt=0.1, t in [0,0.2]", 0.1, 0, 0.2, 1},
      {"dt = 0.1  t in [ 0 , 0.2 ]", 0.1, 0, 0.2, 1},
      {"dt=1e-1 t in [0.,2e-1]", 0.1, 0, 0.2, 1},
      {"dt=0.1\tt in\t[0,0.2]", 0.1, 0, 0.2, 1},
      {"dt=.1 t in [0,.2]", 0.1, 0, 0.2, 1},
      {"dt=0.1\nt in [0,0.2]\r\n", 0.1, 0, 0.2, 1},
      {"dt=0.1 [0,0.3]", 0.1, 0, 0.3, 1},
      {"dt=0.1 t=[0,1]", 0.1, 0, 1, 1},
      {"DT=0.1 T IN [0,1]", 0.1, 0, 1, 1},
      {"Dt=0.1 t in [0,1]", 0.1, 0, 1, 1},
      {"time step dt=0.1 t in [0,1]", 0.1, 0, 1, 1},
      {"t=0.1 t=[0,1]", 0.1, 0, 1, 1},
      {"dt=0.1 dt [0,1]", 0.1, 0, 1, 1},
      {"dt=[0.1 0.05] t in [0 0.1 0.2]", 0.1, 0, 0.2, 2},
      {" dt=[0.1 0.05 ]  t in [0 0.1 0.2 ]", 0.1, 0, 0.2, 2},
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.answer);
    TimePrm tp;
    ReportCapture cap;
    tp.scan(Is(k.answer));
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_FALSE(tp.stationary());
    EXPECT_EQ(tp.Delta(), k.dt);
    EXPECT_EQ(tp.getTimeInterval().lower, k.start);
    EXPECT_EQ(tp.getTimeInterval().upper, k.stop);
    EXPECT_EQ(tp.getNoIntervals(), k.intervals);
  }
}

TEST(TimePrm, TheStreamIsLeftWhereTheAnswerEnds) {
  // Words before the first '=' and between the step and the '[' of the interval are free; the
  // stream is left after the interval and its last steps, the blanks after them read.
  const struct {
    const char* answer;
    // What is still unread after the scan. One interval takes at most one grading number and two
    // intervals take two; what follows is left in the stream, as 0.2 and 0.01 are here.
    const char* rest;
  } cases[] = {
      {"dt=0.1 t in [0,0.3]", ""},
      {"dt=0.1 [0,0.3]  \n", ""},
      {"dt=0.1 t=[0,0.3]", ""},
      {"DT=0.1 T IN [0,0.3]", ""},
      {"dt=0.1; t in [0,0.3]", ""},
      {"dt=0.1 t in in [0,0.3]", ""},
      {"dt=0.05 t in [0,0.3] 0.1 ", ""},
      {"dt=[0.1 0.05] t in [0 0.1 0.3]", ""},
      {"dt=[0.1 0.05] t in [0 1 2] 0.05 0.02\n", ""},
      {"dt=0 ", ""},
      {"dt=0.1 t in [0,0.3] junk", "junk"},
      {"dt=0.05 t in [0,0.3] 0.1 0.2", "0.2"},
      {"dt=[0.1 0.05] t in [0 1 2] 0.05 0.02 0.01", "0.01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TimePrm tp;
    // The reader is built from an explicit Is_String so that its remaining characters can be asked
    // for after the scan.
    const Is is(new Is_String(String(c.answer)));
    ReportCapture cap;
    tp.scan(is);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_STREQ(is->cast2Is_String()->chars(), c.rest);
  }
}
