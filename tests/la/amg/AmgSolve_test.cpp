// Convergence of the algebraic multigrid routine on lattice Laplacians.
#include <gtest/gtest.h>

#include "AmgTestUtil.h"
#include "la/amg/AmgModule.h"

using namespace amgtest;

namespace {

std::vector<double> ones(int n) {
  return std::vector<double>(std::size_t(n), 1.0);
}

TEST(AmgSolve, PoissonTwoDimensionsResidualFalls) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(40, 2);
  const auto f0 = ones(p.n);
  p.load(f0);
  Controls c;
  c.ncyc = 10112; // 12 V-cycles
  EXPECT_EQ(run(p, c), 0);
  const std::string out = unitText(12);
  const double r0 = std::sqrt(double(p.n));
  const double r = p.residual(f0);
  EXPECT_LT(r, 1e-8 * r0) << out;
  EXPECT_GT(qv::amg::state().levels, 2);
}

} // namespace
