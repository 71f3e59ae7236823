// IndexSetUnion: an index set made of member sets iterated one after the other (an index in two
// members is delivered twice); IndexSetCollection: a plain numbered table of index sets.
#pragma once
#include "la/indexset/IndexSet.h"
#include <vector>

class IndexSet_prm;
class IndexSetCollection;

// The members are held through handles in table and numbered from 1. nsets is stored beside the
// table rather than derived from its length, so code that changes one must consider the other.
// currentMember is a plain field of the union, so one object holds one traversal position at a
// time.
class IndexSetUnion : public IndexSet {
public:
  static constexpr const char* type_info = "IndexSetUnion";

  IndexSetUnion() = default;
  explicit IndexSetUnion(int n) { redim(n); }
  // The in-class defaults apply before the assignment runs, so operator= meets an empty union with
  // zero counters.
  IndexSetUnion(const IndexSetUnion& u) : IndexSet() { *this = u; }
  explicit IndexSetUnion(const IndexSet_prm& p);
  IndexSetUnion& operator=(const IndexSetUnion& u);

  int getLineNumber(const Ptv0dint& p) const override;
  void computeNoIndices() override;
  void specialStartIterator() override;
  void specialReverseStartIterator() override;
  void specialIterate() override;
  void specialReverseIterate() override;
  int getIndexSetType() const override;
  void getIndexIterator(Handle_IndexSet& h) const override;
  void print(Os os) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return type_info; }
  IndexSetUnion* cast2IndexSetUnion() const override { return const_cast<IndexSetUnion*>(this); }

  void redim(int n);
  void add(const IndexSet& s, bool copy);
  void grow(int n);
  void remove(int n);
  // Members count from 1: getIndexSet(1) is table[0], so i must lie in 1..getTableLength(). The
  // reference is to the slot itself and goes stale when the vector reallocates.
  Handle_IndexSet& getIndexSet(int i) { return table[i - 1]; }
  const Handle_IndexSet& getIndexSet(int i) const { return table[i - 1]; }
  int getNoSets() const { return nsets; }
  void stopIterator() override;
  int getTableLength() const { return static_cast<int>(table.size()); }

private:
  void takeOverRun(const IndexSet& m);
  void rebuildBounds();
  // Starts member i on the union's vector (forward or backward); false when it has none.
  bool startMember(int i, bool reverse);

  std::vector<Handle_IndexSet> table;
  int nsets = 0;
  int currentMember = 0;
};

// Unlike the union it keeps no iteration state and no separate count: size() is the number of
// slots, and these too are numbered from 1.
class IndexSetCollection : public HandleId {
public:
  IndexSetCollection() = default;
  explicit IndexSetCollection(int n) { redim(n); }
  IndexSetCollection(const IndexSetCollection& c) : HandleId() { *this = c; }
  IndexSetCollection& operator=(const IndexSetCollection& c);
  ~IndexSetCollection() override = default;

  void redim(int n);
  void insert(const IndexSet& s, int i, bool copy);
  Handle_IndexSet& getIndexSet(int i) { return table[i - 1]; }
  const Handle_IndexSet& getIndexSet(int i) const { return table[i - 1]; }
  int size() const { return static_cast<int>(table.size()); }
  void print(Os os) const;
  void scan(Is is);
  virtual const char* getInfo() const { return "IndexSetCollection"; }
  virtual IndexSetCollection* cast2IndexSetCollection() const {
    return const_cast<IndexSetCollection*>(this);
  }

private:
  std::vector<Handle_IndexSet> table;
};

using Handle_IndexSetUnion = Handle<IndexSetUnion>;
using Handle_IndexSetCollection = Handle<IndexSetCollection>;
