// QvList: the library's doubly linked list with a current position, 1-based indexed access,
// stable sort and sorted merge. Value lists copy their items (ItemType_int, ItemType_String,
// ...); handle lists hold a counting handle on items the caller created (ItemType_DynNode, ...).
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/MemPool.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/TypeName.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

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
    static MemoryPool* p = new MemoryPool(10000);
    return *p;
  }
  static void* operator new(std::size_t n) {
    if constexpr (QvListPooled<T>::value)
      return pool().alloc(static_cast<int>(n));
    else
      return ::operator new(n);
  }
  static void operator delete(void* p) {
    if constexpr (QvListPooled<T>::value)
      pool().free(p);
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

  QvList& insert(const T& x) {
    Node* n = new Node(x);
    n->next = head_;
    if (head_)
      head_->prev = n;
    else
      tail_ = n;
    head_ = n;
    return *this;
  }
  QvList& append(const T& x) {
    Node* n = new Node(x);
    n->prev = tail_;
    if (tail_)
      tail_->next = n;
    else
      head_ = n;
    tail_ = n;
    return *this;
  }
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

  int size() const {
    int n = 0;
    for (const Node* p = head_; p; p = p->next)
      ++n;
    return n;
  }
  int getNoEntries() const { return size(); }

  // The i-th item (1-based); makes its node current. An index outside [1,n] is reported; the
  // result then is the head's item (i < 1) or, past the end, the last item.
  T& operator()(int i);
  const T& operator()(int i) const { return const_cast<QvList*>(this)->operator()(i); }

  bool member(const T& x) const {
    for (const Node* p = head_; p; p = p->next)
      if (qvListEqual(p->ref(), x))
        return true;
    return false;
  }
  bool memberAdr(const T& x) const { return findAdr(x) != nullptr; }

  void print(Os os) const;
  // Copies the items in list order into the 1-based vector v (a VecSimplest<T> or kin), which
  // is given n entries when its length differs; false, and v unchanged, for an empty list.
  template <class Vec> bool convert2vector(Vec& v) const;

  // Nodes, for insertInFront, moveInFront and remove(node).
  Node* getHead() const { return head_; }
  Node* getTail() const { return tail_; }
  Node* getCurrNode() const { return curr_; }

private:
  Node* findAdr(const T& x) const {
    for (Node* p = head_; p; p = p->next)
      if (p->holds(x))
        return p;
    return nullptr;
  }
  void unlink(Node* n) {
    if (n->prev)
      n->prev->next = n->next;
    else
      head_ = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      tail_ = n->prev;
    n->next = n->prev = nullptr;
  }
  void linkBefore(Node* n, Node* target) {
    n->next = target;
    n->prev = target->prev;
    if (target->prev)
      target->prev->next = n;
    else
      head_ = n;
    target->prev = n;
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  mutable Node* curr_ = nullptr;
};

template <class X> using QvHandleList = QvList<X, QvListHandle<X>>;

// ---- members ----

template <class T, class Node> QvList<T, Node>::QvList(const QvList& other) {
  *this = other;
  warningFP("QvList: copy constructor",
            "We recommend not to copy lists via the copy constructor;\n"
            "often this warning is triggered by undesired program\n"
            "constructions (you can re-run the program with --verbose 1\n"
            "and get a core dump from this warning - use the core file to\n"
            "locate the statements that triggered the copy constructor.");
  if (verbose > 0)
    trigCoreDump();
}

template <class T, class Node> QvList<T, Node>& QvList<T, Node>::operator=(const QvList& other) {
  if (this == &other)
    return *this;
  if (head_ && head_ == other.head_)
    errorFP("QvList::operator=", "different list objects, but same head???");
  remove();
  for (Node* p = other.head_; p; p = p->next)
    append(p->ref());
  other.curr_ = nullptr; // the source was walked to its end
  return *this;
}

template <class T, class Node> void QvList<T, Node>::insertInFront(const T& x, Node* n) {
  Node* m = new Node(x);
  linkBefore(m, n);
}

template <class T, class Node> void QvList<T, Node>::insertSorted(const QvList& other) {
  if (&other == this) { // merging a list into itself: merge a copy (the walk would not end)
    QvList copy;
    copy = other;
    insertSorted(copy);
    return;
  }
  for (Node* o = other.head_; o; o = o->next) {
    const T& x = o->ref();
    Node* p = head_;
    while (p && !qvListLess(x, p->ref()))
      p = p->next;
    if (p)
      insertInFront(x, p);
    else
      append(x);
  }
}

template <class T, class Node> void QvList<T, Node>::sort() {
  int i = 1;
  for (Node* p = head_; p; ++i) {
    Node* following = p->next;
    Node* q = head_;
    for (int j = 1; j < i && q; ++j, q = q->next) {
      if (qvListLess(p->ref(), q->ref())) {
        unlink(p);
        linkBefore(p, q);
        break;
      }
    }
    p = following;
  }
}

template <class T, class Node> void QvList<T, Node>::moveInFront(Node* n, Node* target) {
  if (!n || !target || n == target)
    return;
  unlink(n);
  linkBefore(n, target);
}

template <class T, class Node> void QvList<T, Node>::remove(Node* n) {
  if (!n)
    return;
  if (curr_ == n)
    curr_ = n->next;
  unlink(n);
  delete n;
}

template <class T, class Node> void QvList<T, Node>::remove(const T& x) {
  for (Node* p = head_; p; p = p->next)
    if (qvListEqual(p->ref(), x)) {
      remove(p);
      return;
    }
}

template <class T, class Node> void QvList<T, Node>::remove() {
  Node* p = head_;
  head_ = tail_ = curr_ = nullptr;
  while (p) {
    Node* n = p->next;
    delete p;
    p = n;
  }
}

template <class T, class Node> void QvList<T, Node>::removeAdr(const T& x) {
  remove(findAdr(x));
}

template <class T, class Node> T& QvList<T, Node>::operator()(int i) {
  const int n = size();
  if (i > n || i < 1) {
    const String where = aform("QvList(%s,%s)::operator()", typeName<T>(), Node::kindName);
    errorFP(where.c_str(), "Index (i=%d) is out of range in list [1,%d]", i, n);
  }
  curr_ = head_;
  for (int k = 1; k < i && curr_; ++k)
    curr_ = curr_->next;
  Node* at = curr_ ? curr_ : (i < 1 ? head_ : tail_);
  if (!at) {
    // An empty list has no item to give back after the report.
    if constexpr (std::is_default_constructible_v<T>) {
      static T none{};
      return none;
    } else {
      fatalerrorFP("QvList::operator()", "no item in an empty list");
    }
  }
  return at->ref();
}

template <class T, class Node> void QvList<T, Node>::print(Os os) const {
  os << "QvList: ";
  if (!head_)
    os << "empty (no list items!)\n";
  for (const Node* p = head_; p; p = p->next)
    os << p->ref() << " ";
  os->flush();
}

template <class T, class Node>
template <class Vec>
bool QvList<T, Node>::convert2vector(Vec& v) const {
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

// The value lists of the library's element types (the point-vector lists are in Ptv.h).
using QvListInst_int = QvListInst<int>;
using QvListInst_double = QvListInst<double>;
using QvListInst_String = QvListInst<String>;
using ItemType_int = QvList<int>;
using ItemType_double = QvList<double>;
using ItemType_String = QvList<String>;
