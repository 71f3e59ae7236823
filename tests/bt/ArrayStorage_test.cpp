// The storage of the containers' plain arrays: small and large blocks hold every entry up to
// their end, and vectors, matrices and standard containers keep their entries when they move
// between small and large storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/ArrayStorage.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

namespace {

// Entries of a large array: more than qv::large_array_bytes of them.
constexpr int large_ints = int(qv::large_array_bytes / sizeof(int)) + 1000;

} // namespace

TEST(ArrayStorage, BlocksHoldEveryEntryToTheirEnd) {
  EXPECT_EQ(qv::allocateArray(0), nullptr);
  qv::freeArray(nullptr, 16); // nothing to free
  for (std::size_t n : {std::size_t(1), std::size_t(1000), std::size_t(large_ints),
                        std::size_t(3) * std::size_t(large_ints)}) {
    auto* a = static_cast<std::int64_t*>(qv::allocateArray(n * sizeof(std::int64_t)));
    auto* b = static_cast<std::int64_t*>(qv::allocateArray(n * sizeof(std::int64_t)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
    for (std::size_t k = 0; k < n; ++k) {
      a[k] = std::int64_t(k);
      b[k] = -std::int64_t(k);
    }
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < n; ++k)
      sum += a[k] + b[k];
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(a[n - 1], std::int64_t(n - 1));
    qv::freeArray(a, n * sizeof(std::int64_t));
    qv::freeArray(b, n * sizeof(std::int64_t));
  }
}

TEST(ArrayStorage, ContainersKeepTheirEntriesAcrossTheLargeSize) {
  VecSimple_int v(10);
  for (int i = 1; i <= 10; ++i)
    v(i) = 7 * i;
  v.grow(large_ints); // small to large: the first entries stay
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(v(i), 7 * i);
  v(large_ints) = -1;
  v.grow(5); // and back
  ASSERT_EQ(v.size(), 5);
  EXPECT_EQ(v(5), 35);

  const int rows = large_ints / 4;
  MatSimple_int m(rows, 4);
  m.fill(3);
  m(rows, 4) = 9;
  EXPECT_EQ(m(1, 1), 3);
  EXPECT_EQ(m(rows, 4), 9);
  MatSimple_int copy(m);
  EXPECT_EQ(copy(rows, 4), 9);
  EXPECT_EQ(copy(rows / 2, 2), 3);

  std::vector<int, qv::ArrayAllocator<int>> s(10, 4);
  s.resize(std::size_t(large_ints), 5);
  EXPECT_EQ(s[9], 4);
  EXPECT_EQ(s.back(), 5);
  s.resize(3);
  s.shrink_to_fit();
  EXPECT_EQ(s[2], 4);
}

// While a set-up makes what a run will work in (touch_new_arrays), every page of a new array is
// written at once, small and large arrays alike, so that a limit that counts written pages (a
// control group's) counts them before the run writes anything; under UntouchedArrays a large
// array, mapped for itself, is left to its first use.
TEST(ArrayStorage, ArraysMadeAheadAreResidentInEveryPage) {
  for (const std::size_t bytes : {std::size_t(1) << 20, 3 * qv::large_array_bytes + 12345}) {
    qv::touch_new_arrays = true;
    void* const made = qv::allocateArray(bytes);
    void* left = nullptr;
    {
      const qv::UntouchedArrays untouched;
      left = qv::allocateArray(bytes);
    }
    EXPECT_TRUE(qv::touch_new_arrays);
    qv::touch_new_arrays = false;
    ASSERT_NE(made, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(qvtest::pagesNotResident(made, bytes), 0u) << bytes << " bytes";
#if !QV_ADDRESS_CHECKED
    if (bytes >= qv::large_array_bytes) {
      const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
      EXPECT_EQ(qvtest::pagesNotResident(left, bytes), (bytes + page - 1) / page)
          << bytes << " bytes";
    }
#endif
    qv::freeArray(made, bytes);
    qv::freeArray(left, bytes);
  }
}
