// QvList: the members' bodies. Included by QvList.cpp (and Ptv.cpp, StringList.cpp), which
// compile them for the library's element types, and by code that needs a list of another type.
#pragma once

#include "bt/QvList.h"

#include "bt/Errors.h"
#include "bt/Format.h"

#include <type_traits>

// In an empty list the new node becomes the tail as well. Neither insert nor append moves the
// current position.
template <class T, class Node> QvList<T, Node>& QvList<T, Node>::insert(const T& x) {
  Node* n = new Node(x);
  n->next = head_;
  if (head_)
    head_->prev = n;
  else
    tail_ = n;
  head_ = n;
  return *this;
}

template <class T, class Node> QvList<T, Node>& QvList<T, Node>::append(const T& x) {
  Node* n = new Node(x);
  n->prev = tail_;
  if (tail_)
    tail_->next = n;
  else
    head_ = n;
  tail_ = n;
  return *this;
}

// The length is not stored, so each call walks the whole chain; a loop that asks for it on every
// pass takes quadratic time.
template <class T, class Node> int QvList<T, Node>::size() const {
  int n = 0;
  for (const Node* p = head_; p; p = p->next)
    ++n;
  return n;
}

template <class T, class Node> bool QvList<T, Node>::member(const T& x) const {
  for (const Node* p = head_; p; p = p->next)
    if (qvListEqual(p->ref(), x))
      return true;
  return false;
}

template <class T, class Node> Node* QvList<T, Node>::findAdr(const T& x) const {
  for (Node* p = head_; p; p = p->next)
    if (p->holds(x))
      return p;
  return nullptr;
}

// Leaves curr_ alone, so a node relinked by sort or moveInFront stays current. A caller that goes
// on to delete n must move curr_ first.
template <class T, class Node> void QvList<T, Node>::unlink(Node* n) {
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

// Overwrites n's links without reading them, so a node still in the chain has to pass through
// unlink first. The tail cannot change, as target always follows n.
template <class T, class Node> void QvList<T, Node>::linkBefore(Node* n, Node* target) {
  n->next = target;
  n->prev = target->prev;
  if (target->prev)
    target->prev->next = n;
  else
    head_ = n;
  target->prev = n;
}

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
  // A value list gets copies of the items, while a handle list gets new handles on the same items.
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
    // Filled by assignment because the copy constructor would issue its warning.
    copy = other;
    insertSorted(copy);
    return;
  }
  for (Node* o = other.head_; o; o = o->next) {
    const T& x = o->ref();
    Node* p = head_;
    // Passes the items that are not greater than x, which puts x after its equals. Merging 3, 2
    // into 1, 3 gives 1, 3, 3 and then 1, 2, 3, 3. This list must be ascending already; other may
    // be in any order.
    while (p && !qvListLess(x, p->ref()))
      p = p->next;
    if (p)
      insertInFront(x, p);
    else
      append(x);
  }
}

template <class T, class Node> void QvList<T, Node>::sort() {
  // i is the position of p, and the i - 1 nodes before it are already in order. For 3, 1, 2 the
  // passes give 3, 1, 2, then 1, 3, 2, then 1, 2, 3. The strict comparison keeps equal items in
  // their old order.
  int i = 1;
  for (Node* p = head_; p; ++i) {
    // Taken before the relinking, which changes p->next.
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
  // Must come before linkBefore: if n stands directly before target, target->prev has to be n's
  // old neighbour by then, or n would be linked to itself.
  unlink(n);
  linkBefore(n, target);
}

template <class T, class Node> void QvList<T, Node>::remove(Node* n) {
  if (!n)
    return;
  // The position moves on to the following node, or to null after the tail; unlink clears n->next,
  // so this cannot wait.
  if (curr_ == n)
    curr_ = n->next;
  unlink(n);
  delete n;
}

template <class T, class Node> void QvList<T, Node>::remove(const T& x) {
  for (Node* p = head_; p; p = p->next)
    if (qvListEqual(p->ref(), x)) {
      // Only the first equal item goes. The walk must stop here, since p is freed and x may be the
      // item it held.
      remove(p);
      return;
    }
}

template <class T, class Node> void QvList<T, Node>::remove() {
  Node* p = head_;
  // The list is already empty when the items' destructors run.
  head_ = tail_ = curr_ = nullptr;
  while (p) {
    Node* n = p->next;
    delete p;
    p = n;
  }
}

template <class T, class Node> void QvList<T, Node>::removeAdr(const T& x) {
  // When no node holds x itself, findAdr gives null, which remove ignores.
  remove(findAdr(x));
}

template <class T, class Node> T& QvList<T, Node>::operator()(int i) {
  // Counting and then walking to the item makes access by index linear, so start() and next() suit
  // a full pass better.
  const int n = size();
  if (i > n || i < 1) {
    const String where = aform("QvList(%s,%s)::operator()", typeName<T>(), Node::kindName);
    errorFP(where.c_str(), "Index (i=%d) is out of range in list [1,%d]", i, n);
  }
  curr_ = head_;
  for (int k = 1; k < i && curr_; ++k)
    curr_ = curr_->next;
  // With three items, i = 5 runs curr_ off the end and gives the tail's item, leaving no current
  // node; i = 0 never enters the loop and stays at the head.
  Node* at = curr_ ? curr_ : (i < 1 ? head_ : tail_);
  if (!at) {
    // An empty list has no item to give back after the report.
    if constexpr (std::is_default_constructible_v<T>) {
      // Static so that the reference outlives the call; all such calls for this list type share
      // the one object.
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
