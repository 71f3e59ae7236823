/*
 * Drives single convergence monitors, and lists of them, through hand-made solver states. A
 * montest::Solve object supplies the communication block; a test connects a monitor to it with
 * init, changes the residual, the solution or an inner product, and calls satisfied, which
 * evaluates the monitored quantity and compares it with the tolerance. The list tests combine
 * several monitors into one stopping test, partly with scripted monitors whose answers are fixed
 * in advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MonitorTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "linsol/gen/ConvMonitorList.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/gen/SequenceMonitors.h"

namespace {

// The comparison includes the tolerance itself: (3, 4) has norm 5 and passes with tolerance 5,
// while a slightly larger entry fails. NaN fails too, yet it is recorded as the third value like
// the others.
TEST(ConvMonitor, ToleranceBoundaryAndNaN) {
  montest::Solve s;
  CMAbsResidual m(5.0, ORIGINAL_RES, l2, 100);
  m.init(s.blk);
  s.residual(3, 4); // norm 5: equal to the tolerance
  EXPECT_TRUE(m.satisfied());
  s.residual(3, 4.0000001);
  EXPECT_FALSE(m.satisfied());
  s.residual(std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_FALSE(m.satisfied());
  EXPECT_EQ(m.getNoValues(), 3);
  EXPECT_TRUE(std::isnan(m.getValue(3)));
  // Reading past the recorded values does not throw: the call reports the valid range and returns
  // 0.
  ReportCapture cap;
  EXPECT_EQ(m.getValue(4), 0.0);
  EXPECT_EQ(cap.last().text, "Can not access value 4, valid range [1,3]");
}

TEST(ConvMonitor, HistoryGrowsAndKeepsValues) {
  montest::Solve s;
  ConvMonitor_prm p;
  p.monitor_tp = "CMAbsResidual";
  p.chunk_size = 10; // at least 100
  Handle_ConvMonitor m(p.create());
  m->init(s.blk);
  for (int k = 1; k <= 101; ++k) {
    s.residual(k, 0);
    m->satisfied();
  }
  // The 101st value no longer fits in the first 100 entries, so the history has grown to 200, and
  // the loop below shows that the growth lost none of the earlier values.
  EXPECT_EQ(m->getHistoryLength(), 200);
  for (int k = 1; k <= 101; ++k)
    ASSERT_EQ(m->getValue(k), k);
  m->init(s.blk); // a new solve starts at entry 1, capacity kept
  EXPECT_EQ(m->getNoValues(), 0);
  EXPECT_EQ(m->getHistoryLength(), 200);
}

// Iterations are counted from 0, so in {3, 1, 2, 5} the minimum 1 belongs to iteration 1. With
// equal minima the first value of the history wins if it is one of them ({1, 2, 1, 3} gives 0);
// otherwise the last one is returned ({3, 1, 2, 1} gives 3). An empty history gives -999.999 and
// iteration -1.
TEST(ConvMonitor, MinimumAndItsIteration) {
  struct Case {
    std::vector<double> values;
    double v;
    int it;
  } cases[] = {
      {{3, 1, 2, 5}, 1, 1}, {{3, 1, 2, 1}, 1, 3}, {{1, 2, 1, 3}, 1, 0}, {{}, -999.999, -1}};
  for (const auto& c : cases) {
    montest::Solve s;
    CMAbsResidual m(1e-4, ORIGINAL_RES, l2, 100);
    m.init(s.blk);
    for (double v : c.values) {
      s.residual(v, 0);
      m.satisfied();
    }
    double v;
    int it;
    m.getMinValue(v, it);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(it, c.it);
  }
}

TEST(ConvMonitor, RelativeResidualAndSmallBase) {
  // The limit for a vanishing base is strict: 1e-15 draws the warning, 1e-14 itself does not.
  for (double base : {1e-15, 1e-14}) {
    montest::Solve s;
    s.residual(base, 0);
    CMRelResidual m(0.5, ORIGINAL_RES, l2, 100);
    ReportCapture cap;
    m.init(s.blk);
    EXPECT_EQ(cap.count(ReportCapture::WARNING), base < 1e-14 ? 1u : 0u) << base;
  }
  montest::Solve s;
  CMRelResidual m(0.1, ORIGINAL_RES, l2, 100);
  m.init(s.blk); // base 5
  // The norm is 0.5, and 0.5 / 5 = 0.1 equals the tolerance, which counts as satisfied.
  s.residual(0.3, 0.4);
  EXPECT_TRUE(m.satisfied());
  EXPECT_DOUBLE_EQ(m.getTestValue(), 0.1);
  // A zero start residual: a zero residual is converged.
  s.residual(0, 0);
  ReportCapture cap;
  // Base and residual are both zero here, and a plain quotient 0 / 0 would be NaN and never pass;
  // the test value is expected to be 0.
  m.init(s.blk);
  EXPECT_TRUE(m.satisfied());
  EXPECT_EQ(m.getTestValue(), 0.0);
  // A monitor that starts from a vanishing residual at every solve (a tissue at rest) says so
  // once.
  montest::Solve rest;
  rest.residual(0, 0);
  CMRelResidual once(0.5, ORIGINAL_RES, l2, 100);
  ReportCapture solves;
  for (int k = 1; k <= 3; ++k)
    once.init(rest.blk);
  EXPECT_EQ(solves.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(solves.reports().size(), 1u);
}

TEST(ConvMonitor, ContinuousNormsOverSeveralBlocks) {
  montest::Solve s;
  Handle_LinEqVector two(dstest::blockVec({{3, 0}, {4, 0}}));
  s.blk->r = two;
  CMAbsResidual m(1e-4, ORIGINAL_RES, L2, 100);
  m.init(s.blk);
  EXPECT_FALSE(m.satisfied());
  // The continuous norms divide by the number of entries over all blocks, here 4: the squares add
  // up to 9 + 16 = 25, so L2 gives sqrt(25 / 4) = 2.5. The L1 value below is (3 + 4) / 4.
  EXPECT_DOUBLE_EQ(m.getTestValue(), std::sqrt(25.0 / 4));
  CMAbsResidual m1(1e-4, ORIGINAL_RES, L1, 100);
  m1.init(s.blk);
  m1.satisfied();
  EXPECT_DOUBLE_EQ(m1.getTestValue(), 7.0 / 4);
}

TEST(ConvMonitor, InternalPreconditionedResidualWarnsOnce) {
  montest::Solve s;
  CMAbsResidual m(1e-4, LEFTPREC_RES, l2, 100);
  ReportCapture cap;
  m.init(s.blk);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  // The same monitor is connected a second time, as for a new solve, and the count of warnings
  // must stay at 1.
  m.init(s.blk);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  s.residual(0, 2);
  m.satisfied();
  EXPECT_EQ(m.getTestValue(), 2.0);
}

TEST(ConvMonitor, TrueResidualAndMissingResidual) {
  // With false the block publishes no residual. The true-residual monitor does not need one, as it
  // forms the residual from the system, whereas CMRelResidual depends on the published one and
  // throws in init.
  montest::Solve s(false);
  CMRelTrueResidual t(1e-4, ORIGINAL_RES, l2, 100);
  t.init(s.blk);
  EXPECT_EQ(t.getBaseValue(), 5.0);
  s.x.getRef() = 1.0; // x = (1, 1): residual (2, 3)
  t.satisfied();
  EXPECT_DOUBLE_EQ(t.getTestValue(), std::sqrt(13.0) / 5);
  CMRelResidual r(1e-4, ORIGINAL_RES, l2, 100);
  ReportCapture cap;
  EXPECT_THROW(r.init(s.blk), QvException);
  EXPECT_EQ(cap.last().text, "Can not connect to residual data, use another convergence monitor "
                             "(based on true residual?)");
}

TEST(ConvMonitor, MixedMonitorTakesItsBaseAtTheFirstEvaluation) {
  montest::Solve s;
  double rho = 0.0; // the solver's inner product is not formed at init
  // The block holds a pointer to rho, so the later assignments to rho reach the monitor without
  // another init.
  s.blk->rz_inner = &rho;
  s.blk->has_rz_inner = true;
  CMRelMixResidual m(1e-4, PSEUDO_RES, l2, 100);
  m.init(s.blk);
  rho = 16.0;
  EXPECT_FALSE(m.satisfied());
  EXPECT_EQ(m.getBaseValue(), 4.0);
  EXPECT_EQ(m.getTestValue(), 1.0);
  // The monitored value is the square root of the inner product: sqrt(16e-10) = 4e-5, and divided
  // by the base 4 it is 1e-5, below the tolerance 1e-4.
  rho = 16e-10;
  EXPECT_TRUE(m.satisfied());
}

TEST(ConvMonitor, SequenceMonitorSkipsTheFirstEvaluation) {
  montest::Solve s;
  CMAbsSeqSolution m(1e-4, l2, 100);
  m.init(s.blk);
  // A sequence monitor measures the change between two evaluations. The first call has nothing to
  // compare with, so it records no value and answers false; the next one sees both entries change
  // by 1, which gives sqrt(2).
  EXPECT_FALSE(m.satisfied());
  EXPECT_EQ(m.getNoValues(), 0);
  s.x.getRef() = 1.0;
  m.satisfied();
  EXPECT_DOUBLE_EQ(m.getValue(1), std::sqrt(2.0));
  EXPECT_TRUE(m.satisfied()); // no change since
}

TEST(ConvMonitor, AdaptivePlaceholderNeverSatisfies) {
  montest::Solve s;
  CMAdaptCGprm m(1.0, l2, 100);
  ReportCapture cap;
  m.init(s.blk);
  // init raises need_itprms in the shared block, which is how a monitor asks the solver for its
  // iteration parameters.
  EXPECT_TRUE(s.blk->need_itprms);
  EXPECT_FALSE(m.satisfied());
  EXPECT_EQ(cap.last().text, "not implemented");
}

// A monitor whose answers are scripted, for the stopping-test fold.
class Scripted : public ConvMonitor {
public:
  // The fixed answer of satisfied, while asked counts how often the list put the question.
  bool answer;
  int asked = 0;
  Scripted(bool a, bool and_, bool crit) : answer(a) {
    relopIsAnd = and_;
    criterion = crit;
    // Keeps the attach order in the list; a monitor with append false goes to the front.
    append = true;
  }
  bool satisfied() override {
    ++asked;
    return answer;
  }
};

TEST(ConvMonitorList, LeftFoldInListOrder) {
  struct Case {
    bool a, b, c, expect;
  } cases[] = {{false, true, true, true},
               {false, true, false, false},
               {true, true, false, true},
               {true, false, false, false}};
  // Each monitor's own operator joins it to the result so far, so C, which carries OR, is joined
  // to (A AND B). The first case tells the groupings apart: (false AND true) OR true is true, but
  // false AND (true OR true) would be false.
  for (const auto& k : cases) {
    ConvMonitorList list;
    Handle_ConvMonitor A(new Scripted(k.a, true, true)), B(new Scripted(k.b, true, true)),
        C(new Scripted(k.c, false, true)), D(new Scripted(true, false, false));
    list.attach(*A);
    list.attach(*B);
    list.attach(*C);
    list.attach(*D);
    EXPECT_EQ(list.satisfied(), k.expect); // (A AND B) OR C
    // D is no criterion and cannot affect the result, but it must still be asked once, since a
    // recording monitor gets its values from that call.
    EXPECT_EQ(static_cast<Scripted&>(*D).asked, 1);
  }
  // Without any criterion there is nothing to stop on: an empty list, and one holding only a
  // recording monitor that answers true, are both not satisfied.
  ConvMonitorList none;
  EXPECT_FALSE(none.satisfied());
  EXPECT_TRUE(none.ok());
  ConvMonitorList onlyRecording;
  Handle_ConvMonitor R(new Scripted(true, true, false));
  onlyRecording.attach(*R);
  EXPECT_FALSE(onlyRecording.satisfied());
}

TEST(ConvMonitorList, FrontInsertionAndIndexCheck) {
  ConvMonitorList list;
  Handle_ConvMonitor A(new Scripted(true, true, true)), B(new Scripted(true, true, true)),
      F(new CMAbsResidual(1e-4, ORIGINAL_RES, l2, 100)); // append false
  list.attach(*A);
  list.attach(*B);
  list.attach(*F);
  EXPECT_EQ(&list(1), F.getPtr());
  ReportCapture cap;
  EXPECT_THROW(list(4), QvException);
  EXPECT_EQ(cap.reports()[0].text, "Can not access item 4, valid range [1,3]");
}

TEST(ConvMonitorList, BuiltFromParametersAndStatistics) {
  montest::Solve s;
  ConvMonitorList_prm p(2, true);
  p(2).monitor_tp = "CMAbsResidual";
  p(2).conv_tolerance = 10;
  ConvMonitorList list(p);
  list.init(s.blk);
  EXPECT_FALSE(list.satisfied()); // relative 1 > 1e-4 AND absolute 5 <= 10: false AND true
  LinEqStatBlk blk;
  // performance fills one statistics entry for each monitor, in list order.
  list.performance(blk);
  ASSERT_EQ(blk.conv_stat.size(), 2);
  EXPECT_EQ(blk.conv_stat(1).class_name, "CMRelResidual");
  EXPECT_EQ(blk.conv_stat(2).class_name, "CMAbsResidual");
  EXPECT_TRUE(blk.conv_stat(2).residual_type_known);
}

} // namespace
