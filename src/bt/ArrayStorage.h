// ArrayStorage: the storage of the containers' arrays of plain values. Arrays from
// large_array_bytes on are mapped straight from the operating system on 2 MiB boundaries and
// advised to use huge pages, so that first touching a grid, a matrix or a vector of millions of
// entries takes a few hundred page faults instead of hundreds of thousands; smaller arrays come
// from operator new. The checking (sanitizer) build takes every array from operator new.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace qv {

inline constexpr std::size_t large_array_bytes = std::size_t(4) << 20;

// Set by a program that cannot go on without its arrays: an array whose storage cannot be had
// throws std::bad_alloc after its report, so that the program stops with one message.
extern bool throw_on_failed_allocation; // false
// Set while a program makes what its work will use: a new array's pages are written at once, so
// that a memory limit that counts written pages (a control group's) counts them then.
extern bool touch_new_arrays; // false

// Whether arrays of T are plain values kept in this storage: nothing to construct or destroy.
template <class T>
inline constexpr bool plain_array_v = std::is_trivially_default_constructible_v<T>&&
                                          std::is_trivially_destructible_v<T> &&
                                      alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Uninitialised storage of the given size (suitably aligned for any plain value), or null when
// there is none; a size of 0 gives null.
void* allocateArray(std::size_t bytes) noexcept;
// Frees storage of allocateArray; bytes must be the size it was asked for.
void freeArray(void* p, std::size_t bytes) noexcept;
// The bytes of the arrays of this storage held now (by every thread).
long long arrayBytesHeld();

// While one lives, new arrays are not written at once (touch_new_arrays is off): for arrays that
// only some uses of their owner write, whose pages a limit should count only when written.
class UntouchedArrays {
  bool was = touch_new_arrays;

public:
  UntouchedArrays() { touch_new_arrays = false; }
  ~UntouchedArrays() { touch_new_arrays = was; }
  UntouchedArrays(const UntouchedArrays&) = delete;
  UntouchedArrays& operator=(const UntouchedArrays&) = delete;
};

// The allocator of standard containers of plain values on this storage (std::vector<T,
// qv::ArrayAllocator<T>> for the large tables of grids, patterns and assembly).
template <class T> struct ArrayAllocator {
  using value_type = T;
  ArrayAllocator() = default;
  template <class U> ArrayAllocator(const ArrayAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = allocateArray(n * sizeof(T));
    if (p == nullptr && n > 0)
      throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { freeArray(p, n * sizeof(T)); }
  template <class U> bool operator==(const ArrayAllocator<U>&) const noexcept { return true; }
};

} // namespace qv
