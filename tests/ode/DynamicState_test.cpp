// The dynamic state: lazy resizing, copies, the text form and the problem base's defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "ode/DynSys.h"
#include "ode/DynamicState.h"

// The return value tells whether the length of y changed, and only then are the other sizes
// brought into line. A caller who changes just the number of discrete variables therefore gets
// false and the old number.
TEST(DynamicState, RedimIsLazyAndChained) {
  DynamicState a;
  EXPECT_TRUE(a.redim(5, 0));
  EXPECT_EQ(a.size(), 5);
  EXPECT_EQ(a.ydotvec().size(), 5);
  EXPECT_EQ(a.noDiscrite(), 0);

  EXPECT_FALSE(a.redim(5, 2)); // y already has 5 entries: nothing else is looked at
  EXPECT_EQ(a.noDiscrite(), 0);

  DynamicState b;
  // A default state already has length 0, so asking for 0 is no change.
  EXPECT_FALSE(b.redim(0, 0));
  EXPECT_EQ(b.size(), 0);
  EXPECT_EQ(b.ydotvec().size(), 0);

  DynamicState c(3, 2);
  EXPECT_EQ(c.size(), 3);
  EXPECT_EQ(c.noDiscrite(), 2);
  // Going from 3 to 4 entries of y also takes the discrete variables from 2 to 1.
  EXPECT_TRUE(c.redim(4, 1));
  EXPECT_EQ(c.noDiscrite(), 1);
}

TEST(DynamicState, CopiesAreIndependent) {
  DynamicState s(3, 1);
  for (int i = 1; i <= 3; ++i) {
    // y and ydot get opposite signs, so a copy that mixed them up would fail.
    s.y(i) = i;
    s.ydot(i) = -i;
  }
  s.d(1) = 7;
  s.time() = 0.5;
  Handle_DynamicState h;
  s.makeItSimilar(h);
  ASSERT_TRUE(h.ok());
  EXPECT_NE(h.getPtr(), &s);
  EXPECT_EQ(h->size(), 3);
  EXPECT_EQ(h->y(2), 2.0);
  EXPECT_EQ(h->ydot(3), -3.0);
  EXPECT_EQ(h->d(1), 7.0);
  EXPECT_EQ(h->time(), 0.5);
  h->y(1) = 100;
  h->time() = 9;
  EXPECT_EQ(s.y(1), 1.0);
  EXPECT_EQ(s.time(), 0.5);

  // The target of the assignment is given the sizes of s beforehand; assignment between different
  // sizes is not covered here.
  DynamicState t(3, 1);
  t = s;
  EXPECT_EQ(t.y(3), 3.0);
  EXPECT_EQ(t.d(1), 7.0);
  EXPECT_EQ(t.time(), 0.5);
}

TEST(DynamicState, TextFormRoundTrip) {
  DynamicState s(2, 0);
  // These values have short exact decimal forms, so the text can hold them in full and the values
  // read back can be compared with EXPECT_EQ.
  s.y(1) = 1.5;
  s.y(2) = -2;
  s.ydot(1) = 0.25;
  s.ydot(2) = 3;
  s.time() = 1.75;
  const std::string text = qvtest::printed(s);
  // Searching backwards from position 0 can match only there, so this tests that the text begins
  // with "t=".
  EXPECT_EQ(text.rfind("t=", 0), 0u);
  EXPECT_NE(text.find("y="), std::string::npos);
  EXPECT_NE(text.find("ydot="), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 14), " d is empty !\n");

  // r has a discrete variable while the text has none, which shows what scan does with the empty
  // form.
  DynamicState r(2, 1);
  r.d(1) = 42;
  Is is(String(text.c_str()));
  r.scan(is);
  EXPECT_EQ(r.time(), 1.75);
  EXPECT_EQ(r.y(1), 1.5);
  EXPECT_EQ(r.y(2), -2.0);
  EXPECT_EQ(r.ydot(1), 0.25);
  EXPECT_EQ(r.ydot(2), 3.0);
  EXPECT_EQ(r.d(1), 42.0); // " d is empty !" leaves d alone

  // The same round trip with discrete variables present, so that their values are written and read
  // as well.
  DynamicState w(2, 2);
  w.y(1) = 1;
  w.y(2) = 2;
  w.d(1) = 5;
  w.d(2) = -6;
  w.time() = 3;
  DynamicState v(2, 2);
  Is is2(qvtest::printed(w).c_str());
  v.scan(is2);
  EXPECT_EQ(v.time(), 3.0);
  EXPECT_EQ(v.y(2), 2.0);
  EXPECT_EQ(v.d(1), 5.0);
  EXPECT_EQ(v.d(2), -6.0);
}

namespace {
class Plain : public DynSys {
public:
  int evalSize() const override { return 3; }
  int evalNoDiscrite() const override { return 1; }
  void setIV(DynamicState& s) override {
    s.y(1) = 4;
    s.time() = 2;
  }
  void setParameters(Ptv0ddouble&) override {}
};
} // namespace

// Before init the state is empty. init must size it from evalSize and evalNoDiscrite before it
// calls setIV, which writes y(1) straight away.
TEST(DynSys, InitSizesAndSetsInitialValues) {
  Plain p;
  EXPECT_EQ(p.state()->size(), 0);
  p.init();
  EXPECT_EQ(p.state()->size(), 3);
  EXPECT_EQ(p.state()->noDiscrite(), 1);
  EXPECT_EQ(p.state()->y(1), 4.0);
  EXPECT_EQ(p.state()->time(), 2.0);
  EXPECT_EQ(p.comState()->size(), 0);
  EXPECT_STREQ(p.getInfo(), "DynSys");
  EXPECT_EQ(p.cast2ExplicitODEeqUDC(), nullptr);
  EXPECT_EQ(p.evalNoConstraints(), 0);
}

// The estimate is the largest absolute value, here 3 from -3, and 0 for an empty vector.
// Comparisons with NaN are false, so a simple running maximum can lose one depending on its place;
// it is therefore tried in the first and in the last entry.
TEST(DynSys, ErrorEstimateIsTheMaximumNormAndKeepsNaN) {
  Plain p;
  Vec_double e(3);
  e(1) = -3;
  e(2) = 2;
  e(3) = 1;
  EXPECT_EQ(p.evalErrorEstimate(e), 3.0);
  EXPECT_EQ(p.evalErrorEstimate(Vec_double()), 0.0);
  e(1) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(p.evalErrorEstimate(e)));
  e(1) = 1;
  e(3) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(p.evalErrorEstimate(e)));
  e(3) = -std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isinf(p.evalErrorEstimate(e)));
}

// A problem that declares no constraints inherits versions that report and then return, so both
// calls are made before the reports are checked.
TEST(DynSys, DefaultConstraintOperationsReport) {
  Plain p;
  p.init();
  Vec_double g(1);
  ReportCapture cap;
  p.evalConstraints(g, *p.state());
  p.handleRoot(*p.state(), 1);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "ODEproblem:: evalConstraints");
  EXPECT_EQ(cap.reports()[0].text, "call of evalConstraints but no virtual implementation !");
  EXPECT_EQ(cap.reports()[1].location, "ODEproblem:: handleRoot");
  EXPECT_EQ(cap.reports()[1].text, "call of handleRoot but no virtual implementation !");
}
