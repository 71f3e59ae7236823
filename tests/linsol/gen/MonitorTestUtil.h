// A plain 2 x 2 system and a communication block that publishes its residual, for the monitor
// tests.
#pragma once

#include "datastruct/DsTestUtil.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/gen/LinEqCommBlk.h"

namespace montest {

struct Solve {
  Handle_LinEqVector x{dstest::blockVec({{0, 0}})};
  Handle_LinEqVector b{dstest::blockVec({{3, 4}})};
  Handle_LinEqVector r{dstest::blockVec({{3, 4}})};
  LinEqMatrix A{*dstest::newMat({{1, 0}, {0, 1}})};
  LinEqSystemStd sys{A, *x, *b};
  Handle_LinEqCommBlk blk{new LinEqCommBlk("test")};
  explicit Solve(bool publish_r = true) {
    blk->attach(sys);
    if (publish_r) {
      blk->r = r;
      blk->has_r = true;
    }
  }
  // Sets the published residual to the given values.
  void residual(double a, double c) {
    static_cast<Vec_double&>(r->vec(1))(1) = a;
    static_cast<Vec_double&>(r->vec(1))(2) = c;
  }
};

} // namespace montest
