/*
 * Checks arrays with one to three indices and movable bases, and the variant whose arithmetic runs
 * only over the points of an attached index set. The tests fill entries by index or through the
 * one-based storage1(), run one operation and compare with hand-worked values. An offset given
 * with the set adds layers around the selected box, and the arithmetic must leave those entries
 * alone. Misuse is observed through ReportCapture, which has to exist before the faulty call. The
 * last test creates the arrays, and an element-by-element matrix, from storage names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/ArrayGen.h"
#include "la/ArrayGenSel.h"
#include "la/indexset/IndexSetBox.h"
#include "la/indexset/IndexSetBoxObstacles.h"

namespace {

TEST(ArrayGen, IndexArithmetic) {
  ArrayGen_double a(5);
  a.setBase(0);
  for (int i = 0; i <= 4; ++i)
    a(i) = 10 + i;
  EXPECT_EQ(a.storage1()[1], 10);
  EXPECT_EQ(a.storage1()[5], 14);
  ArrayGen_double b(4, 3);
  b.setBase(0, 1);
  b.fill(0.0);
  // The first index runs fastest: with bases 0 and 1 and four entries in the first direction,
  // (2,3) lies at (3 - 1) * 4 + (2 - 0) + 1 = 11.
  b(2, 3) = 7;
  EXPECT_EQ(b.storage1()[11], 7);
  EXPECT_EQ(b.position(Ptv0dint(2, 3)), 11);
  EXPECT_FALSE(b.redim(3, 4)); // the same total length keeps the storage
  int b1, b2;
  // The redimension put both bases back to 1 although the storage was kept, so a base must be set
  // again after redim.
  b.getBase(b1, b2);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 1);
  EXPECT_EQ(b.size(), 12);
  EXPECT_TRUE(b.redim(2, 2, 2));
  EXPECT_EQ(b.size(), 8);
  EXPECT_FALSE(b.redim(Ptv0dint(4, 2)));
  EXPECT_TRUE(b.redim(9));
}

TEST(ArrayGen, AssignFromLargerRestrictedArray) {
  ArrayGenSel_double big(4, 4);
  big.setBase(0, 0);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i)
      big(i, j) = 10 * i + j;
  ArrayGen_double small(2, 2);
  small.fill(-1.0);
  // Assignment matches equal indices, not storage positions: small has base 1, so small(1,1) takes
  // big(1,1) = 11 and not big's first entry, 0.
  small = big;
  EXPECT_EQ(small(1, 1), 11);
  EXPECT_EQ(small(2, 1), 21);
  EXPECT_EQ(small(1, 2), 12);
  EXPECT_EQ(small(2, 2), 22);
  ReportCapture cap;
  // A target of 20 entries with a source of 4 is fatal and throws. With the sizes the other way
  // round, below, the differing number of indices is only reported and the target keeps its
  // values.
  ArrayGen_double longer(20);
  ArrayGenSel_double shorter(2, 2);
  EXPECT_THROW(longer = shorter, QvException);
  EXPECT_EQ(cap.count(ReportCapture::FATAL), 1u);
  cap.clear();
  ArrayGenSel_double wide(20);
  ArrayGen_double pair(2, 2);
  pair.fill(5.0);
  pair = wide;
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "The arrays were allocated with different number of\nindices (2 vs 1). "
            "Operator= is not performed.");
  EXPECT_EQ(pair(1, 1), 5.0);
}

TEST(ArrayGen, MakeItSimilarReplacesAPlainVector) {
  ArrayGen_double a(3, 2);
  a.setBase(0, 5);
  Handle_Vector_double h(new Vec_double(4));
  // The call swaps the object behind the handle: the plain vector of 4 entries gives way to a 3 x
  // 2 array with the bases of a.
  a.makeItSimilar(h);
  ASSERT_STREQ(h->getInfo(), "ArrayGen_double");
  ArrayGen_double* s = h->cast2ArrayGen_double();
  EXPECT_EQ(s->size(), 6);
  EXPECT_EQ((*s)(0, 5), 0.0);
  int b1, b2;
  s->getBase(b1, b2);
  EXPECT_EQ(b2, 5);
}

TEST(ArrayGenSel, RestrictedArithmeticAndNorms) {
  IndexSetBox inner(Ptv0dint(2, 2), Ptv0dint(5, 5));
  // The box covers 2..5 and the offset 1 adds a layer on each side, so the array spans 1..6 in
  // both directions: 36 entries, 16 of them selected.
  ArrayGenSel_double a(inner, 1);
  int b1, b2, n1, n2;
  a.getBase(b1, b2);
  a.getDim(n1, n2);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 1);
  EXPECT_EQ(n1, 6);
  EXPECT_EQ(n2, 6);
  EXPECT_EQ(a.getNoEntries(), 16);
  a.fill(3.0);
  // L2 divides by the number of selected entries, sqrt(16 * 9 / 16) = 3, while l1 is the plain
  // sum, 16 * 3 = 48.
  EXPECT_DOUBLE_EQ(a.norm(L2), 3);
  EXPECT_DOUBLE_EQ(a.norm(l1), 48);
  EXPECT_DOUBLE_EQ(a.norm(Linf), 3);
  a.mult(2);
  int doubled = 0, kept = 0;
  for (int p = 1; p <= a.size(); ++p)
    (a.storage1()[p] == 6 ? doubled : kept)++;
  EXPECT_EQ(doubled, 16);
  EXPECT_EQ(kept, 20);
  // Against a dense reference over the selected positions.
  ArrayGenSel_double y(a);
  for (int p = 1; p <= y.size(); ++p)
    y.storage1()[p] = 0.5 * p;
  double ref = 0;
  for (int j = 2; j <= 5; ++j)
    for (int i = 2; i <= 5; ++i)
      ref += a(i, j) * y(i, j);
  EXPECT_DOUBLE_EQ(a.inner(y), ref);
  ArrayGenSel_double z(a);
  // Adds 0.5 * y^2 at the selected points. y(3,4) is at position 3 * 6 + 3 = 21 and holds 10.5, so
  // z(3,4) becomes 6 + 0.5 * 110.25 = 61.125.
  z.add(y, 2, 0.5);
  EXPECT_DOUBLE_EQ(z(3, 4), 6 + 0.5 * y(3, 4) * y(3, 4));
  EXPECT_DOUBLE_EQ(z(1, 1), a(1, 1)); // a layer entry keeps its value
  z.add(a, '*', y);
  EXPECT_DOUBLE_EQ(z(2, 5), a(2, 5) - y(2, 5));
  z.add(a, '+', y);
  EXPECT_DOUBLE_EQ(z(2, 5), a(2, 5) + y(2, 5));
  z.add(2.0, a, -1.0, y);
  EXPECT_DOUBLE_EQ(z(5, 2), 2 * a(5, 2) - y(5, 2));
  EXPECT_DOUBLE_EQ(z.normDiff(z, Linf), 0);
}

TEST(ArrayGenSel, EmptySelectionAndZeroEntriesPerLine) {
  // A one-point box whose point is an obstacle selects nothing: the normalised norms are 0,
  // not 0/0.
  IndexSetBoxObstacles none(Ptv0dint(2, 2), Ptv0dint(2, 2));
  none.insert(IndexSetBox(Ptv0dint(2, 2), Ptv0dint(2, 2)));
  ArrayGenSel_double e(none, 1);
  ASSERT_EQ(e.getNoEntries(), 0);
  e.fill(4.0);
  for (Norm_type t : {l1, L1, l2, L2})
    EXPECT_EQ(e.norm(t), 0.0) << int(t);
  EXPECT_EQ(e.normDiff(e, L2), 0.0);
  // No maximum of absolute values can be negative, so -1 tells an empty selection from one whose
  // entries are all zero.
  EXPECT_EQ(e.norm(Linf), -1.0);

  // Zero (or fewer) entries per line print one per line.
  IndexSetBox inner(Ptv0dint(1, 1), Ptv0dint(2, 2));
  ArrayGenSel_double a(inner, 0);
  a.fill(1.5);
  auto printed = [&](int perLine) {
    return qvtest::written([&](Os& os) { a.printSel(os, "a", perLine); });
  };
  EXPECT_EQ(printed(0), printed(1));
  EXPECT_EQ(printed(-3), printed(1));
}

TEST(ArrayGenSel, ThreeIndicesPowerFour) {
  IndexSetBox box(Ptv0dint(1, 1, 1), Ptv0dint(2, 3, 2));
  ArrayGenSel_double a(box, 0), y(box, 0);
  a.fill(1.0);
  for (int p = 1; p <= y.size(); ++p)
    y.storage1()[p] = p;
  // Adds the fourth power of y: the last entry, (2,3,2), is at position 12 and becomes 1 + 12^4 =
  // 20737.
  a.add(y, 4, 1.0);
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 2; ++i)
        EXPECT_DOUBLE_EQ(a(i, j, k), 1 + std::pow(y(i, j, k), 4));
}

TEST(ArrayGenSel, WithoutSetAndErrors) {
  ArrayGenSel_double a(3);
  a.fill(2.0);
  a.mult(3);
  EXPECT_EQ(a(3), 6);
  ReportCapture cap;
  EXPECT_EQ(a.getIndexSet(), nullptr);
  EXPECT_EQ(cap.last().text, "Sorry, no index set in this ArrayGenSel object!");
  cap.clear();
  IndexSetBox inner(Ptv0dint(1, 1), Ptv0dint(2, 2));
  ArrayGenSel_double b(inner, 0);
  // The array was allocated for 1..2 only, so a box starting at 0 does not fit. The activation is
  // refused and the earlier set of 4 points stays in use.
  b.activate(IndexSetBox(Ptv0dint(0, 0), Ptv0dint(2, 2)));
  EXPECT_EQ(cap.last().text, "index set is not compatible with array allocation !");
  EXPECT_EQ(b.getNoEntries(), 4);
  ArrayGenSel_double none(2, 2);
  none.activate(IndexSetBox(Ptv0dint(1, 1), Ptv0dint(0, 1)));
  // Cleared before the norm, so the single report counted below also shows that the norm of an
  // empty selection reports nothing.
  cap.clear();
  EXPECT_EQ(none.norm(Linf), -1.0);
  Vec_double shortVec(2);
  b.inner(shortVec);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "this->length=4 != y.length=2");
}

TEST(ArrayGenSel, CopiesIterateTheirOwnSet) {
  IndexSetBox inner(Ptv0dint(1, 1), Ptv0dint(3, 3));
  ArrayGenSel_double a(inner, 1);
  ArrayGenSel_double b(a);
  EXPECT_NE(a.getIndexSet(), b.getIndexSet());
  a.fill(1.0);
  b.fill(1.0);
  EXPECT_DOUBLE_EQ(a.inner(b), 9);
}

TEST(ArrayGenSel, AssignSmallArrayIntoLayers) {
  ArrayGenSel_double big(4, 4);
  big.setBase(0, 0);
  big.fill(0.0);
  ArrayGen_double small(2, 2);
  small.fill(9.0);
  // Only the indices both arrays have, 1..2 in each direction, are written; the other 12 entries
  // of big keep their 0.
  big = small;
  int nines = 0;
  for (int p = 1; p <= big.size(); ++p)
    nines += big.storage1()[p] == 9;
  EXPECT_EQ(nines, 4);
  EXPECT_EQ(big(1, 2), 9);
}

TEST(ArrayGenSel, PrintSelected) {
  IndexSetBox inner(Ptv0dint(1, 1), Ptv0dint(2, 1));
  ArrayGenSel_double a(inner, 0);
  a.fill(1.5);
  // a format without a width prints as %13e
  EXPECT_EQ(qvtest::written([&](Os& os) { a.printSel(os, "u", 3); }),
            "\n[2]  u $  \n(1,1)= 1.500000e+00  (2,1)= 1.500000e+00  \n");
}

} // namespace

#include "la/MatEBE.h"
#include "la/Matrix_prm.h"
#include "la/Vector_prm.h"

namespace {

TEST(StorageNames, ArraysAndElementByElementMatrix) {
  Vector_prm_double v;
  v.storage = "ArrayGen";
  v.nsd = 2;
  v.divisions = Ptv0dint(3, 2);
  v.base = Ptv0dint(0, 1);
  Handle_Vector_double a(v.create());
  ASSERT_STREQ(a->getInfo(), "ArrayGen_double");
  EXPECT_EQ(a->getNoEntries(), 6);
  Vector_prm_double s;
  s.storage = "ArrayGenSel";
  s.nsd = 2;
  s.index_set_storage = "IndexSetBox";
  s.index_set_string = "{ (1,1)x(3,3) }";
  // The set selects 3 * 3 = 9 points, and the offset widens the allocation to 5 * 5 = 25 entries.
  // getNoEntries counts the former, size the latter.
  s.maxoffset = 1;
  Handle_Vector_double sel(s.create());
  ASSERT_STREQ(sel->getInfo(), "ArrayGenSel_double");
  EXPECT_EQ(sel->getNoEntries(), 9);
  EXPECT_EQ(sel->cast2ArrayGenSel_double()->size(), 25);
  Matrix_prm_double m;
  m.storage = "MatEBE";
  m.ebe_rows = m.ebe_columns = 3;
  m.ebe_elements = 2;
  m.ebe_block_rows = m.ebe_block_columns = 2;
  m.ebe_flag = true;
  Handle_Matrix_double e(m.create());
  ASSERT_STREQ(e->getInfo(), "MatEBEdouble");
  EXPECT_EQ(e->getNoRows(), 3);
  Handle_Matrix_double empty(m.createEmpty());
  EXPECT_STREQ(empty->getInfo(), "MatEBEdouble");
}

} // namespace
