// The uniform generators: the recurrences they follow, their range, the shared table of the
// subtractive generator, and creation by name.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"
#include "stochastic/UnifRandGen.h"
#include "stochastic/UnifRandGen_prm.h"

TEST(UnifRandGenSimple, FollowsItsRecurrenceFromSeedZero) {
  UnifRandGenSimple g(0);
  EXPECT_EQ(g.draw(), 28411.0 / 134456.0);
  long x = 28411;
  for (int k = 2; k <= 1000; ++k) {
    x = (8121 * x + 28411) % 134456;
    const double expected = x == 0 ? 1e-20 : double(x) / 134456.0;
    ASSERT_EQ(g.draw(), expected) << "draw " << k;
  }
  EXPECT_EQ(g.getNoDraws(), 1000);
}

TEST(UnifRandGenSimple, SeedRangeAndZeroState) {
  UnifRandGenSimple top(134456);
  EXPECT_GT(top.draw(), 0.0);
  for (int seed : {134457, -1}) {
    ReportCapture capture;
    EXPECT_THROW(UnifRandGenSimple g(seed), QvException);
    EXPECT_EQ(capture.last().location, "UnifRandGenSimple constructor");
    EXPECT_EQ(capture.last().text,
              "seed=" + std::to_string(seed) + " must be an integer in [0,134456]");
  }
  // The seed whose next state is 0 (8121 s + 28411 = 0 mod 134456) draws 1e-20, not 0.
  int zeroSeed = -1;
  for (long s = 0; s < 134456 && zeroSeed < 0; ++s)
    if ((8121 * s + 28411) % 134456 == 0)
      zeroSeed = int(s);
  ASSERT_GE(zeroSeed, 0);
  UnifRandGenSimple g(zeroSeed);
  EXPECT_EQ(g.draw(), 1e-20);
}

// The subtractive generator's outputs y (in units of 1e-9) obey y_k = y_{k-55} - y_{k-24}
// modulo 1e9 once the table has been run through.
TEST(UnifRandGenKnuth, LaggedFibonacciRecurrenceAndRange) {
  for (int seed : {0, 1, 12345, 161803398, 161803399, 999999999, INT_MAX, INT_MIN, -7}) {
    UnifRandGenKnuth g(seed);
    std::vector<long long> y;
    for (int k = 0; k < 2000; ++k) {
      const double u = g.draw();
      ASSERT_GE(u, 0.0) << "seed " << seed;
      ASSERT_LT(u, 1.0) << "seed " << seed;
      y.push_back(std::llround(u * 1e9));
    }
    for (std::size_t k = 55; k < y.size(); ++k) {
      long long expected = y[k - 55] - y[k - 24];
      if (expected < 0)
        expected += 1000000000;
      ASSERT_EQ(y[k], expected) << "seed " << seed << " draw " << k;
    }
  }
}

TEST(UnifRandGenKnuth, ObjectsShareOneTable) {
  std::vector<double> alone;
  {
    UnifRandGenKnuth g(42);
    for (int k = 0; k < 10; ++k)
      alone.push_back(g.draw());
  }
  // A new object reseeds the table: the same seed gives the same sequence again.
  UnifRandGenKnuth a(42);
  EXPECT_EQ(a.draw(), alone[0]);
  // Two objects with one seed, drawn alternately, continue one common sequence.
  UnifRandGenKnuth b(42);
  const double b1 = b.draw(); // reseeds: the first number again
  const double a2 = a.draw();
  const double b2 = b.draw();
  EXPECT_EQ(b1, alone[0]);
  EXPECT_EQ(a2, alone[1]);
  EXPECT_EQ(b2, alone[2]);
}

TEST(UnifRandGenOpSystem, ReseededBySeed) {
  UnifRandGenOpSystem a(7);
  const double a1 = a.draw(), a2 = a.draw();
  UnifRandGenOpSystem b(7);
  EXPECT_EQ(b.draw(), a1);
  EXPECT_EQ(b.draw(), a2);
  EXPECT_GE(a1, 0.0);
  EXPECT_LE(a1, 1.0);
}

TEST(UnifRandGen_prm, CreatesByNameInFamilyOrder) {
  UnifRandGen_prm p;
  ASSERT_EQ(p.hier().size(), 4);
  const char* names[] = {"UnifRandGenCongruential", "UnifRandGenOpSystem", "UnifRandGenSimple",
                         "UnifRandGenKnuth"};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(p.hier()(i), names[i - 1]);
  EXPECT_EQ(p.classname, "UnifRandGenCongruential");
  EXPECT_EQ(p.seed, 123456);

  p.classname = "UnifRandGenSimple";
  p.seed = 0;
  Handle<UnifRandGen> g(p.create());
  EXPECT_EQ(g->draw(), 28411.0 / 134456.0);
}

TEST(UnifRandGen_prm, RefusedNamesAndTheCongruentialDraw) {
  {
    ReportCapture capture;
    Handle<UnifRandGen_prm> p(UnifRandGen_prm::construct());
    Handle<UnifRandGen> g(p->create()); // the default class
    EXPECT_THROW(g->draw(), QvException);
    EXPECT_EQ(capture.last().location, "UnifRandGenCongruential::draw");
    EXPECT_EQ(capture.last().text, "No satisifactory generator is implemented.");
  }
  ReportCapture capture;
  UnifRandGen_prm p;
  p.classname = "Mersenne";
  EXPECT_THROW(p.create(), QvException);
  EXPECT_EQ(capture.last().location, "UnifRandGen_prm::create");
  EXPECT_EQ(capture.last().text.rfind("Classname \"Mersenne\" is not in UnifRandGen hierarchy", 0),
            0u);
}
