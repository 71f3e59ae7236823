// MemoryPool: hands out small blocks from large chunks (a bump allocator); a chunk goes back
// to the heap as a whole when its last block is freed. QvListBin keeps the chunks sorted.
#pragma once
#include "bt/Errors.h"
#include "bt/HandleId.h"

#include <cstdint>
#include <vector>

// One chunk of a pool. Blocks are cut from the front; every block handed out is remembered
// (its start offset and whether it was freed) so that a second free of a block is caught.
struct MemoryChunk {
  char* storage = nullptr;               // start of the chunk's bytes
  int chunkBytes = 0;                    // number of bytes in the chunk
  int used = 0;                          // bytes handed out so far, from the start
  int live = 0;                          // blocks handed out and not yet freed
  std::vector<int> blockStart;           // start offset of every block, ascending
  std::vector<unsigned char> blockFreed; // 1 when that block was freed

  long key() const { return static_cast<long>(reinterpret_cast<std::uintptr_t>(storage)); }
};

// Sorted array of pointers to items with a long key (item->key()), entries 1..count in
// ascending key order, entry 0 unused. Does not own its items.
template <class T> class QvListBin {
public:
  QvListBin() : items_(new T* [1] { nullptr }) {}
  QvListBin(const QvListBin&) : QvListBin() {
    warningFP("QvListBin(Type)::QvListBin(Type)(const QvListBin(Type)&)", "Not implemented.");
  }
  QvListBin& operator=(const QvListBin&) = delete;
  ~QvListBin() { delete[] items_; }

  // Inserts c at its sorted place unless an entry with the same key exists.
  void add(const T* c);
  // Takes the entry with that key out and returns it; null when absent. Clears the caches.
  T* remove(long key);
  // Index (1..count) of the entry with exactly that key; 0 when absent.
  int getIndex(long key) const;
  // Index of the entry with the greatest key not above key; 0 when none.
  int getIndexBefore(long key) const;

  int getNoEntries() const { return count_; }
  int getCapacity() const { return capacity_; }
  T* operator()(int i) const { return items_[i]; }

private:
  long keyAt(int i) const { return items_[i]->key(); }
  T** items_;
  int count_ = 0;
  int capacity_ = 1;
  mutable int cacheIdx_ = 0;
  mutable long cacheKey_ = -1;
  mutable int cacheBefore_ = 0;
};

// The chunk index of the pools, compiled once in MemPool.cpp.
extern template class QvListBin<MemoryChunk>;
using QvListBin_MemoryChunk = QvListBin<MemoryChunk>;

class MemoryPool : public virtual HandleId {
public:
  explicit MemoryPool(int chunkSize) : chunkSize_(chunkSize) {}
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;
  ~MemoryPool() override { purge(); }

  // A block of n bytes.
  void* alloc(int n) {
    if (current_ && current_->chunkBytes - current_->used >= n)
      return cut(current_, n);
    return allocNewChunk(n);
  }
  // Gives back the block that p points into. A pointer outside every block handed out, and
  // a block freed before, are reported and change nothing.
  void free(void* p);
  // Deletes every chunk.
  void purge();

  int getChunkSize() const { return chunkSize_; }
  void setChunkSize(int n) { chunkSize_ = n; }

  // Inspection: the chunks in address order (1..getNoChunks()) and the current chunk.
  int getNoChunks() const { return chunks_.getNoEntries(); }
  const MemoryChunk* getChunk(int i) const { return chunks_(i); }
  const MemoryChunk* getCurrent() const { return current_; }

private:
  static void* cut(MemoryChunk* c, int n) {
    char* p = c->storage + c->used;
    c->blockStart.push_back(c->used);
    c->blockFreed.push_back(0);
    c->used += n;
    c->live += 1;
    return p;
  }
  void* allocNewChunk(int n);
  static void destroy(MemoryChunk* c);

  QvListBin_MemoryChunk chunks_;
  int chunkSize_;
  MemoryChunk* current_ = nullptr;
};
