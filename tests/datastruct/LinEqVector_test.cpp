/*
 * Checks vectors made of several blocks: norms, arithmetic, random filling, resizing and access to
 * single blocks. Results are mostly compared as one flat list of values, in block order, while
 * messages are caught by a ReportCapture that must exist before the call under test. The tests
 * separate two kinds of failure: mismatched operands are reported and the call returns, whereas an
 * unusable vector, index or cast can be fatal and throw. The count of cast calls is shared by all
 * vectors and outlives a single test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DsTestUtil.h"
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"

using namespace dstest;

namespace {

// With one block the norm is simply handed on, so even the continuous types L1 and L2 work here,
// which a vector of several blocks refuses.
TEST(LinEqVector, OneBlockNormsAreTheBlocksNorms) {
  Handle_LinEqVector v(blockVec({{3, -4}}));
  for (Norm_type t : {l1, L1, l2, L2, Linf})
    EXPECT_DOUBLE_EQ(v->norm(t), v->vec(1).norm(t)) << int(t);
}

TEST(LinEqVector, BlockNormsCombine) {
  Handle_LinEqVector v(blockVec({{3, -4}, {12}}));
  Handle_LinEqVector w(blockVec({{0, 0}, {0}}));
  // Block norms combine by type: l2 gives sqrt(5^2 + 12^2) = 13, l1 gives 7 + 12 = 19 and Linf
  // gives max(4, 12) = 12.
  EXPECT_DOUBLE_EQ(v->norm(l2), 13.0);
  EXPECT_DOUBLE_EQ(v->norm(l1), 19.0);
  EXPECT_DOUBLE_EQ(v->norm(Linf), 12.0);
  // Continuous norms of several blocks are refused.
  for (Norm_type t : {L1, L2}) {
    // A fresh capture in each round keeps the count at exactly one report per norm type.
    ReportCapture cap;
    EXPECT_EQ(v->norm(t), 0.0);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().text, "only l1, l2 and Linf norms implemented");
  }
  // normDiff combines every type but l1 and Linf like l2.
  EXPECT_DOUBLE_EQ(v->normDiff(*w, l2), 13.0);
  // The expected value is built from the blocks' own L2 differences, so the test does not depend
  // on how a block scales that norm.
  const double a = v->vec(1).normDiff(w->vec(1), L2), b = v->vec(2).normDiff(w->vec(2), L2);
  EXPECT_DOUBLE_EQ(v->normDiff(*w, L2), std::sqrt(a * a + b * b));
  EXPECT_DOUBLE_EQ(v->normDiff(*w, l1), 19.0);
  EXPECT_DOUBLE_EQ(v->normDiff(*w, Linf), 12.0);
  // With only negative entries, a maximum taken without absolute values would give -1 instead of
  // 3.
  Handle_LinEqVector neg(blockVec({{-1, -2}, {-3}}));
  EXPECT_DOUBLE_EQ(neg->norm(Linf), 3.0);
  EXPECT_DOUBLE_EQ(v->inner(*v), 169.0);
}

TEST(LinEqVector, AlgebraBlockByBlock) {
  Handle_LinEqVector x(blockVec({{1, 2}, {3}})), y(blockVec({{10, 20}, {30}}));
  LinEqVector z(*x);
  // Each add overwrites z and does not accumulate: the third call gives 1 + 2*10 = 21 in the first
  // entry, whatever z held before.
  z.add(*x, *y);
  EXPECT_EQ(values(z), (std::vector<double>{11, 22, 33}));
  z.add(*y, '-', *x);
  EXPECT_EQ(values(z), (std::vector<double>{9, 18, 27}));
  z.add(*x, 2.0, *y);
  EXPECT_EQ(values(z), (std::vector<double>{21, 42, 63}));
  z.add(2.0, *x, -1.0, *y);
  EXPECT_EQ(values(z), (std::vector<double>{-8, -16, -24}));
  z.mult(-0.5);
  EXPECT_EQ(values(z), (std::vector<double>{4, 8, 12}));
  z = 1.5;
  EXPECT_EQ(values(z), (std::vector<double>{1.5, 1.5, 1.5}));
  EXPECT_EQ(z.getNoEntries(), 3);
  // A deep copy: changing the copy leaves the original.
  EXPECT_EQ(values(*x), (std::vector<double>{1, 2, 3}));
}

TEST(LinEqVector, OperandsOfAnotherLayoutAreRefused) {
  Handle_LinEqVector x(blockVec({{1, 2}, {3}})), one(blockVec({{1, 2, 3}})),
      shortB(blockVec({{1, 2}, {3, 4}}));
  LinEqVector z(*x);
  ReportCapture cap;
  z.add(*x, *one);
  // A mismatch gives two reports in order: a warning from the layout check that says what differs,
  // then the message of the refused operation.
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.reports()[0].text, "incompatible block vectors, this has 2 and y has 1 blocks");
  EXPECT_EQ(cap.reports()[1].text, "incompatible vectors, can not add");
  EXPECT_EQ(values(z), (std::vector<double>{1, 2, 3})); // unchanged
  cap.clear();
  // The number of blocks agrees here, so the check has to go on to the block lengths: 1 against 2
  // entries in block 2.
  EXPECT_EQ(z.inner(*shortB), 0.0);
  EXPECT_EQ(cap.reports()[0].text, "incompatibility in block 2, this has 1 and y has 2 entries");
  EXPECT_EQ(cap.last().text, "incompatible vectors, no inner product");
  cap.clear();
  EXPECT_EQ(z.normDiff(*one, l2), 0.0);
  EXPECT_EQ(cap.last().text, "incompatible vectors, no norm");
}

TEST(LinEqVector, RandomizeSeeds) {
  Handle_LinEqVector one(blockVec({{0, 0, 0}})), two(blockVec({{0, 0, 0}, {0, 0}}));
  one->randomize(-1, 1);
  two->randomize(-1, 1);
  Vec_double r1(3), r2(3), r3(2);
  // The third argument is the seed. Block i of a vector with n blocks matches seed n + i + 1: 3
  // for the single block, 4 and 5 for the two. Changing the rule would change every random start
  // vector made this way.
  r1.randomize(-1, 1, 3);
  r2.randomize(-1, 1, 4);
  r3.randomize(-1, 1, 5);
  EXPECT_EQ(values(*one), (std::vector<double>{r1(1), r1(2), r1(3)}));
  EXPECT_EQ(values(*two), (std::vector<double>{r2(1), r2(2), r2(3), r3(1), r3(2)}));
  for (double v : values(*two)) {
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST(LinEqVector, LayoutsAndRedim) {
  LinEqVector_prm p(2, true);
  EXPECT_TRUE(p.ok());
  EXPECT_NE(&p.vec(1), &p.vec(2));
  p.vec(1).nentries = 4;
  p.vec(2).nentries = 2;
  LinEqVector_prm q;
  q = p;
  EXPECT_EQ(&q.vec(2), &p.vec(2)); // shared, not copied
  LinEqVector v;
  EXPECT_FALSE(v.ok());
  EXPECT_TRUE(v.redim(p));
  EXPECT_EQ(v.getNoEntries(), 6);
  EXPECT_FALSE(v.single());
  const Vector_double* first = &v.vec(1);
  // The return value tells whether the number of blocks changed, not whether storage was replaced.
  // References to blocks taken before this call must not be used after it.
  EXPECT_FALSE(v.redim(p)); // same count, yet new blocks
  EXPECT_NE(&v.vec(1), first);
  LinEqVector w;
  EXPECT_TRUE(w.redim(v));
  EXPECT_EQ(w.vec(2).getNoEntries(), 2);
  EXPECT_EQ(w.vec(1).getInfo(), std::string("Vec_double"));
  // Resizing by count alone keeps the blocks when the count is the same; going from 2 to 1 drops
  // them, and ok() fails until a block is supplied.
  EXPECT_FALSE(w.redim(2));
  EXPECT_TRUE(w.ok()); // blocks kept
  EXPECT_TRUE(w.redim(1));
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(w.single());
  LinEqVector empty;
  EXPECT_EQ(empty.getWork(NORM_WORK), 0);
  EXPECT_EQ(empty.getStorage(), 0.0);
  EXPECT_DOUBLE_EQ(v.getStorage(), 6 * 8.0 / 1048576.0);
}

TEST(LinEqVector, FatalCases) {
  LinEqVector empty, other;
  ReportCapture cap;
  EXPECT_THROW(empty.getNoEntries(), QvException);
  EXPECT_EQ(cap.last().text, "can not get number of entries, vector is not ok");
  EXPECT_THROW(other = empty, QvException);
  EXPECT_EQ(cap.last().text, "can not assign, rhs vector is not ok");
  Handle_LinEqVector v(blockVec({{1}}));
  *v = *v; // self-assignment does nothing
  EXPECT_THROW(v->getVec(0), QvException);
  EXPECT_EQ(cap.last().text, "i=0 > nblocks=1");
  cap.clear();
  // Filling an empty vector is an ordinary error, so unlike the cases above it returns without
  // throwing.
  empty = 2.0;
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().text, "Empty LinEqVector cannot use this function, use redim first");
}

TEST(LinEqVector, FailedCastIsFatal) {
  Handle_LinEqVector v(blockVec({{1}}));
  ReportCapture cap;
  EXPECT_THROW(v->getArrayGen(1), QvException);
  // The cast macro reports first, with file and types, and the fatal report that throws follows.
  // The text is matched in pieces because the line number in it may shift.
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].kind, ReportCapture::ERROR_RET);
  EXPECT_EQ(cap.reports()[0].location, "macro CAST_REF");
  EXPECT_EQ(cap.reports()[0].text.find("File datastruct/LinEqVector, line "), 0u);
  EXPECT_NE(cap.reports()[0].text.find("cannot cast reference of type Vec_double to "
                                       "ArrayGen_double"),
            std::string::npos);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
}

TEST(LinEqVector, CastRoutineWarnsFromCall5001) {
  Handle_LinEqVector v(blockVec({{1, 2}}));
  const LinEqVector& cv = *v;
  // The counter is shared, so calls made by earlier tests would otherwise bring the warning
  // forward.
  LinEqVector::resetCastCounters();
  {
    ReportCapture cap;
    // Reading through the const vector does not use up the allowance: this call and the 5000 below
    // make 5001 without a warning.
    EXPECT_EQ(cv.getVec(1)(2), 2.0);
    EXPECT_TRUE(cap.empty());
  }
  ReportCapture cap;
  for (int k = 1; k <= 5000; ++k)
    v->getVec(1);
  EXPECT_TRUE(cap.empty());
  v->getVec(1);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "LinEqVector::getVec");
  EXPECT_EQ(cap.last().text, "This cast-routine is called more than 5000 times, use a local "
                             "reference\n, initialize it with this function - that is more "
                             "efficient!");
}

TEST(LinEqVector, SingleFlagCheck) {
  LinEqVector v(2);
  v.redim(2);
  EXPECT_FALSE(v.single());
  LinEqVector one(1);
  // single() goes by the number of blocks alone; no block has been attached here.
  EXPECT_TRUE(one.single());
}

} // namespace
