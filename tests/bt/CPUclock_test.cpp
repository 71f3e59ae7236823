#include "bt/CPUclock.h"
#include <gtest/gtest.h>

namespace {
// Burns roughly the given CPU seconds of user time.
void burn(CPUclock& probe, double seconds) {
  volatile double x = 0;
  const double t0 = probe.getTime();
  while (probe.getTime() - t0 < seconds)
    for (int i = 0; i < 100000; ++i)
      x = x + 1e-9 * i;
}
} // namespace

TEST(CPUclock, RestartingClockMeasuresSincePreviousReadingFixedSinceStart) {
  CPUclock probe, restarting, fixed;
  fixed.setFixedStart(true);
  burn(probe, 0.1);
  const double r1 = restarting.getInterval();
  const double f1 = fixed.getInterval();
  EXPECT_GE(r1, 0.05);
  EXPECT_GE(f1, 0.05);
  burn(probe, 0.1);
  const double r2 = restarting.getInterval();
  const double f2 = fixed.getInterval();
  // The restarting clock returns only the time since the first reading; the fixed one all of it.
  EXPECT_LT(r2, f2);
  EXPECT_GE(f2, f1 + 0.05);
  // User time against user time (the intervals include system time, which load inflates).
  EXPECT_GE(probe.getTime(), fixed.getIntervalU() - 0.02);
}
