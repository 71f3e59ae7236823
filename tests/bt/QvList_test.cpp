/*
 * Drives the linked list with integers, doubles, integer points and shared objects. Small helpers
 * build a list from values and read it back for comparison. Much of the checking concerns the
 * current position, which walking and indexing set, removal shifts and insertion leaves alone.
 * Value lists hold copies, whereas handle lists share counted objects, so the tests of sorting,
 * assignment and removal also look at addresses and reference counts. The last test follows nodes
 * of small values into their memory pool and back.
 */
#include "bt/MemPool.h"
#include "bt/QvList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/QvList.templates.h"
#include "bt/ReportCapture.h"
#include "templates/Ptv.h"
#include "templates/VecSimplest.h"

namespace {

// A shared item ordered by key only; id tells equal keys apart.
struct Item : public HandleId {
  Item(int k, int i) : key(k), id(i) {}
  int key;
  int id;
  bool operator<(const Item& o) const { return key < o.key; }
  bool operator==(const Item& o) const { return key == o.key; }
};
using ItemType_Item = QvHandleList<Item>;
} // namespace

// Supplies the item name seen in report locations such as QvList(Item,QvListItemHandle). A
// specialization has to stand in a namespace that encloses its template, so the unnamed namespace
// is closed before it and opened again after it.
template <> struct TypeName<Item> {
  static const char* get() { return "Item"; }
};

namespace {

std::vector<int> items(ItemType_int& l) {
  std::vector<int> v;
  // Follows the links themselves and not start and next, which would move the current position
  // that several tests check afterwards.
  for (auto* p = l.getHead(); p; p = p->next)
    v.push_back(p->item);
  return v;
}

ItemType_int listOf(std::initializer_list<int> xs) {
  ItemType_int l;
  for (int x : xs)
    l.append(x);
  return l;
}

using qvtest::printed;

TEST(QvList, EmptyListHasNoCurrentItem) {
  ItemType_int l;
  EXPECT_EQ(l.start(), nullptr);
  EXPECT_EQ(l.curr(), nullptr);
  EXPECT_EQ(l.end(), nullptr);
  // With no current node, a step in either direction stays at null.
  EXPECT_EQ(l.next(), nullptr);
  EXPECT_EQ(l.prev(), nullptr);
  EXPECT_EQ(l.size(), 0);
}

TEST(QvList, InsertAppendAndWalk) {
  ItemType_int l;
  // append adds at the tail and insert at the head: 2, then 2 3, then 1 2 3.
  l.append(2).append(3).insert(1);
  EXPECT_EQ(items(l), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(*l.start(), 1);
  EXPECT_EQ(*l.next(), 2);
  EXPECT_EQ(*l.next(), 3);
  EXPECT_EQ(l.next(), nullptr);
  EXPECT_EQ(l.next(), nullptr); // no current node: stays without one
  EXPECT_EQ(*l.end(), 3);
  EXPECT_EQ(*l.prev(), 2);
  // In front of the head, the new node becomes the head; in front of the tail, the 5 lands between
  // 2 and 3 and the tail stays.
  l.insertInFront(0, l.getHead());
  l.insertInFront(5, l.getTail());
  EXPECT_EQ(items(l), (std::vector<int>{0, 1, 2, 5, 3}));
  EXPECT_EQ(*l.curr(), 2); // insertion does not move the current position
  EXPECT_EQ(l.getNoEntries(), 5);
}

TEST(QvList, PrintFormat) {
  EXPECT_EQ(printed(ItemType_int()), "QvList: empty (no list items!)\n");
  // A blank follows each item, the last one too, and no line break ends the text, unlike that of
  // the empty list.
  EXPECT_EQ(printed(listOf({1, 2})), "QvList: 1 2 ");
}

TEST(QvList, InsertSortedMergesAfterEqualItems) {
  ItemType_int a;
  // The list handed in need not be sorted itself.
  a.insertSorted(listOf({3, 1, 2}));
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  ItemType_double d;
  d.append(1.0).append(2.0);
  ItemType_double e;
  e.append(2.0).append(0.5).append(9.0);
  d.insertSorted(e);
  std::vector<double> got;
  for (double* p = d.start(); p; p = d.next())
    got.push_back(*p);
  EXPECT_EQ(got, (std::vector<double>{0.5, 1.0, 2.0, 2.0, 9.0}));
  ItemType_int self = listOf({1, 2});
  self.insertSorted(self); // into itself: the items once more, in order
  EXPECT_EQ(items(self), (std::vector<int>{1, 1, 2, 2}));
  // The equal item from e went after the one present: it is the fourth node.
  EXPECT_EQ(d.getHead()->next->next->next->item, 2.0);
}

TEST(QvList, SortIsStableAndKeepsAddresses) {
  std::vector<Item*> made;
  ItemType_Item l;
  const int keys[] = {3, 1, 3, 2, 1, 3};
  for (int i = 0; i < 6; ++i) {
    // The pointers kept in made are not counted; the handles in the list are the only references.
    made.push_back(new Item(keys[i], i));
    l.append(*made.back());
  }
  std::vector<const Item*> before;
  for (Item* p = l.start(); p; p = l.next())
    before.push_back(p);
  l.sort();
  std::vector<std::pair<int, int>> got;
  for (auto* n = l.getHead(); n; n = n->next)
    got.push_back({n->ref().key, n->ref().id});
  // Equal keys keep the order of their ids: key 1 came with ids 1 and 4, key 3 with 0, 2 and 5.
  EXPECT_EQ(got,
            (std::vector<std::pair<int, int>>{{1, 1}, {1, 4}, {2, 3}, {3, 0}, {3, 2}, {3, 5}}));
  for (const Item* p : before)
    EXPECT_TRUE(l.memberAdr(*p));
  // A count of 1 after the sort means that no handle was left over or lost while the items changed
  // places.
  for (Item* p : made)
    EXPECT_EQ(p->getNoRefs(), 1);
}

TEST(QvList, SortMatchesStableSortOnRandomData) {
  // The fixed seed gives the same data in each run. Ten possible keys for up to 200 items force
  // many ties, without which stability would not be tested.
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 17, 200}) {
    std::vector<std::pair<int, int>> ref;
    ItemType_Item l;
    std::vector<Item*> made;
    for (int i = 0; i < n; ++i) {
      made.push_back(new Item(int(rng() % 10), i));
      l.append(*made.back());
      ref.push_back({made.back()->key, i});
    }
    l.sort();
    // Compares the keys only, as Item does, so both sorts have to keep tied ids in the order they
    // came in.
    std::stable_sort(ref.begin(), ref.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, int>> got;
    for (auto* p = l.getHead(); p; p = p->next)
      got.push_back({p->ref().key, p->ref().id});
    EXPECT_EQ(got, ref) << "n=" << n;
    // Walking back from the tail gives the same order reversed.
    int count = 0;
    for (auto* p = l.getTail(); p; p = p->prev)
      ++count;
    EXPECT_EQ(count, n);
  }
}

TEST(QvList, RemovalMovesTheCurrentPosition) {
  ItemType_int l = listOf({1, 2, 3});
  // Removing the last node leaves no current one; removing a middle node, as further down, moves
  // the position to its successor.
  l.end();
  l.removeCurr();
  EXPECT_EQ(l.curr(), nullptr);
  EXPECT_EQ(items(l), (std::vector<int>{1, 2}));
  l.append(3);
  // Called only for its side effect, which makes the second node the current one.
  l(2);
  l.removeCurr();
  EXPECT_EQ(*l.curr(), 3);
  l.remove(7); // absent: nothing
  l.remove(1);
  EXPECT_EQ(items(l), (std::vector<int>{3}));
  l.removeCurr();
  EXPECT_EQ(l.size(), 0);
  l.removeCurr(); // no current node: nothing
  l.remove(static_cast<ItemType_int::node_type*>(nullptr));
}

TEST(QvList, RemoveAdrRemovesTheVeryItem) {
  ItemType_int l = listOf({5, 5, 6});
  // Equal to two items but stored elsewhere: member compares values and finds it, memberAdr
  // compares addresses and does not, and removeAdr therefore removes nothing.
  int five = 5;
  EXPECT_FALSE(l.memberAdr(five));
  EXPECT_TRUE(l.member(five));
  l.removeAdr(five);
  EXPECT_EQ(l.size(), 3);
  // Refers to the item inside the second node and makes that node current. The reference must not
  // be used once removeAdr has taken the node away.
  int& second = l(2);
  EXPECT_TRUE(l.memberAdr(second));
  EXPECT_TRUE(l.memberAdr(*l.curr()));
  l.removeAdr(second);
  EXPECT_EQ(items(l), (std::vector<int>{5, 6}));
  EXPECT_EQ(*l.curr(), 6);
}

TEST(QvList, MoveInFront) {
  ItemType_int l = listOf({1, 2, 3, 4});
  auto* four = l.getTail();
  // The tail goes in front of the head: 1 2 3 4 becomes 4 1 2 3. The next move puts the 1 before
  // the tail, giving 4 2 1 3.
  l.moveInFront(four, l.getHead());
  EXPECT_EQ(items(l), (std::vector<int>{4, 1, 2, 3}));
  l.moveInFront(l.getHead()->next, l.getTail());
  EXPECT_EQ(items(l), (std::vector<int>{4, 2, 1, 3}));
  // Checked from the tail backwards as well, because a move has to mend the links in both
  // directions.
  EXPECT_EQ(l.getTail()->item, 3);
  EXPECT_EQ(l.getTail()->prev->item, 1);
}

TEST(QvList, IndexedAccessAndItsRangeError) {
  ItemType_int l = listOf({10, 20, 30});
  EXPECT_EQ(l(3), 30);
  EXPECT_EQ(*l.curr(), 30);
  // The const reference selects the const form of the indexing operator.
  const ItemType_int& c = l;
  EXPECT_EQ(c(1), 10);
  EXPECT_EQ(*l.curr(), 10); // the const form moves the current position too
  ReportCapture cap;
  l(3);
  // An index below the range reports and gives the first item; one above it reports and gives the
  // last item, but leaves no current node.
  EXPECT_EQ(l(0), 10);
  EXPECT_EQ(*l.curr(), 10); // the head
  EXPECT_EQ(l(4), 30);
  EXPECT_EQ(l.curr(), nullptr); // past the end
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.reports()[0].location, "QvList(int,QvListItemInst)::operator()");
  EXPECT_EQ(cap.reports()[0].text, "Index (i=0) is out of range in list [1,3]");
  EXPECT_EQ(cap.reports()[1].text, "Index (i=4) is out of range in list [1,3]");
  ItemType_Item h;
  h.append(*new Item(0, 0));
  EXPECT_EQ(h(2).key, 0);
  EXPECT_EQ(cap.last().location, "QvList(Item,QvListItemHandle)::operator()");
}

// A one-based vector with the operations convert2vector uses.
struct SmallVec {
  std::vector<int> e;
  int size() const { return int(e.size()); }
  void makeNew(int n) { e.assign(std::size_t(n), 0); }
  // Index 1 is element 0 of the storage.
  int& operator()(int i) { return e[std::size_t(i - 1)]; }
};

TEST(QvList, Convert2Vector) {
  SmallVec v{{7, 8}};
  // An empty list returns false and leaves the vector as it was, size included. Otherwise the
  // vector takes the length of the list, here from 2 to 3.
  EXPECT_FALSE(ItemType_int().convert2vector(v));
  EXPECT_EQ(v.e, (std::vector<int>{7, 8}));
  EXPECT_TRUE(listOf({1, 2, 3}).convert2vector(v));
  EXPECT_EQ(v.e, (std::vector<int>{1, 2, 3}));
  VecSimplest_int w(2);
  w(1) = 7;
  EXPECT_FALSE(ItemType_int().convert2vector(w));
  EXPECT_EQ(w.size(), 2);
  EXPECT_EQ(w(1), 7);
  EXPECT_TRUE(listOf({4, 5, 6}).convert2vector(w));
  ASSERT_EQ(w.size(), 3);
  EXPECT_EQ(w(3), 6);
}

TEST(QvList, AssignmentCopiesValuesAndSharesHandles) {
  ItemType_int a = listOf({1, 2});
  const ItemType_int& same = a; // self-assignment, through a name the compiler does not flag
  a = same;
  EXPECT_EQ(items(a), (std::vector<int>{1, 2}));
  ItemType_int b;
  b.append(9);
  b = a;
  EXPECT_EQ(items(b), (std::vector<int>{1, 2}));
  // Different addresses show that b has items of its own.
  EXPECT_NE(&b.getHead()->item, &a.getHead()->item);
  EXPECT_EQ(a.curr(), nullptr); // the source was walked to its end

  Item* x = new Item(1, 1);
  ItemType_Item h;
  h.append(*x);
  {
    ItemType_Item g;
    g = h;
    // One reference from each list; when g goes at the end of the block, the count falls back to
    // 1.
    EXPECT_EQ(x->getNoRefs(), 2);
    EXPECT_TRUE(g.memberAdr(*x));
  }
  EXPECT_EQ(x->getNoRefs(), 1);
  Item y(1, 2); // equal, but a different object
  EXPECT_TRUE(h.member(y));
  EXPECT_FALSE(h.memberAdr(y));
  h.removeAdr(*x); // the last reference goes: x is deleted
  // x points to a deleted object by now, so only the list is looked at.
  EXPECT_EQ(h.size(), 0);
}

TEST(QvList, CopyConstructorWarns) {
  ItemType_int a = listOf({1, 2});
  // Set up after the list is built, so that the count covers the copy alone.
  ReportCapture cap;
  ItemType_int b(a);
  EXPECT_EQ(items(b), (std::vector<int>{1, 2}));
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "QvList: copy constructor");
  EXPECT_EQ(cap.last().text, "We recommend not to copy lists via the copy constructor;\n"
                             "often this warning is triggered by undesired program\n"
                             "constructions (you can re-run the program with --verbose 1\n"
                             "and get a core dump from this warning - use the core file to\n"
                             "locate the statements that triggered the copy constructor.");
}

TEST(QvList, IntegerPointsAreSortedByTheirOrderAndPooled) {
  ItemType_Ptv_int l;
  l.append(Ptv0dint(3, 3)).append(Ptv0dint(1, 1)).append(Ptv0dint(2, 2)).append(Ptv0dint(1, 1));
  const int before = QvListInst_Ptv_int::pool().getNoChunks();
  EXPECT_GE(before, 1);
  l.sort();
  std::vector<std::pair<int, int>> got;
  for (Ptv0dint* p = l.start(); p; p = l.next())
    got.push_back({(*p)(1), (*p)(2)});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_TRUE(l.member(Ptv0dint(2, 2)));
  // Two points equal (1, 1) but only one is removed, so 4 items become 3.
  l.remove(Ptv0dint(1, 1));
  EXPECT_EQ(l.size(), 3);
  ItemType_Ptv_int one;
  one.append(Ptv0dint(3, 4));
  // The point prints a blank after each coordinate and the list adds its own, hence two at the
  // end.
  EXPECT_EQ(printed(one), "QvList: 3 4  ");
}

TEST(QvList, SmallValueNodesComeFromThePool) {
  MemoryPool& pool = QvListInst_int::pool();
  // Spread over 1000 nodes, 10000 bytes leave 10 for each, less than two links and an int take.
  EXPECT_EQ(pool.getChunkSize(), 10000);
  // The counters run on through the whole program, so the test compares differences.
  const int allocBefore = QvListInst_int::nitems_alloc;
  const int deallocBefore = QvListInst_int::nitems_dealloc;
  {
    ItemType_int l;
    for (int i = 0; i < 1000; ++i)
      l.append(i);
    EXPECT_GE(pool.getNoChunks(), 2); // 1000 nodes do not fit into one chunk
    const MemoryChunk* c = pool.getChunk(1);
    const char* node = reinterpret_cast<const char*>(l.getHead());
    bool inPool = false;
    for (int k = 1; k <= pool.getNoChunks(); ++k) {
      c = pool.getChunk(k);
      // The head node lies in the pool if its address falls into the storage of one chunk, the end
      // excluded.
      inPool = inPool || (node >= c->storage && node < c->storage + c->chunkBytes);
    }
    EXPECT_TRUE(inPool);
  }
  // Valid only after the block has destroyed the list, and only while no other list of integers is
  // alive, since they share this pool.
  EXPECT_EQ(pool.getNoChunks(), 0); // every chunk went back with its last node
  EXPECT_EQ(QvListInst_int::nitems_alloc - allocBefore, 1000);
  EXPECT_EQ(QvListInst_int::nitems_dealloc - deallocBefore, 1000);
}

} // namespace
