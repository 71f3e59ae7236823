#include "templates/VecSimple.h"
#include "bt/Errors.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

template<class T> VecSimple<T> vec(std::initializer_list<T> values) {
  VecSimple<T> v(int(values.size()));
  int i = 0;
  for (const T& x : values) v(++i) = x;
  return v;
}

template<class T> std::vector<T> entries(const VecSimple<T>& v) {
  std::vector<T> out;
  for (int i = 1; i <= v.size(); ++i) out.push_back(v(i));
  return out;
}

} // namespace

TEST(VecSimple, CopiesOwnTheirEntriesAndAssignmentKeepsOrDropsStorage) {
  double a[3] = {1, 2, 3};
  VecSimple_double borrowing(a, 3, 0);
  VecSimple_double copy(borrowing);
  EXPECT_TRUE(copy.ownsEntries());
  copy(1) = 10;
  EXPECT_EQ(a[0], 1.0);

  // Same length: the values go into the caller's array.
  borrowing = vec<double>({7, 8, 9});
  EXPECT_FALSE(borrowing.ownsEntries());
  EXPECT_EQ(a[2], 9.0);
  // Another length: the borrowed array is dropped, not written, not freed.
  borrowing = vec<double>({4, 5});
  EXPECT_TRUE(borrowing.ownsEntries());
  EXPECT_EQ(entries(borrowing), (std::vector<double>{4, 5}));
  EXPECT_EQ(a[0], 7.0);

  borrowing = borrowing;
  EXPECT_EQ(entries(borrowing), (std::vector<double>{4, 5}));
  VecSimple_double moved(std::move(borrowing));
  EXPECT_EQ(borrowing.size(), 0);
  EXPECT_EQ(entries(moved), (std::vector<double>{4, 5}));

  VecSimple_String s(2);
  s = String("ab");
  VecSimple_String t(s);
  t(1) = "c";
  EXPECT_STREQ(s(1).c_str(), "ab");
  EXPECT_STREQ(t(2).c_str(), "ab");
}

TEST(VecSimple, FillSetsEveryEntryWhateverTheLength) {
  for (int n : {0, 1, 2, 3, 4, 5, 9}) {
    VecSimple_int v(n);
    v.fill(6);
    EXPECT_EQ(entries(v), std::vector<int>(n, 6)) << n;
    v = 2;
    EXPECT_EQ(entries(v), std::vector<int>(n, 2)) << n;
  }
}

TEST(VecSimple, AppendAndGrow) {
  VecSimple_int v = vec<int>({1, 2, 3});
  v.append(v);
  EXPECT_EQ(entries(v), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  const int* storage = v.getPtr1();
  v.append(VecSimple_int());
  EXPECT_EQ(v.getPtr1(), storage);
  v.append(vec<int>({9}));
  EXPECT_EQ(entries(v), (std::vector<int>{1, 2, 3, 1, 2, 3, 9}));

  struct Case {
    std::vector<int> before;
    int n;
    bool result;
    std::vector<int> kept; // the first entries after growing
    int size;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 3, true, {1, 2, 3}, 3},
      {{1, 2, 3}, 5, true, {1, 2, 3}, 5},
      {{1, 2, 3}, 0, true, {}, 0},
      {{}, 4, true, {}, 4},
      {{1, 2}, 2, false, {1, 2}, 2},
  };
  for (const Case& c : cases) {
    VecSimple_int w(int(c.before.size()));
    for (int i = 1; i <= w.size(); ++i) w(i) = c.before[i - 1];
    EXPECT_EQ(w.grow(c.n), c.result);
    ASSERT_EQ(w.size(), c.size);
    for (int i = 1; i <= int(c.kept.size()); ++i) EXPECT_EQ(w(i), c.kept[i - 1]);
  }

  int a[4] = {1, 2, 3, 4};
  VecSimple_int borrowing(a, 4, 0);
  EXPECT_TRUE(borrowing.grow(2));
  EXPECT_TRUE(borrowing.ownsEntries());
  borrowing(1) = 100;
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(entries(borrowing), (std::vector<int>{100, 2}));
}

