// Sortable vectors: the sorts through the class, their length checks, selection, extremes,
// index sort and comparisons, for the real, int, char and String instances.
#include "bt/ReportCapture.h"
#include "templates/VecSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {
// The vector is filled through its 1-based operator(). T is deduced when the list has one type, as
// in make({5, 3, 9, 1}); char and String lists must name it, because {65, char(200), 10} mixes int
// with char and literals are not String.
template <class T> VecSort<T> make(std::initializer_list<T> c) {
  VecSort<T> v(int(c.size()));
  int i = 1;
  for (const T& x : c)
    v(i++) = x;
  return v;
}
template <class T> std::vector<T> entries(const VecSort<T>& v) {
  std::vector<T> out;
  for (int i = 1; i <= v.size(); ++i)
    out.push_back(v(i));
  return out;
}
} // namespace

TEST(VecSort, SortsAgreeWithStdSortAndLeaveTheTailAlone) {
  std::mt19937 gen(7);
  for (int n : {0, 1, 2, 8, 9, 13, 14, 39, 40, 64, 65, 200}) {
    // Three entries lie beyond the n that are sorted. Values below 50 force duplicates in the
    // longer runs.
    std::vector<double> data(n + 3);
    for (double& x : data)
      x = double(gen() % 50);
    std::vector<double> expect = data;
    // Just the first n entries are ordered here, so comparing whole vectors also shows that the
    // last three kept their places; for n = 0 the data must come back as it was.
    std::sort(expect.begin(), expect.begin() + n);
    for (int which = 0; which < 3; ++which) {
      VecSort_double v(n + 3);
      for (int i = 1; i <= n + 3; ++i)
        v(i) = data[i - 1];
      if (which == 0)
        v.heapsort(n);
      if (which == 1)
        v.mixedheapsort(n);
      if (which == 2)
        v.quicksort(n);
      EXPECT_EQ(entries(v), expect) << "n=" << n << " sort " << which;
    }
  }
  VecSort_int all = make({5, 3, 9, 1});
  all.quicksort();
  EXPECT_EQ(entries(all), (std::vector<int>{1, 3, 5, 9}));
  all = make({5, 3, 9, 1});
  all.heapsort();
  EXPECT_EQ(entries(all), (std::vector<int>{1, 3, 5, 9}));
  all = make({5, 3, 9, 1});
  all.mixedheapsort();
  EXPECT_EQ(entries(all), (std::vector<int>{1, 3, 5, 9}));
}

TEST(VecSort, SortingBeyondTheLengthIsFatal) {
  ReportCapture cap;
  VecSort_int v(10);
  // The entries run 9, 8, ..., 0, so a sort would have moved the 9 out of v(1).
  for (int i = 1; i <= 10; ++i)
    v(i) = 10 - i;
  EXPECT_THROW(v.mixedheapsort(11), QvException);
  EXPECT_EQ(cap.last().location, "VecSort(Type)::  mixedheapsort");
  EXPECT_EQ(cap.last().text, "\nattempt to sort vector of length 10 with arg. 11");
  EXPECT_THROW(v.quicksort(11), QvException);
  EXPECT_EQ(cap.last().location, "VecSort(Type):: quicksort");
  EXPECT_EQ(cap.last().text, "attempt to sort vector of length 10 with arg. 11");
  EXPECT_EQ(cap.count(ReportCapture::FATAL), 2u);
  EXPECT_EQ(v(1), 9); // nothing was sorted
}

TEST(VecSort, SelectAndExtremes) {
  VecSort_int v = make({3, 7, 1, 7});
  int i = 0;
  EXPECT_EQ(v.maxValue(i), 7);
  // The largest value stands at 2 and 4; the index reported is the first of them.
  EXPECT_EQ(i, 2);
  VecSort_int w = make({2, 1, 1});
  EXPECT_EQ(w.minValue(i), 1);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(w.maxValue(), 2);
  EXPECT_EQ(w.minValue(), 1);

  // The values are 0 to 11 without repeats, so the k-th smallest is k - 1.
  VecSort_int s = make({9, 4, 7, 1, 8, 2, 6, 3, 5, 0, 11, 10});
  const std::vector<int> before = entries(s);
  EXPECT_EQ(s.select(1), 0);
  EXPECT_EQ(s.select(12), 11);
  EXPECT_EQ(entries(s), before); // the extremes move nothing
  EXPECT_EQ(s.select(5), 4);
  // Selecting the fifth smallest partitions the vector around position 5: no larger value before
  // it, no smaller one after it. The order within either side is left open.
  for (int k = 1; k < 5; ++k)
    EXPECT_LE(s(k), 4);
  for (int k = 6; k <= 12; ++k)
    EXPECT_GE(s(k), 4);
  VecSort_double one = make({3.5});
  EXPECT_EQ(one.select(1), 3.5);
}

TEST(VecSort, IndexSortAndReordering) {
  VecSort_int v = make({30, 10, 20});
  // The length 7 is deliberately wrong for v: makeIndex must resize the index to 3, and below to
  // 1.
  VecSimple_int index(7);
  v.makeIndex(index);
  ASSERT_EQ(index.size(), 3);
  // index(i) is the position in v of the i-th smallest entry: 10 is at 2, 20 at 3, 30 at 1.
  EXPECT_EQ(index(1), 2);
  EXPECT_EQ(index(2), 3);
  EXPECT_EQ(index(3), 1);
  EXPECT_EQ(entries(v), (std::vector<int>{30, 10, 20}));
  // Entry i becomes the old v(index(i)), which puts 30, 10, 20 in ascending order.
  v.sortAccording2index(index);
  EXPECT_EQ(entries(v), (std::vector<int>{10, 20, 30}));
  VecSort_int one = make({4});
  one.makeIndex(index);
  ASSERT_EQ(index.size(), 1);
  EXPECT_EQ(index(1), 1);
}

TEST(VecSort, CharsSortSignedAndStringsSortByText) {
  VecSort_char c = make<char>({65, char(200), 10});
  c.quicksort();
  // As a signed 8-bit char, 200 is -56 and so comes before 10 and 65.
  EXPECT_EQ(static_cast<unsigned char>(c(1)), 200);
  EXPECT_EQ(c(2), 10);
  EXPECT_EQ(c(3), 65);

  VecSort_String s = make<String>({"pear", "apple", "fig", "banana"});
  s.heapsort(4);
  EXPECT_STREQ(s(1).c_str(), "apple");
  EXPECT_STREQ(s(4).c_str(), "pear");
  EXPECT_STREQ(s.select(2, 4).c_str(), "banana");
  EXPECT_STREQ(s.maxValue().c_str(), "pear");
}

// Strings that share their text through copies sort by value and keep every text alive: the
// sort's copies and releases of shared texts run here under the sanitizers.
TEST(VecSort, HeapsortOfSharedStringsKeepsEveryText) {
  const char* words[] = {"kiwi", "apple", "plum", "fig"};
  const int n = 40;
  VecSort_String s(n);
  // Entries after the fourth copy one of the first four, which are already set: i = 5 gives 35 % 4
  // + 1 = 4, "fig". Each word ends up ten times.
  for (int i = 1; i <= n; ++i)
    s(i) = i <= 4 ? String(words[i - 1]) : s((i * 7) % 4 + 1);
  s.heapsort(n);
  for (int i = 2; i <= n; ++i)
    EXPECT_LE(std::strcmp(s(i - 1).c_str(), s(i).c_str()), 0) << i;
  EXPECT_STREQ(s(1).c_str(), "apple");
  EXPECT_STREQ(s(n).c_str(), "plum");
}

TEST(VecSort, Comparisons) {
  ReportCapture cap;
  VecSort_int e1, e2;
  EXPECT_TRUE(e1 == e2);
  // The ordering operators ask whether the relation holds for all pairs of entries, so with no
  // entries even < and > are both true.
  EXPECT_TRUE(e1 < e2);
  EXPECT_TRUE(e1 > e2);
  EXPECT_TRUE(e1 <= e2);
  EXPECT_TRUE(e1 >= e2);
  EXPECT_TRUE(make({1, 2}) < make({2, 3}));
  // 1 < 2 holds but 3 < 3 does not. The >= below fails too, on 1 >= 2, so one operator is not the
  // negation of the other.
  EXPECT_FALSE(make({1, 3}) < make({2, 3}));
  EXPECT_FALSE(make({1, 3}) >= make({2, 3}));
  EXPECT_TRUE(make({1, 3}) <= make({2, 3}));
  EXPECT_TRUE(cap.empty());

  // Ordering vectors of unequal length yields false and one non-fatal error, whereas == and !=
  // settle it without a report, so the count stays at 1.
  EXPECT_FALSE(make({1, 2}) < make({1, 2, 3}));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "VecSimplest(Type)::compatible");
  EXPECT_EQ(cap.last().text, "incompatible sizes, this has length 2, X has length 3");
  EXPECT_FALSE(make({1, 2}) == make({1, 2, 3}));
  EXPECT_TRUE(make({1, 2}) != make({1, 2, 3}));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);

  VecSort_double nan = make({std::nan("")});
  // Comparing a vector with itself must still look at the entries, since NaN differs from itself.
  EXPECT_FALSE(nan == nan);
}

TEST(VecSort, CopiesAndAssignmentsOwnTheirEntries) {
  VecSort_int v = make({3, 1, 2});
  VecSort_int copy(v);
  copy.quicksort();
  EXPECT_EQ(entries(v), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(entries(copy), (std::vector<int>{1, 2, 3}));
  VecSort_int other(5);
  // The target has length 5 and must take on the length 3 of v.
  other = v;
  EXPECT_EQ(entries(other), (std::vector<int>{3, 1, 2}));
}
