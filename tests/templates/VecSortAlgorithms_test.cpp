// The sort, selection and index-sort algorithms on plain one-based arrays.
#include "templates/VecSortAlgorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

enum class Data { Random, Sorted, Reversed, AllEqual, FewKeys };

std::vector<int> makeData(Data kind, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) {
    switch (kind) {
    case Data::Random:
      v[i] = int(gen() % 1000) - 500;
      break;
    case Data::Sorted:
      v[i] = i;
      break;
    case Data::Reversed:
      v[i] = n - i;
      break;
    case Data::AllEqual:
      v[i] = 7;
      break;
    case Data::FewKeys:
      v[i] = int(gen() % 3);
      break;
    }
  }
  return v;
}

// The lengths around every switch point: insertion/Shell/heap in the mixed sort, insertion
// ranges of 8 in quicksort.
const int kLengths[] = {0,  1,  2,  3,  7,  8,  9,  10,  13,  14,
                        15, 39, 40, 41, 64, 65, 66, 100, 257, 1000};
const Data kKinds[] = {Data::Random, Data::Sorted, Data::Reversed, Data::AllEqual, Data::FewKeys};

using SortFn = void (*)(int*, int);

void checkSort(SortFn sort, const char* name) {
  for (Data kind : kKinds)
    for (int n : kLengths) {
      std::vector<int> v = makeData(kind, n, 17u + n);
      v.push_back(12345); // an entry beyond n must stay where it is
      std::vector<int> expect = v;
      std::sort(expect.begin(), expect.begin() + n);
      sort(v.data() - 1, n);
      EXPECT_EQ(v, expect) << name << " n=" << n << " kind=" << int(kind);
    }
}

} // namespace

TEST(VecSortAlgorithms, EverySortMatchesStdSortAroundTheSwitchPoints) {
  checkSort([](int* a, int n) { vecsort::heapsort(a, n); }, "heapsort");
  checkSort([](int* a, int n) { vecsort::mixedheapsort(a, n); }, "mixedheapsort");
  checkSort([](int* a, int n) { vecsort::quicksort(a, n); }, "quicksort");
  checkSort([](int* a, int n) { vecsort::shellsort(a, n); }, "shellsort");
}

namespace {
struct Keyed {
  int key = 0, tag = 0;
  bool operator<(const Keyed& o) const { return key < o.key; }
  bool operator>(const Keyed& o) const { return key > o.key; }
};
std::vector<Keyed> keyed(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<Keyed> v(n);
  for (int i = 0; i < n; ++i)
    v[i] = {int(gen() % 3), i};
  return v;
}
} // namespace

TEST(VecSortAlgorithms, InsertionRangesKeepEqualEntriesInOrder) {
  // The mixed sort inserts up to 13 entries and quicksort up to 8: both are stable there.
  for (int n : {2, 5, 8, 13}) {
    std::vector<Keyed> v = keyed(n, 3u + n), expect = v;
    std::stable_sort(expect.begin(), expect.end());
    std::vector<Keyed> w = v;
    vecsort::mixedheapsort(w.data() - 1, n);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(w[i].tag, expect[i].tag) << "mixed n=" << n;
    if (n <= 8) {
      w = v;
      vecsort::quicksort(w.data() - 1, n);
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(w[i].tag, expect[i].tag) << "quick n=" << n;
    }
  }
}

TEST(VecSortAlgorithms, QuicksortSurvivesAFullStackWithoutLosingRanges) {
  // A stack of 6 integers holds two pending ranges; a long input must overflow it.
  for (Data kind : kKinds) {
    std::vector<int> v = makeData(kind, 5000, 99), expect = v;
    std::sort(expect.begin(), expect.end());
    int overflows = 0;
    vecsort::quicksort<int, 6>(v.data() - 1, 5000, [&] { ++overflows; });
    EXPECT_EQ(v, expect);
    if (kind == Data::Random) {
      EXPECT_GT(overflows, 0);
    }
  }
}

TEST(VecSortAlgorithms, SelectSplitsAroundK) {
  for (Data kind : kKinds) {
    for (int n : {1, 2, 3, 9, 10, 57, 300}) {
      const std::vector<int> orig = makeData(kind, n, 5u + n);
      std::vector<int> sorted = orig;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 1; k <= n; k += std::max(1, n / 7)) {
        std::vector<int> v = orig;
        const int got = vecsort::select(v.data() - 1, k, n);
        ASSERT_EQ(got, sorted[k - 1]) << "n=" << n << " k=" << k;
        for (int i = 0; i < k - 1; ++i)
          EXPECT_LE(v[i], got);
        for (int i = k; i < n; ++i)
          EXPECT_GE(v[i], got);
        std::sort(v.begin(), v.end());
        EXPECT_EQ(v, sorted); // a permutation of the input
      }
    }
  }
}

TEST(VecSortAlgorithms, MakeIndexSortsThroughTheIndex) {
  for (Data kind : kKinds) {
    for (int n : kLengths) {
      std::vector<int> v = makeData(kind, n, 11u + n);
      v.insert(v.begin(), 0); // one-based: v[0] is not used
      std::vector<int> index(n + 1, -1);
      vecsort::makeIndex(v.data(), index.data(), n);
      std::vector<int> seen(n + 1, 0);
      for (int i = 1; i <= n; ++i) {
        ASSERT_GE(index[i], 1);
        ASSERT_LE(index[i], n);
        ++seen[index[i]];
        if (i > 1) {
          EXPECT_LE(v[index[i - 1]], v[index[i]]);
        }
      }
      for (int i = 1; i <= n; ++i)
        EXPECT_EQ(seen[i], 1);
    }
  }
  const int a[] = {0, 30, 10, 20}; // one-based: a[0] is not used
  int index[4];
  vecsort::makeIndex(a, index, 3);
  EXPECT_EQ(index[1], 2);
  EXPECT_EQ(index[2], 3);
  EXPECT_EQ(index[3], 1);
}

TEST(VecSortAlgorithms, SignedCharsOrderHighBytesFirst) {
  signed char a[] = {0, 65, static_cast<signed char>(200), 10};
  vecsort::heapsort(a, 3);
  EXPECT_EQ(static_cast<unsigned char>(a[1]), 200);
  EXPECT_EQ(a[2], 10);
  EXPECT_EQ(a[3], 65);
}

TEST(VecSortAlgorithms, PositionsOfExtremesAreTheFirstOccurrence) {
  const int a[] = {0, 3, 7, 1, 7};
  EXPECT_EQ(vecsort::maxPosition(a, 4), 2);
  const int b[] = {0, 2, 1, 1};
  EXPECT_EQ(vecsort::minPosition(b, 3), 2);
}

TEST(VecSortAlgorithms, TiesFollowTheStepsExactly) {
  // Heapsort takes the left of two equal children and swaps the root out: three equal keys
  // tagged 0, 1, 2 come out as 1, 2, 0.
  Keyed three[4] = {{}, {5, 0}, {5, 1}, {5, 2}};
  vecsort::heapsort(three, 3);
  EXPECT_EQ(three[1].tag, 1);
  EXPECT_EQ(three[2].tag, 2);
  EXPECT_EQ(three[3].tag, 0);
  // Shell sort moves an entry only past strictly greater ones: all-equal keys stay in place
  // through every pass (n = 14 and 40 start with the increments 13 and 40).
  for (int n : {14, 40, 64}) {
    std::vector<Keyed> v(n + 1);
    for (int i = 1; i <= n; ++i)
      v[i] = {3, i};
    vecsort::mixedheapsort(v.data(), n);
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(v[i].tag, i) << "n=" << n;
  }
  // The median-of-three partition: for k = 6 the first partition puts the pivot 6 at its place
  // and selection stops there, leaving the split that partition made.
  int a[10] = {0, 5, 1, 9, 3, 7, 2, 8, 4, 6};
  EXPECT_EQ(vecsort::select(a, 6, 9), 6);
  EXPECT_EQ(std::vector<int>(a + 1, a + 10), (std::vector<int>{5, 2, 4, 3, 1, 6, 8, 9, 7}));
}
