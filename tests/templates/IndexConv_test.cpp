// Running index <-> multi-index conversions.
#include "bt/ReportCapture.h"
#include "templates/IndexConv.h"

#include <gtest/gtest.h>

#include <random>

#include "PtvMake.h"
#include "templates/VecSimple.h"

namespace {
// Builds a one-based vector from a list, in list order.
VecSimple_int vs(std::initializer_list<int> c) {
  VecSimple_int v(int(c.size()));
  int i = 1;
  for (int x : c)
    v(i++) = x;
  return v;
}
} // namespace

TEST(IndexConv, ExamplesWithAndWithoutBases) {
  // The strides are products of the preceding lengths: 1 for the first index and 3 for the second
  // in a 3x4 shape.
  Ptv0dint n = ivec({3, 4}), s = ivec({1, 3}), b = ivec({0, -1}), index;
  // Position 5 is offset 4, and 4 = 1 * 1 + 1 * 3, so both indices are one step past their first
  // value: (2,2).
  single2multiple(5, index, n, s);
  EXPECT_TRUE(index == ivec({2, 2}));
  EXPECT_EQ(multiple2single(ivec({2, 2}), n), 5);
  single2multiple(12, index, n, s);
  EXPECT_TRUE(index == ivec({3, 4}));
  single2multiple(1, index, n, s);
  EXPECT_TRUE(index == ivec({1, 1}));
  // With bases each index becomes plain index + base - 1: 2 + 0 - 1 = 1 and 2 - 1 - 1 = 0.
  single2multiple(5, index, n, s, b);
  EXPECT_TRUE(index == ivec({1, 0}));
  EXPECT_EQ(multiple2single(ivec({1, 0}), n, b), 5);

  single2multiple(5, index, 2, 3);
  EXPECT_TRUE(index == ivec({2, 2}));
  // Three indices of length 2 each: offset 7 = 1 + 2 + 4 gives (2,2,2).
  single2multiple(8, index, 3, 2);
  ASSERT_EQ(index.n, 3);
  EXPECT_TRUE(index == ivec({2, 2, 2}));

  Ptv0dint wrapped, strides23 = ivec({1, 2});
  // Position 7 lies past the six entries of a 2x3 shape and wraps round to the first one, without
  // a report being expected.
  single2multiple(7, wrapped, ivec({2, 3}), strides23);
  EXPECT_TRUE(wrapped == ivec({1, 1}));
  Ptv0dint none, empty;
  // With no indices there is a single position, 1, and converting back yields an empty index.
  EXPECT_EQ(multiple2single(none, empty), 1);
  single2multiple(3, none, empty, empty);
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(sv_single2multiple(0, 4, 1), 4);

  // The length 7 is deliberately different from the two indices, so the conversion has to resize
  // the vector.
  VecSimple_int vindex(7);
  VecSimple_int vn = vs({3, 4}), vstr = vs({1, 3}), vb = vs({0, -1});
  single2multiple(5, vindex, vn, vstr, vb);
  ASSERT_EQ(vindex.size(), 2);
  EXPECT_EQ(vindex(1), 1);
  EXPECT_EQ(vindex(2), 0);
  EXPECT_EQ(multiple2single(vindex, vn, vb), 5);
}

TEST(IndexConv, RoundTripsOverRandomShapesAndBases) {
  // A fixed seed makes the shapes the same in each run.
  std::mt19937 gen(2024);
  for (int trial = 0; trial < 60; ++trial) {
    const int d = 1 + int(gen() % 4);
    Ptv0dint n(d), s(d), b(d);
    VecSimple_int vn(d), vstr(d), vb(d);
    int N = 1;
    for (int k = 1; k <= d; ++k) {
      n(k) = vn(k) = 1 + int(gen() % 5);
      // The stride must be stored before N takes in the current length: lengths 2, 3 give strides
      // 1, 2 and finally N = 6.
      s(k) = vstr(k) = N;
      b(k) = vb(k) = int(gen() % 7) - 3;
      N *= n(k);
    }
    Ptv0dint index, based;
    VecSimple_int vindex, vbased;
    for (int i = 1; i <= N; ++i) {
      single2multiple(i, index, n, s);
      single2multiple(i, based, n, s, b);
      single2multiple(i, vindex, vn, vstr);
      single2multiple(i, vbased, vn, vstr, vb);
      ASSERT_EQ(multiple2single(index, n), i);
      ASSERT_EQ(multiple2single(based, n, b), i);
      ASSERT_EQ(multiple2single(vindex, vn), i);
      ASSERT_EQ(multiple2single(vbased, vn, vb), i);
      for (int k = 1; k <= d; ++k) {
        ASSERT_GE(index(k), 1);
        ASSERT_LE(index(k), n(k));
        ASSERT_EQ(based(k), index(k) + b(k) - 1);
        ASSERT_EQ(vindex(k), index(k));
      }
    }
  }
}

TEST(IndexConv, AViewOfAnotherLengthIsWrittenOnlyWhereItHasComponents) {
  ReportCapture cap;
  int store[2] = {-5, -5};
  Ptv0dint view(store, 1, false);
  Ptv0dint strides = ivec({1, 3});
  // Position 5 of a 3x4 shape is (2,2). The view has room for the first component only, so
  // store[0] becomes 2 and store[1], outside the view, keeps -5.
  single2multiple(5, view, ivec({3, 4}), strides);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(view.n, 1);
  EXPECT_EQ(store[0], 2);
  EXPECT_EQ(store[1], -5);
}
