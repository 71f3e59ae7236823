// The gamma function of the later revision against exact factorials and Gamma(1/2) = sqrt(pi),
// and the stored command line.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Gamm.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"

TEST(Gamm, FactorialsAndHalf) {
  const struct {
    double x, exact;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 24}, {7, 720}, {0.5, std::sqrt(M_PI)}};
  for (const auto& c : cases)
    EXPECT_NEAR(gamm(c.x) / c.exact, 1.0, 1e-9) << "x = " << c.x;
}

TEST(Gamm, AttachedCommandLineIsTheRunsArguments) {
  qvtest::SetForScope<int> argc(cl_argc, cl_argc);
  qvtest::SetForScope<char**> argv(cl_argv, cl_argv);
  const char* words[] = {"Plotsmith", "-f", "case"};
  attachCommandLineArgs(3, words);
  EXPECT_EQ(cl_argc, 3);
  EXPECT_EQ(cl_argv[1], words[1]);
}
