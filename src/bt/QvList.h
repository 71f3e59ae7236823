// QvList: the library's doubly linked list with a current position, 1-based indexed access,
// stable sort and sorted merge. Value lists copy their items (ItemType_int, ItemType_String,
// ...); handle lists hold a counting handle on items the caller created (ItemType_DynNode, ...).
#pragma once
#include "bt/Handle.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/TypeName.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class MemoryPool;
namespace qv_detail {
// A new memory pool of chunkSize-byte chunks (bt/MemPool.h), and blocks of it.
MemoryPool* newMemoryPool(int chunkSize);
void* poolAlloc(MemoryPool& pool, int n);
void poolFree(MemoryPool& pool, void* p);
} // namespace qv_detail

// Element types whose value nodes come from a per-type memory pool (10000-byte chunks); other
// pooled types specialize it next to their definition (Ptv.h).
template <class T> struct QvListPooled : std::false_type {};
template <> struct QvListPooled<int> : std::true_type {};
template <> struct QvListPooled<double> : std::true_type {};

// Order and equality the comparing list operations use; overloaded for types whose list
// order is not their operator< (next to their definition, as Ptv.h does).
template <class T> inline bool qvListLess(const T& a, const T& b) {
  return a < b;
}
template <class T> inline bool qvListEqual(const T& a, const T& b) {
  return a == b;
}

// Counters of nodes created and freed, one pair per node class.
template <class Node> struct QvListNodeCount {
  static inline int nitems_alloc = 0;
  static inline int nitems_dealloc = 0;
};

// Value node: holds a copy of the item. The item comes first, so its address identifies the node.
template <class T> struct QvListInst : QvListNodeCount<QvListInst<T>> {
  using Item = T;
  static constexpr const char* kindName = "QvListItemInst";

  T item;
  QvListInst* next = nullptr;
  QvListInst* prev = nullptr;

  explicit QvListInst(const T& x) {
    item = x;
    ++QvListNodeCount<QvListInst>::nitems_alloc;
  }
  ~QvListInst() { ++QvListNodeCount<QvListInst>::nitems_dealloc; }
  QvListInst(const QvListInst&) = delete;
  QvListInst& operator=(const QvListInst&) = delete;

  T& ref() { return item; }
  const T& ref() const { return item; }
  bool holds(const T& x) const { return &item == &x; }

  // The pool of the pooled element types. It is made on first use and never destroyed, so that
  // lists in static storage can free their nodes at program exit in any order.
  static MemoryPool& pool() {
    static MemoryPool* p = qv_detail::newMemoryPool(10000);
    return *p;
  }
  static void* operator new(std::size_t n) {
    if constexpr (QvListPooled<T>::value)
      return qv_detail::poolAlloc(pool(), static_cast<int>(n));
    else
      return ::operator new(n);
  }
  static void operator delete(void* p) {
    if constexpr (QvListPooled<T>::value)
      qv_detail::poolFree(pool(), p);
    else
      ::operator delete(p);
  }
};

// Handle node: holds one reference on an item derived from HandleId.
template <class X> struct QvListHandle : QvListNodeCount<QvListHandle<X>> {
  using Item = X;
  static constexpr const char* kindName = "QvListItemHandle";

  Handle<X> handle;
  QvListHandle* next = nullptr;
  QvListHandle* prev = nullptr;

  explicit QvListHandle(const X& x) : handle(x) { ++QvListNodeCount<QvListHandle>::nitems_alloc; }
  ~QvListHandle() { ++QvListNodeCount<QvListHandle>::nitems_dealloc; }
  QvListHandle(const QvListHandle&) = delete;
  QvListHandle& operator=(const QvListHandle&) = delete;

  X& ref() { return handle.getRef(); }
  const X& ref() const { return handle.getRef(); }
  bool holds(const X& x) const { return handle.getPtr() == &x; }
};

template <class T, class Node = QvListInst<T>> class QvList {
public:
  using node_type = Node;

  QvList() = default;
  QvList(const QvList& other);
  // Takes over the nodes of other, which is left empty.
  QvList(QvList&& other) noexcept
      : head_(std::exchange(other.head_, nullptr)), tail_(std::exchange(other.tail_, nullptr)),
        curr_(std::exchange(other.curr_, nullptr)) {}
  QvList& operator=(const QvList& other);
  virtual ~QvList() { remove(); }

  // New node with x at the front (insert) or the back (append).
  QvList& insert(const T& x);
  QvList& append(const T& x);
  // New node with x immediately before n (a node of this list).
  void insertInFront(const T& x, Node* n);
  // Inserts every item of other at its ordered place; equal items go after the present ones.
  void insertSorted(const QvList& other);
  // Stable ascending insertion sort by relinking; nodes and items keep their addresses.
  void sort();
  // Relinks n immediately before target (n is not the head and differs from target).
  void moveInFront(Node* n, Node* target);

  void remove(Node* n);
  void remove(const T& x);
  void remove();
  void removeCurr() {
    if (curr_)
      remove(curr_);
  }
  void removeAdr(const T& x);

  T* start() {
    curr_ = head_;
    return curr();
  }
  T* end() {
    curr_ = tail_;
    return curr();
  }
  T* next() {
    if (curr_)
      curr_ = curr_->next;
    return curr();
  }
  T* prev() {
    if (curr_)
      curr_ = curr_->prev;
    return curr();
  }
  T* curr() const { return curr_ ? &curr_->ref() : nullptr; }

  // Counts the nodes.
  int size() const;
  int getNoEntries() const { return size(); }

  // The i-th item (1-based); makes its node current. An index outside [1,n] is reported; the
  // result then is the head's item (i < 1) or, past the end, the last item.
  T& operator()(int i);
  const T& operator()(int i) const { return const_cast<QvList*>(this)->operator()(i); }

  // True when an item equals x (qvListEqual).
  bool member(const T& x) const;
  bool memberAdr(const T& x) const { return findAdr(x) != nullptr; }

  void print(Os os) const;
  // Copies the items in list order into the 1-based vector v (a VecSimplest<T> or kin), which
  // is given n entries when its length differs; false, and v unchanged, for an empty list.
  // A member template over the vector type, so its body stays in this header.
  template <class Vec> bool convert2vector(Vec& v) const {
    const int n = size();
    if (n == 0)
      return false;
    if (v.size() != n)
      v.makeNew(n);
    int k = 1;
    for (const Node* p = head_; p; p = p->next)
      v(k++) = p->ref();
    return true;
  }

  // Nodes, for insertInFront, moveInFront and remove(node).
  Node* getHead() const { return head_; }
  Node* getTail() const { return tail_; }
  Node* getCurrNode() const { return curr_; }

private:
  // The node holding the object x itself (not an equal one); null when none does.
  Node* findAdr(const T& x) const;
  // Takes n out of the chain (its links are cleared).
  void unlink(Node* n);
  // Links the unlinked node n in immediately before target.
  void linkBefore(Node* n, Node* target);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  mutable Node* curr_ = nullptr;
};

template <class X> using QvHandleList = QvList<X, QvListHandle<X>>;

// The value lists of the library's element types are compiled once, in QvList.cpp (the list of
// integer points in Ptv.cpp); other lists include QvList.templates.h.
extern template class QvList<int>;
extern template class QvList<double>;
extern template class QvList<String>;

// The value lists of the library's element types (the point-vector lists are in Ptv.h).
using QvListInst_int = QvListInst<int>;
using QvListInst_double = QvListInst<double>;
using QvListInst_String = QvListInst<String>;
using ItemType_int = QvList<int>;
using ItemType_double = QvList<double>;
using ItemType_String = QvList<String>;
