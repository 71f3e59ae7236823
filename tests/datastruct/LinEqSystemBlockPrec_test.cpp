/*
 * Applies block preconditioners to small partitioned systems and compares the results with values
 * worked out by hand. A system is built over a matrix, a solution and a right-hand side, then told
 * its number of blocks, given preconditioners block by block and initialised; only after that do
 * the tests apply it. Call counters and work figures build up over the applications, so the
 * expected totals depend on how many calls came before. One test also hands the system to GMRES
 * and checks the solution against the matrix itself.
 */
#include <gtest/gtest.h>

#include "DsTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "datastruct/LinEqSystemBlockPrec.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/ResidualMonitors.h"

using namespace dstest;

namespace {

// [A11 A12; A21 A22] with 2 x 2 blocks and a right-hand side of two blocks.
struct BlockProblem {
  Handle_LinEqMatrix A{new LinEqMatrix(2, 2)};
  Handle_LinEqVector x{blockVec({{0, 0}, {0, 0}})};
  Handle_LinEqVector b{blockVec({{1, 2}, {3, 4}})};
  BlockProblem() {
    A->attach(*newMat({{4, 1}, {1, 3}}), 1, 1);
    A->attach(*newMat({{0.5, 0}, {0, 0.5}}), 1, 2);
    A->attach(*newMat({{0.5, 0}, {0, 0.5}}), 2, 1);
    A->attach(*newMat({{5, 1}, {2, 6}}), 2, 2);
  }
};

TEST(LinEqSystemBlockPrec, SecondBlockWithoutPreconditioner) {
  BlockProblem pb;
  Precond_prm p;
  p.preconditioner = "PrecUserDefInv";
  LinEqSystemBlockPrec sys(*pb.A, *pb.x, *pb.b);
  sys.setNumberOfBlocks(2, 2);
  // On inverse form the matrix itself is multiplied with the vector, with no solve: diag(0.25,
  // 0.5) times (4, 6) gives (1, 3). Block 2 gets nothing attached, so it acts as the identity and
  // (7, 8) passes through.
  sys.attach(p, *newMat({{0.25, 0}, {0, 0.5}}), 1, false);
  sys.init();
  EXPECT_EQ(sys.precMode(), LEFT_PREC);
  EXPECT_TRUE(sys.hasLeftPrec());
  EXPECT_FALSE(sys.hasRightPrec());
  EXPECT_STREQ(sys.getPrec(2, true)->getInfo(), "PrecNone");
  Handle_LinEqVector v(blockVec({{4, 6}, {7, 8}}));
  Handle_LinEqVector y(blockVec({{0, 0}, {0, 0}}));
  sys.applyLeftPrec(*v, *y);
  EXPECT_EQ(values(*y), (std::vector<double>{1, 3, 7, 8}));
  sys.applyLeftPrec(*v, *v); // the same vector as input and output
  EXPECT_EQ(values(*v), (std::vector<double>{1, 3, 7, 8}));
  EXPECT_EQ(
      qvtest::written([&](Os& os) { sys.printBlockStructure(os); }),
      "Left block:\n(1,1) : User defined preconditioner on approximate inverse form\n(2,2) : No "
      "preconditioner, i.e. the identity operator\nNo right preconditioner attaced\n");

  // The whole system solved by GMRES with this block preconditioner.
  Handle_LinEqSolver_prm sp(new LinEqSolver_prm());
  sp->solver_classname = "GMRES";
  sp->restart = true;
  sp->default_criterion = false;
  Handle_LinEqSolver s(sp->create());
  s->cast2IterativeSolver()->attach(*new CMRelTrueResidual(1e-12, ORIGINAL_RES, l2, 100));
  EXPECT_TRUE(s->solve(sys));
  // r first receives A x and is then overwritten by b - A x, so it is both operand and result of
  // add. The bound is ten times the monitor's 1e-12, which leaves room for rounding in this
  // separately computed residual.
  LinEqVector r(*pb.b);
  pb.A->prod(*pb.x, r, NOT_TRANSPOSED, false);
  r.add(*pb.b, '-', r);
  EXPECT_LE(r.norm(l2), 1e-11 * pb.b->norm(l2));
}

TEST(LinEqSystemBlockPrec, SecondInitRebuildsNothing) {
  // A block-preconditioned system is initialised once: a later init (a later solve) after A
  // changed keeps the preconditioners, their data and the call counters.
  BlockProblem pb;
  Precond_prm p;
  p.preconditioner = "PrecJacobi";
  LinEqSystemBlockPrec sys(*pb.A, *pb.x, *pb.b);
  sys.setNumberOfBlocks(2, 2);
  sys.attach(p, 1);
  sys.init();
  const Precond* first = sys.getPrec(1, true).getPtr();
  Handle_LinEqVector v(blockVec({{4, 6}, {7, 8}}));
  Handle_LinEqVector y(blockVec({{0, 0}, {0, 0}}));
  sys.applyLeftPrec(*v, *y);
  EXPECT_EQ(values(*y), (std::vector<double>{1, 2, 7, 8})); // diag(4, 3) of block (1,1)
  // Rebuilt from these diagonals, the preconditioner would turn (4, 6) into (0.5, 0.75); the
  // unchanged (1, 2) below shows that the old diagonal is still in use.
  pb.A->mat(1, 1).elm(1, 1) = 8.0;
  pb.A->mat(1, 1).elm(2, 2) = 8.0;
  sys.init();
  EXPECT_EQ(sys.getPrec(1, true).getPtr(), first);
  EXPECT_EQ(sys.getApplyLeftCalls(), 1);
  sys.applyLeftPrec(*v, *y);
  EXPECT_EQ(values(*y), (std::vector<double>{1, 2, 7, 8}));
  EXPECT_EQ(sys.getApplyLeftCalls(), 2);
  EXPECT_EQ(sys.precMode(), LEFT_PREC);
  // The work of the block system is that of every block's preconditioners, not of a plain pair.
  long long blocks = 0;
  for (int i = 1; i <= 2; ++i)
    for (bool left : {true, false}) {
      const Precond& c = *sys.getPrec(i, left);
      // Application work counts per call: applyLeftPrec ran twice and no right preconditioner was
      // applied, hence the factors 2 and 0.
      blocks += c.getWork(INIT_PREC_WORK) + c.getWork(UPDATE_PREC_WORK) +
                c.getWork(APPLY_PREC_WORK) * (left ? 2 : 0);
    }
  EXPECT_GT(sys.getPrec(1, true)->getWork(APPLY_PREC_WORK), 0);
  EXPECT_EQ(sys.getWork(PREC_WORK), blocks);
  EXPECT_EQ(sys.getWork(TOTAL_WORK), sys.getWork(AXB_WORK) + blocks);
}

TEST(LinEqSystemBlockPrec, OneBlockIsThePlainPreconditionedSystem) {
  Handle_Matrix_double M(newMat({{4, 1}, {1, 3}}));
  Vec_double x(2), b(2);
  b(1) = 1;
  b(2) = 2;
  Precond_prm p;
  p.preconditioner = "PrecJacobi";
  LinEqSystemBlockPrec sys(*M, x, b);
  sys.setNumberOfBlocks(1, 1);
  EXPECT_FALSE(sys.inBlockMode());
  Handle_Precond c(p.create());
  sys.attach(*c, 1);
  sys.init();
  EXPECT_EQ(sys.precMode(), LEFT_PREC);
  EXPECT_TRUE(sys.ok());
  Handle_LinEqVector in(blockVec({{8, 8}})), out(blockVec({{0, 0}}));
  sys.applyLeftPrec(*in, *out);
  // Jacobi divides by the diagonal (4, 3): 8/4 = 2 and 8/3.
  EXPECT_EQ(values(*out), (std::vector<double>{2, 8.0 / 3}));
}

} // namespace
