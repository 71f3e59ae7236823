/*
 * Exercises a linear system without preconditioning: which parts it stores itself, how residuals
 * and products are formed, direct solution, and the statistics it reports. The storage mode
 * decides what redim may create and what attach accepts, and misuse shows up as captured messages.
 * Where the system is built on outside objects, a solve leaves its result in the caller's x.
 */
#include <gtest/gtest.h>

#include "DsTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemStd.h"
#include "la/FactStrategy.h"
#include "linsol/gen/LinEqStatBlk.h"

using namespace dstest;

namespace {

// One n x n matrix block with vectors of the same length; both parts must get the same n, or A
// would not fit x and b.
struct Layout {
  LinEqMatrix_prm mp{1, 1, true};
  LinEqVector_prm vp{1, true};
  explicit Layout(int n) {
    mp.mat(1, 1).storage = "Mat";
    mp.mat(1, 1).nrows = mp.mat(1, 1).ncolumns = n;
    vp.vec(1).nentries = n;
  }
};

TEST(LinEqSystemStd, StorageModes) {
  Layout L(3);
  {
    LinEqMatrix other; // outlives the system that refers to it
    LinEqSystemStd s(INTERNAL_STORAGE);
    EXPECT_EQ(s.precMode(), NO_PREC);
    EXPECT_TRUE(s.redim(L.mp, L.vp));
    EXPECT_EQ(s.x().getNoEntries(), 3);
    EXPECT_EQ(s.b().getNoEntries(), 3);
    EXPECT_EQ(s.A().getNoRows(), 3);
    EXPECT_TRUE(s.ok());
    ReportCapture cap;
    s.attach(other);
    EXPECT_EQ(cap.last().text, "Not external storage and you want to attach?");
  }
  {
    LinEqSystemStd s(EXTERNAL_SOLUTION);
    ReportCapture cap;
    // Only x is external in this mode: redim reports that it is absent, yet still creates A and b.
    s.redim(L.mp, L.vp);
    EXPECT_EQ(cap.last().text, "You have not yet attached external solution vector");
    EXPECT_EQ(s.A().getNoRows(), 3);
    EXPECT_EQ(s.b().getNoEntries(), 3);
    cap.clear();
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(cap.last().text, "Handle-pointer is NULL! message/func/var = sol\n");
  }
  {
    Vec_double xv(2);
    LinEqSystemStd s(EXTERNAL_STORAGE);
    ReportCapture cap;
    EXPECT_FALSE(s.redim(L.mp, L.vp));
    EXPECT_EQ(cap.last().text, "External storage was chosen, you cannot use redim");
    s.attach(xv);
    EXPECT_EQ(cap.last().text, "Not external solution, cannot attach a solution vector");
    cap.clear();
    EXPECT_EQ(s.getWork(TOTAL_WORK), 0);
    EXPECT_EQ(cap.last().text, "The system Ax = b is not ok");
  }
}

TEST(LinEqSystemStd, ResidualsProductsAndSolve) {
  Mat_double* A = newMat({{4, 1}, {2, 3}});
  Handle_LinEqVector x(blockVec({{1, 1}})), b(blockVec({{6, 8}}));
  LinEqMatrix M(*A);
  LinEqSystemStd s(M, *x, *b);
  s.init();
  Handle_LinEqVector r(blockVec({{0, 0}})), t(blockVec({{0, 0}})), z(blockVec({{0, 0}}));
  // b - Ax = (6 - 5, 8 - 5) = (1, 3). Without a preconditioner the left-preconditioned residual is
  // the same vector.
  s.residual(*r, LEFTPREC_RES);
  EXPECT_EQ(values(*r), (std::vector<double>{1, 3}));
  s.residuals(*r, *t, *z);
  EXPECT_EQ(values(*z), (std::vector<double>{1, 3}));
  // One vector can take all three results, since they coincide when nothing preconditions the
  // system.
  s.residuals(*r, *r, *r);
  EXPECT_EQ(values(*r), (std::vector<double>{1, 3}));
  EXPECT_EQ(s.getMatvecCalls(), 3);
  s.applyPrec(*r, *r);
  s.applyLeftPrec(*r, *t);
  EXPECT_EQ(values(*t), (std::vector<double>{1, 3}));
  EXPECT_TRUE(s.compatible(LEFT_PREC));
  // A new init() restarts the counts, so the total below is the work of one product, not of four.
  s.init();
  s.matvec(*x, *r);
  EXPECT_EQ(s.getWork(TOTAL_WORK), A->getWork(MATVEC_WORK));
  EXPECT_EQ(s.getWork(PREC_WORK), 0);
  FactStrategy f;
  // With this flag off, factorize returns true but leaves the matrix and the call counter alone.
  s.compute_prec = false;
  EXPECT_TRUE(s.factorize(f));
  EXPECT_EQ(s.getFactorizeCalls(), 0);
  EXPECT_FALSE(A->factorized());
  s.compute_prec = true;
  EXPECT_TRUE(s.factorize(f));
  s.forwBack();
  const auto sol = values(*x);
  EXPECT_NEAR(sol[0], 1.0, 1e-14);
  EXPECT_NEAR(sol[1], 2.0, 1e-14);
}

TEST(LinEqSystemStd, Statistics) {
  Handle_LinEqVector x(blockVec({{1, 2}})), b(blockVec({{6, 8}}));
  LinEqMatrix M(*newMat({{4, 1}, {2, 3}}));
  LinEqSystemStd s(M, *x, *b);
  s.init();
  LinEqStatBlk blk;
  EXPECT_EQ(blk.comment, "No comment");
  EXPECT_EQ(blk.prec_text, "Unknown preconditioner");
  EXPECT_EQ(blk.conv_stat.size(), 0);
  EXPECT_EQ(blk.solver, nullptr);
  // Leftover statistics that performance has to drop, as this system has no left preconditioner to
  // describe.
  blk.left_prec_stat.rebind(new PrecondStatistics());
  s.performance(blk);
  EXPECT_FALSE(blk.left_prec_stat.ok());
  EXPECT_EQ(blk.system_stat.representation, "LinEqSystemStd");
  EXPECT_EQ(blk.system_stat.unknowns, 2);
  EXPECT_DOUBLE_EQ(blk.system_stat.residual_norm, 0.0);
  EXPECT_EQ(blk.prec_text, "NO_PREC");
  EXPECT_EQ(blk.system_stat.structure_A(1, 1), "Mat_double (2 x 2) NOT_TRANSPOSED");
  EXPECT_EQ(blk.system_stat.structure_x(1), "Vec_double (2 x 1)");
  // Four matrix entries and two in each vector make 8 doubles of 8 bytes, in units of 2^20 bytes.
  EXPECT_DOUBLE_EQ(blk.system_storage, 8 * 8.0 / 1048576.0);
  ReportCapture cap;
  LinEqStatBlk copy(blk);
  EXPECT_EQ(cap.last().text, "Not available!");
  EXPECT_EQ(copy.system_stat.unknowns, 0);
}

} // namespace
