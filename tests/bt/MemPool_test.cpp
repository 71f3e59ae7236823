/*
 * Checks a memory pool that cuts blocks one after another from larger chunks, and the sorted list
 * QvListBin, which finds records by key. A chunk counts its bytes handed out and its live blocks;
 * a request that does not fit opens a new chunk, and a chunk is deleted when its last live block
 * is freed. To free a block the pool has to find the chunk around an address, so chunks are kept
 * in increasing key order. Wrong frees are reported and must leave the counts unchanged.
 */
#include "bt/MemPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/MemPool.templates.h"
#include "bt/ReportCapture.h"

namespace {

TEST(MemoryPool, BlocksAreCutFromOneChunkUntilItIsFull) {
  MemoryPool pool(10000);
  std::vector<char*> blocks;
  // 833 blocks of 12 bytes take 9996 of the 10000 bytes, and the 4 left over cannot hold another.
  for (int i = 0; i < 833; ++i)
    blocks.push_back(static_cast<char*>(pool.alloc(12)));
  ASSERT_EQ(pool.getNoChunks(), 1);
  const MemoryChunk* first = pool.getCurrent();
  EXPECT_EQ(first->used, 9996);
  EXPECT_EQ(first->live, 833);
  for (int i = 1; i < 833; ++i)
    EXPECT_EQ(blocks[i] - blocks[i - 1], 12);
  pool.alloc(12); // the 834th does not fit: a second chunk
  EXPECT_EQ(pool.getNoChunks(), 2);
  EXPECT_NE(pool.getCurrent(), first);
  EXPECT_EQ(pool.getCurrent()->used, 12);
  EXPECT_EQ(pool.getCurrent()->chunkBytes, 10000);
}

TEST(MemoryPool, LargeRequestGetsAChunkOfItsOwnSize) {
  MemoryPool pool(10000);
  pool.alloc(8);
  pool.alloc(20000);
  EXPECT_EQ(pool.getNoChunks(), 2);
  EXPECT_EQ(pool.getCurrent()->chunkBytes, 20000);
  EXPECT_EQ(pool.getCurrent()->used, 20000);
  // Applies to chunks made from now on. The current chunk is filled exactly by its 20000 bytes, so
  // the next request needs a new one.
  pool.setChunkSize(64);
  EXPECT_EQ(pool.getChunkSize(), 64);
  pool.alloc(8);
  EXPECT_EQ(pool.getCurrent()->chunkBytes, 64);
}

TEST(MemoryPool, FreeingEveryBlockDeletesTheChunk) {
  MemoryPool pool(100);
  void* a = pool.alloc(10);
  void* b = pool.alloc(10);
  pool.free(a);
  EXPECT_EQ(pool.getNoChunks(), 1);
  pool.free(static_cast<char*>(b) + 5); // any address inside the block counts
  EXPECT_EQ(pool.getNoChunks(), 0);
  // The pointer to the current chunk must be cleared with the chunk, so that the next alloc makes
  // a new one.
  EXPECT_EQ(pool.getCurrent(), nullptr);
  pool.alloc(10);
  EXPECT_EQ(pool.getNoChunks(), 1);
  EXPECT_NE(pool.getCurrent(), nullptr);
}

TEST(MemoryPool, OldChunkLivesUntilItsLastBlockIsFreed) {
  // Each 20-byte block fills a chunk, so a lies in an older chunk than the current one.
  MemoryPool pool(20);
  void* a = pool.alloc(20);
  void* b = pool.alloc(20);
  const MemoryChunk* second = pool.getCurrent();
  pool.free(a);
  EXPECT_EQ(pool.getNoChunks(), 1);
  EXPECT_EQ(pool.getCurrent(), second);
  pool.free(b);
  EXPECT_EQ(pool.getNoChunks(), 0);
}

TEST(MemoryPool, SecondFreeOfABlockIsReportedAndKeepsTheChunk) {
  MemoryPool pool(100);
  void* a = pool.alloc(10);
  void* b = pool.alloc(10);
  pool.free(a);
  ReportCapture cap;
  // Were this counted, live would fall from 1 to 0 and the chunk would be deleted while b is in
  // use.
  pool.free(a);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "MemoryPool::free");
  EXPECT_EQ(cap.last().text, "attempt to free a block that was freed before");
  ASSERT_EQ(pool.getNoChunks(), 1);
  EXPECT_EQ(pool.getCurrent()->live, 1); // b is still alive
  static_cast<char*>(b)[9] = 'x';        // and still usable
  pool.free(b);
  EXPECT_EQ(pool.getNoChunks(), 0);
}

TEST(MemoryPool, ForeignPointersAreReported) {
  MemoryPool pool(100);
  char outside[4];
  ReportCapture cap;
  pool.free(outside); // empty pool
  char* a = static_cast<char*>(pool.alloc(10));
  const MemoryChunk* c = pool.getCurrent();
  // Past the chunk, inside the chunk but beyond what was handed out, below the chunk.
  for (char* p : {c->storage + c->chunkBytes, c->storage + 10, a - 1})
    pool.free(p);
  // One report from the empty pool and three from the loop. Only 10 bytes were handed out, so
  // storage + 10 is already outside any block, and a - 1 lies just below the first one.
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 4u);
  for (const auto& r : cap.reports()) {
    EXPECT_EQ(r.location, "MemoryPool::free");
    EXPECT_EQ(r.text, "attempt to free pointer not in pool");
  }
  EXPECT_EQ(pool.getCurrent()->live, 1);
}

TEST(MemoryPool, PurgeEmptiesThePool) {
  MemoryPool pool(16);
  for (int i = 0; i < 10; ++i)
    pool.alloc(16);
  EXPECT_EQ(pool.getNoChunks(), 10);
  // Drops all ten chunks although none of their blocks was freed.
  pool.purge();
  EXPECT_EQ(pool.getNoChunks(), 0);
  EXPECT_EQ(pool.getCurrent(), nullptr);
}

struct Keyed {
  long k;
  // The list sorts and searches by this value.
  long key() const { return k; }
};

TEST(QvListBin, SortedInsertionAndSearch) {
  // Keys added in increasing and decreasing order, and mixed.
  std::vector<Keyed> rec = {{50}, {10}, {90}, {30}, {70}, {20}, {80}, {40}, {60}};
  // The list keeps pointers into rec, so the vector must not grow while the list is in use.
  QvListBin<Keyed> idx;
  for (auto& r : rec)
    idx.add(&r);
  idx.add(&rec[0]); // same key again: ignored
  ASSERT_EQ(idx.getNoEntries(), 9);
  EXPECT_EQ(idx.getCapacity(), 16);
  // Positions start at 1, which leaves 0 to mean "not found".
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(idx(i)->k, 10 * i);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(idx.getIndex(10 * i), i);
  EXPECT_EQ(idx.getIndex(15), 0);
  EXPECT_EQ(idx.getIndex(15), 0);
  // Gives the last entry whose key is not above the argument: 5 gives 0, 10 to 19 give 1, and 1000
  // gives 9.
  EXPECT_EQ(idx.getIndexBefore(5), 0);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(idx.getIndexBefore(10 * i), i);
    EXPECT_EQ(idx.getIndexBefore(10 * i + 9), i);
  }
  EXPECT_EQ(idx.getIndexBefore(1000), 9);
  // The cached index stays right when entries come in below it.
  EXPECT_EQ(idx.getIndexBefore(95), 9);
  Keyed low{5};
  // Key 5 goes to the front and moves the others up by one, so the answer for 95 changes from 9 to
  // 10.
  idx.add(&low);
  EXPECT_EQ(idx.getIndexBefore(95), 10);
  EXPECT_EQ(idx.remove(50)->k, 50);
  EXPECT_EQ(idx.remove(50), nullptr);
  EXPECT_EQ(idx.getNoEntries(), 9);
  // The keys are now 5, 10, 20, 30, 40, 60 and so on: 60 has moved down into the place of 50.
  EXPECT_EQ(idx.getIndex(60), 6);
}

TEST(QvListBin, CopyWarnsAndStartsEmpty) {
  Keyed r{1};
  QvListBin<Keyed> idx;
  idx.add(&r);
  ReportCapture cap;
  // Copying does not take over the entry of idx; the copy is empty and a warning says so.
  QvListBin<Keyed> copy(idx);
  EXPECT_EQ(copy.getNoEntries(), 0);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "QvListBin(Type)::QvListBin(Type)(const QvListBin(Type)&)");
  EXPECT_EQ(cap.last().text, "Not implemented.");
}

TEST(MemoryPool, ChunksAtScatteredAddressesAreFound) {
  // Chunk and block size are equal, so the 40 blocks lie in 40 chunks.
  MemoryPool pool(32);
  std::vector<char*> blocks;
  for (int i = 0; i < 40; ++i)
    blocks.push_back(static_cast<char*>(pool.alloc(32)));
  ASSERT_EQ(pool.getNoChunks(), 40);
  // The order follows the keys, whatever addresses the system handed out and in whatever sequence.
  for (int k = 2; k <= 40; ++k)
    EXPECT_LT(pool.getChunk(k - 1)->key(), pool.getChunk(k)->key());
  // Free in a scattered order; every free finds its own chunk.
  for (int i = 0; i < 40; i += 2)
    pool.free(blocks[i] + 31);
  EXPECT_EQ(pool.getNoChunks(), 20);
  for (int i = 39; i > 0; i -= 2)
    pool.free(blocks[i]);
  EXPECT_EQ(pool.getNoChunks(), 0);
}

} // namespace
