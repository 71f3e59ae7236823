// The example case cases/poisson.i run through the example program cases/poisson.cpp as a
// subprocess: the run converges and its errors against the exact solution are the ones its header
// states.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestSupport.h"

TEST(PoissonCase, RunsAsItsHeaderSays) {
  qvtest::ScratchDir dir;
  const std::string cmd = "'" + std::string(QV_TEST_PROGS_DIR) + "/poisson' --nomenudump < '" +
                          std::string(QV_TEST_DATA_DIR) + "/../cases/poisson.i' > stdout.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << rc;
  const std::string out = qvtest::readFile("stdout.txt");
  EXPECT_NE(out.find("Poisson: 289 nodes, 512 elements of type ElmT3n2D, solver converged\n"),
            std::string::npos)
      << out;
  const size_t p = out.find("L2 error ");
  ASSERT_NE(p, std::string::npos) << out;
  double l2 = 0, h1 = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + p, "L2 error %lf  H1 error %lf", &l2, &h1), 2);
  EXPECT_NEAR(l2, 5e-3, 1e-3);
  EXPECT_NEAR(h1, 0.2, 0.03);
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}
