#include "bt/ArrayStorage.h"

#include "bt/AddressChecked.h"

#include <atomic>
#include <cstdint>
#include <new>

// Under AddressSanitizer every array comes from operator new, so that the sanitizer sees every
// access.
#if defined(__linux__) && !QV_ADDRESS_CHECKED
#include <sys/mman.h>
#define QV_MAPPED_ARRAYS 1
#else
#define QV_MAPPED_ARRAYS 0
#endif

namespace qv {

bool throw_on_failed_allocation = false;
bool touch_new_arrays = false;

namespace {
std::atomic<long long> bytes_held{0};
} // namespace

long long arrayBytesHeld() {
  return bytes_held.load(std::memory_order_relaxed);
}

#if QV_MAPPED_ARRAYS
namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

// The mapped length of a large array: whole huge pages.
std::size_t mappedBytes(std::size_t bytes) {
  return (bytes + huge_page - 1) / huge_page * huge_page;
}

// A mapping of n bytes (a multiple of huge_page) that starts on a huge-page boundary.
void* mapAligned(std::size_t n) {
  void* p =
      mmap(nullptr, n + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED)
    return nullptr;
  char* const c = static_cast<char*>(p);
  const std::uintptr_t u = reinterpret_cast<std::uintptr_t>(c);
  char* const a = c + ((huge_page - u % huge_page) % huge_page);
  if (a > c)
    munmap(c, std::size_t(a - c));
  const std::size_t tail = std::size_t((c + n + huge_page) - (a + n));
  if (tail > 0)
    munmap(a + n, tail);
  madvise(a, n, MADV_HUGEPAGE); // only advice: without huge pages the mapping works as well
  return a;
}

} // namespace
#endif

namespace {
// Writes a byte of every page of p (when asked to, see touch_new_arrays); the last byte too,
// whose page is one past the others' when p does not start a page.
void* touched(void* p, std::size_t bytes) {
  if (p && touch_new_arrays) {
    char* c = static_cast<char*>(p);
    for (std::size_t k = 0; k < bytes; k += 4096)
      c[k] = 0;
    c[bytes - 1] = 0;
  }
  return p;
}
} // namespace

void* allocateArray(std::size_t bytes) noexcept {
  if (bytes == 0)
    return nullptr;
#if QV_MAPPED_ARRAYS
  void* p = bytes >= large_array_bytes ? mapAligned(mappedBytes(bytes))
                                       : ::operator new(bytes, std::nothrow);
#else
  void* p = ::operator new(bytes, std::nothrow);
#endif
  if (p)
    bytes_held.fetch_add((long long)bytes, std::memory_order_relaxed);
  return touched(p, bytes);
}

void freeArray(void* p, [[maybe_unused]] std::size_t bytes) noexcept {
  if (p == nullptr)
    return;
  bytes_held.fetch_sub((long long)bytes, std::memory_order_relaxed);
#if QV_MAPPED_ARRAYS
  if (bytes >= large_array_bytes) {
    munmap(p, mappedBytes(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

} // namespace qv
