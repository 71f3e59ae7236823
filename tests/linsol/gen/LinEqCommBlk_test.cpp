/*
 * Checks the block through which a solver publishes its residuals, norms and inner products to the
 * monitors. Each published item is a pointer or handle paired with a flag that says whether it may
 * be used; ok compares the two, and the grab methods hand them out for a given residual type.
 */
#include <gtest/gtest.h>

#include "MonitorTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"

namespace {

TEST(LinEqCommBlk, NewBlockPublishesNothing) {
  LinEqCommBlk blk("x");
  for (Residual_type t : {ORIGINAL_RES, LEFTPREC_RES, PSEUDO_RES}) {
    // Starts as a non-null address, never read through, so that the reset to null by
    // grabResidualNorm can be seen.
    double* v = reinterpret_cast<double*>(&blk);
    bool avail = true;
    blk.grabResidualNorm(t, v, avail);
    EXPECT_EQ(v, nullptr);
    EXPECT_FALSE(avail);
    blk.grabInnerProd(t, v, avail);
    EXPECT_FALSE(avail);
    Handle_LinEqVector h(new LinEqVector());
    blk.grabResidualVector(t, h);
    EXPECT_FALSE(h.ok());
  }
  EXPECT_EQ(blk.emin, 1.0);
  EXPECT_FALSE(blk.ok()); // no system attached
}

TEST(LinEqCommBlk, ConsistencyChecks) {
  montest::Solve s(false);
  EXPECT_TRUE(s.blk->ok());
  // A flag without a vector and a vector without its flag are both inconsistent. The scalar norm
  // is treated more mildly: if its flag is off, a pointer left behind is only reported.
  s.blk->has_r = true;
  EXPECT_FALSE(s.blk->ok());
  s.blk->has_r = false;
  s.blk->r = s.r;
  EXPECT_FALSE(s.blk->ok());
  s.blk->r.detach();
  double minus = -1.0;
  s.blk->rnorm = &minus;
  s.blk->has_rnorm = true;
  ReportCapture cap;
  EXPECT_FALSE(s.blk->ok());
  EXPECT_EQ(cap.last().text, "Negative value of v_norm (-1)");
  s.blk->has_rnorm = false;
  cap.clear();
  EXPECT_TRUE(s.blk->ok());
  EXPECT_EQ(cap.last().text, "Non-NULL v_norm is neglected");
  s.blk->rnorm = nullptr;
  // Unlike a negative norm, a negative inner product is reported but does not make the block
  // invalid.
  s.blk->rz_inner = &minus;
  s.blk->has_rz_inner = true;
  cap.clear();
  EXPECT_TRUE(s.blk->ok());
  EXPECT_EQ(cap.last().text, "Negative value of v_inner (-1)");
}

TEST(LinEqCommBlk, RhsOfTheResidualTypes) {
  montest::Solve s;
  Handle_LinEqVector h;
  s.blk->grabRhs(ORIGINAL_RES, h);
  EXPECT_EQ(h.getPtr(), &s.sys.b());
  s.blk->grabRhs(PSEUDO_RES, h);
  EXPECT_NE(h.getPtr(), &s.sys.b());
  EXPECT_EQ(dstest::values(*h), dstest::values(s.sys.b()));
  ReportCapture cap;
  s.blk->grabRhs(Residual_type(7), h);
  EXPECT_EQ(cap.last().text, "Don't know this Residual_type!");
}

TEST(LinEqCommBlk, CreatedByNameAndCGRecord) {
  LinEqCommBlk_prm p;
  p.classname = "LECommBlkCG";
  p.solverId = "ConjGrad";
  Handle_LinEqCommBlk b(p.create());
  ASSERT_NE(b->cast2LECommBlkCG(), nullptr);
  EXPECT_EQ(b->solverId, "ConjGrad");
  LECommBlkCG& cg = *b->cast2LECommBlkCG();
  cg.redim(3);
  cg.fill(0.5, 0.25);
  // reset sets the counter to 0, so the next fill writes entry 1 again, over the old 0.5.
  cg.reset();
  EXPECT_EQ(cg.cnt, 0);
  cg.fill(1.0, 2.0);
  EXPECT_EQ(cg.alpha(1), 1.0);
  // clone gives a new object with the default settings, not a copy of p.
  Handle_LinEqCommBlk_prm c(p.clone());
  EXPECT_EQ(c->classname, "LinEqCommBlk");
  EXPECT_EQ(c->solverId, "unknown");
  p.classname = "Other";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  EXPECT_EQ(cap.last().text, "Classname \"Other\" is not in LinEqCommBlk hierarchy.\nLegal names "
                             "are:\nS/LinEqCommBlk/LECommBlkCG/LECommBlkTFQMR/");
}

} // namespace
