#include <gtest/gtest.h>

#include "DsTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"

using namespace dstest;

namespace {

// The 2 x 2 block matrix [[A11, A12], [A21, A22]] with 2x2, 2x1, 1x2 and 1x1 blocks.
Handle_LinEqMatrix blockMatrix() {
  Handle_LinEqMatrix M(new LinEqMatrix(2, 2));
  M->attach(*newMat({{1, 2}, {3, 4}}), 1, 1);
  M->attach(*newMat({{5}, {6}}), 1, 2);
  M->attach(*newMat({{7, 8}}), 2, 1);
  M->attach(*newMat({{9}}), 2, 2);
  return M;
}

TEST(LinEqMatrix, BlockProductWithAndWithoutAdd) {
  Handle_LinEqMatrix M = blockMatrix();
  Handle_LinEqVector x(blockVec({{1, 1}, {2}})), y(blockVec({{100, 100}, {100}}));
  // Dense reference of [[1 2 5] [3 4 6] [7 8 9]] times (1, 1, 2).
  M->prod(*x, *y, NOT_TRANSPOSED, false);
  EXPECT_EQ(values(*y), (std::vector<double>{13, 19, 33}));
  M->prod(*x, *y, NOT_TRANSPOSED, true);
  EXPECT_EQ(values(*y), (std::vector<double>{26, 38, 66}));
}

TEST(LinEqMatrix, TransposedBlockProductIsRefused) {
  Handle_LinEqMatrix M = blockMatrix();
  Handle_LinEqVector x(blockVec({{1, 1}, {2}})), y(blockVec({{7, 7}, {7}}));
  ReportCapture cap;
  M->prod(*x, *y, TRANSPOSED, false);
  EXPECT_EQ(cap.last().text, "Transposed block version not impl.");
  EXPECT_EQ(values(*y), (std::vector<double>{7, 7, 7}));
}

TEST(LinEqMatrix, TransposeModeTable) {
  const TransposeMode N = NOT_TRANSPOSED, T = TRANSPOSED, C = CONJ_TRANSPOSED;
  const TransposeMode expect[3][3] = {{N, T, C}, {T, N, N}, {C, N, N}};
  for (TransposeMode s : {N, T, C})
    for (TransposeMode a : {N, T, C})
      EXPECT_EQ(effectiveMode(s, a), expect[s - 1][a - 1]) << s << " " << a;
  // A block stored transposed and asked for its transpose multiplies by the block itself.
  Mat_double* A = newMat({{1, 2, 3}, {4, 5, 6}});
  LinEqMatrix M(1, 1);
  M.attach(*A, 1, 1, TRANSPOSED);
  Handle_LinEqVector x3(blockVec({{1, 1, 1}})), x2(blockVec({{1, 2}})), y2(blockVec({{0, 0}})),
      y3(blockVec({{0, 0, 0}}));
  M.prod(*x3, *y2, TRANSPOSED);
  EXPECT_EQ(values(*y2), (std::vector<double>{6, 15}));
  M.prod(*x2, *y3, NOT_TRANSPOSED);
  EXPECT_EQ(values(*y3), (std::vector<double>{9, 12, 15}));
}

TEST(LinEqMatrix, Compatibility) {
  Mat_double A34(3, 4), B(5, 4); // outlive the block matrices that refer to them
  LinEqMatrix M(2, 1);
  M.attach(A34, 1, 1);
  M.attach(B, 2, 1);
  Handle_LinEqVector x4(blockVec({{0, 0, 0, 0}})), b35(blockVec({{0, 0, 0}, {0, 0, 0, 0, 0}}));
  EXPECT_TRUE(M.blockCompatible(*x4, *b35));
  LinEqMatrix T(1, 1);
  T.attach(A34, 1, 1, TRANSPOSED);
  Handle_LinEqVector x3(blockVec({{0, 0, 0}})), b4(blockVec({{0, 0, 0, 0}}));
  EXPECT_TRUE(T.blockCompatible(*x3, *b4, NOT_TRANSPOSED));
  EXPECT_TRUE(T.blockCompatible(*b4, *x3, TRANSPOSED));
  ReportCapture cap;
  EXPECT_FALSE(T.blockCompatible(*x4, *b4, NOT_TRANSPOSED));
  EXPECT_EQ(cap.last().text, "block (1,1): matrix(i,j) (4 by 3), x(j) (4), b(i) (4)");
  EXPECT_FALSE(M.blockCompatible(*x4, *x4));
  EXPECT_EQ(cap.last().text, "incompatible block system, matrix (2 by1), x (1), b (1)");
}

TEST(LinEqMatrix, ProductOfAVectorWithItselfUsesACopy) {
  LinEqMatrix M(*newMat({{2, 1}, {1, 3}}));
  Handle_LinEqVector x(blockVec({{1, 2}}));
  ReportCapture cap;
  M.prod(*x, *x);
  EXPECT_EQ(cap.last().text, "y is identical to x (same adress) - illegal!");
  EXPECT_EQ(values(*x), (std::vector<double>{4, 7}));
  Handle_LinEqMatrix B = blockMatrix();
  Handle_LinEqVector v(blockVec({{1, 1}, {2}}));
  cap.clear();
  B->prod(*v, *v, NOT_TRANSPOSED, false);
  EXPECT_EQ(values(*v), (std::vector<double>{13, 19, 33}));
}

TEST(LinEqMatrix, OneBlockFactorizeAndSolve) {
  LinEqMatrix M(*newMat({{4, 1}, {2, 3}}));
  Handle_LinEqVector b(blockVec({{6, 8}})), x(blockVec({{0, 0}}));
  FactStrategy f;
  EXPECT_TRUE(M.factorize(f));
  EXPECT_TRUE(M.factorized());
  M.forwBack(*b, *x);
  const auto r = values(*x);
  EXPECT_NEAR(r[0], 1.0, 1e-14);
  EXPECT_NEAR(r[1], 2.0, 1e-14);
  // After resetFact the block's own state decides.
  M.resetFact();
  ReportCapture cap;
  *x = 9.0;
  M.forwBack(*b, *x);
  EXPECT_EQ(cap.last().text, "the matrix is not factorized");
  EXPECT_EQ(values(*x), (std::vector<double>{9, 9})); // x unchanged after the error
}

TEST(LinEqMatrix, FailedFactorizationIsNotMarked) {
  LinEqMatrix S(*newMat({{1e-20, 1}, {1, 1}})); // a tiny pivot without pivoting
  FactStrategy f;
  ReportCapture cap;
  EXPECT_FALSE(S.factorize(f));
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_FALSE(S.factorized());
  // Several blocks: not implemented, and not marked factorized.
  Handle_LinEqMatrix B = blockMatrix();
  cap.clear();
  EXPECT_FALSE(B->factorize(f));
  EXPECT_FALSE(B->factorized());
  EXPECT_EQ(cap.last().text, "not implemented on block level");
  Handle_LinEqVector x(blockVec({{5, 5}, {5}})), b(blockVec({{1, 1}, {1}}));
  cap.clear();
  B->forwBack(*b, *x);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the matrix is not factorized");
  EXPECT_EQ(values(*x), (std::vector<double>{5, 5, 5}));
  cap.clear();
  B->SOR1it(*x, *x, *b, 1.0);
  EXPECT_EQ(cap.last().location, "LinEqMatrix::SOR1it");
  EXPECT_EQ(cap.last().text, "not implemented for block matrices");
}

TEST(LinEqMatrix, LayoutsCopiesAndValues) {
  Handle_LinEqMatrix M = blockMatrix();
  M->attach(M->mat(1, 2), 1, 2, TRANSPOSED);
  LinEqMatrix C(*M);
  EXPECT_EQ(C.transposeMode(1, 2), NOT_TRANSPOSED);
  EXPECT_EQ(C.getMatDense(1, 2)(2, 1), 6.0);
  EXPECT_EQ(C.getWork(MATVEC_WORK), M->getWork(MATVEC_WORK));
  EXPECT_DOUBLE_EQ(C.getStorage(), 9 * 8.0 / 1048576.0);
  C = 0.5;
  EXPECT_EQ(C.getMatDense(2, 2)(1, 1), 0.5);
  EXPECT_EQ(M->getMatDense(2, 2)(1, 1), 9.0);
  C.redim(2, 2); // same size: nothing changes
  EXPECT_TRUE(C.ok());
  LinEqMatrix_prm p(1, 1, true);
  p.mat(1, 1).storage = "Mat";
  p.mat(1, 1).nrows = 3;
  p.mat(1, 1).ncolumns = 3;
  LinEqMatrix D;
  EXPECT_TRUE(D.redim(p));
  EXPECT_TRUE(D.single());
  EXPECT_EQ(D.getNoRows(), 3);
  ReportCapture cap;
  EXPECT_THROW(D.getMatDense(0, 1), QvException);
  EXPECT_EQ(cap.last().text, "(i,j)=(0,1) > (1,1)");
  LinEqMatrix E;
  cap.clear();
  E = 1.0;
  EXPECT_EQ(cap.last().text, "Empty LinEqMatrix cannot use this function, use redim first");
}

// Each assembly redimensions its system's matrix: a block of the storage asked for is
// redimensioned where it is, so that a solver or preconditioner sharing it sees the new system
// (and the block says nothing new for the layout it has); a block of another storage is made
// anew. Either way the factors of the block before are gone.
TEST(LinEqMatrix, ARedimensionKeepsABlockOfTheStorageAskedFor) {
  LinEqMatrix_prm p(1, 1, true);
  Matrix_prm_double& b = p.mat(1, 1);
  b.storage = "MatBand";
  b.nrows = b.ncolumns = 4;
  b.bandwidth = 2;
  LinEqMatrix M;
  EXPECT_TRUE(M.redim(p));
  const Handle_Matrix_double shared(M.mat(1, 1)); // as a solver holds it
  const auto factorize = [&] {
    for (int i = 1; i <= M.getNoRows(); ++i)
      M.mat(1, 1).elm(i, i) = 2.0;
    ASSERT_TRUE(M.factorize(FactStrategy()));
    ASSERT_TRUE(M.factorized());
    ASSERT_TRUE(shared->factorized());
  };
  factorize();
  // The layout it has: nothing changes but the factors.
  EXPECT_FALSE(M.redim(p));
  EXPECT_EQ(&M.mat(1, 1), &shared.getRef());
  EXPECT_FALSE(M.factorized());
  EXPECT_FALSE(shared->factorized());
  // A new size: the same block, which the sharer sees.
  factorize();
  b.nrows = b.ncolumns = 6;
  EXPECT_TRUE(M.redim(p));
  EXPECT_EQ(&M.mat(1, 1), &shared.getRef());
  EXPECT_EQ(shared->getNoRows(), 6);
  EXPECT_FALSE(M.factorized());
  EXPECT_FALSE(shared->factorized());
  // Another storage: a new block; the sharer keeps the one it has.
  b.storage = "Mat";
  EXPECT_TRUE(M.redim(p));
  EXPECT_NE(&M.mat(1, 1), &shared.getRef());
  EXPECT_STREQ(M.mat(1, 1).getInfo(), "Mat_double");
  EXPECT_EQ(M.getNoRows(), 6);
  EXPECT_STREQ(shared->getInfo(), "MatBand_double");
}

TEST(LinEqMatrix, CastRoutineWarnsFromCall5001) {
  LinEqMatrix M(*newMat({{1}}));
  LinEqMatrix::resetCastCounters();
  ReportCapture cap;
  for (int k = 1; k <= 5000; ++k)
    M.getMatDense(1, 1);
  EXPECT_TRUE(cap.empty());
  M.getMatDense(1, 1);
  EXPECT_EQ(cap.last().location, "LinEqMatrix::getMatDense");
}

} // namespace
