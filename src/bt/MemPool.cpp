/*
 * Manages the chunks behind a memory pool: a new one is made when the current chunk is too full,
 * and one is deleted when its last block is freed. To free a block, the sorted index finds the
 * chunk with the greatest start address not above the pointer, and the chunk's offsets then give
 * the block.
 */
#include "bt/MemPool.templates.h"
#include "bt/QvList.h"

#include <algorithm>

template class QvListBin<MemoryChunk>;

void* MemoryPool::allocNewChunk(int n) {
  auto* c = new MemoryChunk;
  c->chunkBytes = std::max(chunkSize_, n);
  // Must precede the add below, since the chunk's key is the address of its storage.
  c->storage = new char[c->chunkBytes];
  current_ = c;
  chunks_.add(c);
  return cut(c, n);
}

void MemoryPool::destroy(MemoryChunk* c) {
  delete[] c->storage;
  delete c;
}

void MemoryPool::free(void* p) {
  const long key = static_cast<long>(reinterpret_cast<std::uintptr_t>(p));
  const int i = chunks_.getIndexBefore(key);
  MemoryChunk* c = i ? chunks_(i) : nullptr;
  // Only bytes that were handed out belong to a block.
  if (!c || key > c->key() + c->used - 1) {
    errorFP("MemoryPool::free", "attempt to free pointer not in pool");
    return;
  }
  const int off = static_cast<int>(key - c->key());
  // With starts 0, 16, 40 and offset 20, upper_bound stops at 40 and the step back gives block 1.
  const auto it = std::upper_bound(c->blockStart.begin(), c->blockStart.end(), off);
  const auto b = static_cast<std::size_t>(it - c->blockStart.begin()) - 1;
  if (c->blockFreed[b]) {
    errorFP("MemoryPool::free", "attempt to free a block that was freed before");
    return;
  }
  c->blockFreed[b] = 1;
  if (--c->live > 0)
    return;
  chunks_.remove(c->key());
  if (current_ == c)
    current_ = nullptr;
  destroy(c);
}

void MemoryPool::purge() {
  while (chunks_.getNoEntries() > 0)
    destroy(chunks_.remove(chunks_(1)->key()));
  current_ = nullptr;
}

MemoryPool* qv_detail::newMemoryPool(int chunkSize) {
  return new MemoryPool(chunkSize);
}
void* qv_detail::poolAlloc(MemoryPool& pool, int n) {
  return pool.alloc(n);
}
void qv_detail::poolFree(MemoryPool& pool, void* p) {
  pool.free(p);
}
