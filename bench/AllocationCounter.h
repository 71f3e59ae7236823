// The allocation counter of the benchmarks that show a hot loop allocates nothing: replaces the
// global operator new and delete of the benchmark program (include it in one file of a program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced new takes its memory from malloc, so free is its matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace qvbench {
// Calls of operator new since the program started.
inline std::atomic<long> allocations{0};
} // namespace qvbench

void* operator new(std::size_t n) {
  ++qvbench::allocations;
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
