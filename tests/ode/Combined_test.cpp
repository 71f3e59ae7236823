// Combined systems: blocks of one state, shared time, constraints renumbered across the
// parts, and a combined system integrated as one.
#include <gtest/gtest.h>

#include <cmath>

#include "OdeTestProblems.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "ode/CombinedExplicitODE.h"

using namespace odetest;

namespace {
// y' = -rate y from y0 (n equal components), with nc constraints g(i) = i - t, handled roots
// recorded, and one discrete variable per constraint.
class Decay : public ExplicitODEeqUDC {
public:
  Decay(int n, double rate, int nc = 0) : n_(n), rate_(rate), nc_(nc) {}
  int evalSize() const override { return n_; }
  int evalNoDiscrite() const override { return nc_; }
  void setIV(DynamicState& s) override {
    // Each component starts at its own index, so a value that lands in the wrong block or position
    // shows up in the tests.
    for (int i = 1; i <= n_; ++i)
      s.y(i) = i;
  }
  void setParameters(Ptv0ddouble&) override {}
  void evalStateDot(Vec_double& f, const DynamicState& s) override {
    for (int i = 1; i <= n_; ++i)
      f(i) = -rate_ * s.y(i);
  }
  int evalNoConstraints() const override { return nc_; }
  void evalConstraints(Vec_double& g, DynamicState& s) override {
    // Counted so that a test can prove a part was left out, which the values in g alone would not
    // show.
    ++constraintCalls;
    for (int i = 1; i <= nc_; ++i)
      g(i) = i - s.time();
  }
  // The number recorded is the part's own, counted from 1 within the part, not the one used by the
  // combined system.
  void handleRoot(DynamicState&, int i) override { roots.push_back(i); }
  std::vector<int> roots;
  int constraintCalls = 0;

private:
  int n_;
  double rate_;
  int nc_;
};

// The combined system of a user: it supplies the per-instance parameters.
class Joined : public CombinedExplicitODE {
public:
  using CombinedExplicitODE::CombinedExplicitODE;
  void setParameters(Ptv0ddouble&) override {}
};
} // namespace

// Writes through a part and reads through the whole, and the other way round, to show that both
// views share storage. With sizes 2 and 3 the second part begins at combined index 3, so its y(1)
// is y(3) and its ydot(3) is ydot(5).
TEST(CombinedDynamicState, PartsAreBlocksWithOneTime) {
  CombinedDynamicState s;
  VecSimple_int sizes(2), dsizes(2);
  sizes(1) = 2;
  sizes(2) = 3;
  dsizes(1) = 0;
  dsizes(2) = 1;
  EXPECT_TRUE(s.redim(sizes, dsizes));
  EXPECT_EQ(s.size(), 5);
  EXPECT_EQ(s.noDiscrite(), 1);
  EXPECT_EQ(s.part(1)->size(), 2);
  EXPECT_EQ(s.part(1)->noDiscrite(), 0);
  EXPECT_EQ(s.part(2)->size(), 3);
  s.part(2)->y(1) = 7;
  EXPECT_EQ(s.y(3), 7.0);
  s.ydot(5) = -1;
  EXPECT_EQ(s.part(2)->ydot(3), -1.0);
  // The first part has no discrete variables, so the second part's d(1) is also the first of the
  // whole.
  s.part(2)->d(1) = 4;
  EXPECT_EQ(s.d(1), 4.0);
  s.time() = 2.5;
  EXPECT_EQ(s.part(1)->time(), 2.5);
  EXPECT_EQ(s.part(2)->time(), 2.5);

  Handle_DynamicState h;
  // The copy's parts must be views of the copy's own storage. If they still pointed into s,
  // writing 8 through part 2 of the copy would change s.y(3) from 7 and leave c->y(3) as it was.
  s.makeItSimilar(h);
  CombinedDynamicState* c = h->cast2CombinedDynamicState();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->part(2)->y(1), 7.0);
  c->part(2)->y(1) = 8;
  c->time() = 1;
  EXPECT_EQ(c->y(3), 8.0);
  EXPECT_EQ(s.y(3), 7.0);
  EXPECT_EQ(s.part(1)->time(), 2.5);
  EXPECT_EQ(c->part(1)->time(), 1.0);

  ReportCapture cap;
  VecSimple_int one(1);
  one(1) = 4;
  // One size against two discrete sizes: the mismatch is reported, and the state is left with one
  // part, the length of the first vector.
  s.redim(one, dsizes);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "CombinedDynamicState::redim");
  EXPECT_EQ(cap.last().text, "illigal length, the vectors must have same size !");
  EXPECT_EQ(s.getNoParts(), 1);
}

TEST(CombinedExplicitODE, IntegratesThePartsAsOne) {
  Decay a(2, 1.0), b(3, 2.0);
  Joined c(2);
  // The order of the add calls fixes the order of the blocks: a takes components 1 to 2 and b
  // takes 3 to 5.
  c.add(a);
  c.add(b);
  EXPECT_EQ(c.evalSize(), 5);
  Handle_ODEsolver s = makeSolver("RungeKuttaDP45", c);
  // 100 steps of 0.01 end at time 1. Component 5 is the third of b, which starts at 3 and decays
  // at rate 2, hence 3 * exp(-2).
  for (int k = 0; k < 100; ++k)
    s->advance(0.01);
  const DynamicState& y = *s->currentState();
  EXPECT_NEAR(y.y(2), 2 * std::exp(-1.0), 1e-12);
  EXPECT_NEAR(y.y(5), 3 * std::exp(-2.0), 1e-12);
  // Each part works on its block of the combined state.
  EXPECT_EQ(a.state()->y(2), y.y(2));
  EXPECT_EQ(b.state()->y(1), y.y(3));
  EXPECT_NEAR(b.state()->time(), 1.0, 1e-14);
  EXPECT_STREQ(c.getInfo(), "CombinedExplicitODE");
  EXPECT_EQ(c.cast2ExplicitODEeqUDC(), &c);
}

// The parts have 0, 1 and 2 constraints, so combined number 1 is the first of one, while 2 and 3
// are the first and second of two. Both the evaluation and the handling of roots must use this
// same mapping.
TEST(CombinedDynSys, ConstraintsAreRenumberedAcrossTheParts) {
  Decay none(1, 1.0), one(1, 1.0, 1), two(1, 1.0, 2);
  Joined c(3);
  c.add(none);
  c.add(one);
  c.add(two);
  Handle_ODEsolver s = makeSolver("Euler1", c);
  EXPECT_EQ(c.evalNoConstraints(), 3);
  EXPECT_EQ(c.evalNoDiscrite(), 3);
  // At time 1.5 the values are -0.5, -0.5 and 0.5; the time set on the whole has to reach the
  // parts, since each part computes i - t from its own state.
  s->currentState()->time() = 1.5;
  Vec_double g(3);
  ReportCapture cap;
  c.evalConstraints(g, *s->currentState());
  EXPECT_TRUE(cap.empty()); // the part without constraints is not asked for any
  EXPECT_EQ(none.constraintCalls, 0);
  EXPECT_EQ(g(1), 1 - 1.5);
  EXPECT_EQ(g(2), 1 - 1.5);
  EXPECT_EQ(g(3), 2 - 1.5);
  // 3 less the one constraint of the parts before it gives number 2 of the last part.
  c.handleRoot(*s->currentState(), 3);
  c.handleRoot(*s->currentState(), 1);
  c.handleRoot(*s->currentState(), 4); // beyond the last block: nobody
  EXPECT_EQ(one.roots, std::vector<int>{1});
  EXPECT_EQ(two.roots, std::vector<int>{2});
}

TEST(CombinedDynSys, CapacityCastsAndCopies) {
  Decay a(1, 1.0), b(1, 1.0);
  Joined c(1);
  ReportCapture cap;
  c.add(a);
  // The capacity given to the constructor is 1, so the second part is refused with a report and
  // the size stays that of a alone.
  c.add(b);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "CombinedDynSys::add");
  EXPECT_EQ(cap.last().text, "max number of DynSys reached !");
  EXPECT_EQ(c.getNoParts(), 1);
  EXPECT_EQ(c.evalSize(), 1);
  cap.clear();

  DynamicState plain(1, 0);
  Vec_double f(1);
  // A combined system needs a state that is split into parts; a plain one of the right size is
  // reported as a failed cast, and the call returns without throwing.
  c.evalStateDot(f, plain);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "macro CAST_REF");
  EXPECT_NE(cap.last().text.find("cannot cast reference of type DynamicState to "
                                 "CombinedDynamicState"),
            std::string::npos);
  cap.clear();

  // Copying is refused by an exception, and the report is made before the throw, so it can still
  // be read here.
  EXPECT_THROW(Joined copy(c), QvException);
  EXPECT_EQ(cap.last().location, "CombinedExplicitODE::copy-constructor");
}
