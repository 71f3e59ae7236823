// The allocation counter of the benchmarks that show a hot loop allocates nothing, and the heap's
// peak of those that report the memory a piece of work needs: replaces the global operator new
// and delete of the benchmark program (include it in one file of a program).
#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced new takes its memory from malloc, so free is its matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace qvbench {
// Calls of operator new since the program started.
inline std::atomic<long> allocations{0};
// The bytes operator new holds now (as malloc gives them), and the most it held since the last
// heapPeakFrom.
inline std::atomic<long> heapBytes{0}, heapPeak{0};

// Starts a new peak at the bytes held now; returns them.
inline long heapPeakFrom() {
  const long now = heapBytes.load();
  heapPeak.store(now);
  return now;
}
} // namespace qvbench

void* operator new(std::size_t n) {
  ++qvbench::allocations;
  if (void* p = std::malloc(n ? n : 1)) {
    const long held = qvbench::heapBytes += static_cast<long>(malloc_usable_size(p));
    long peak = qvbench::heapPeak.load();
    while (held > peak && !qvbench::heapPeak.compare_exchange_weak(peak, held)) {
    }
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  qvbench::heapBytes -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  qvbench::heapBytes -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}
