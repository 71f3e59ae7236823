// Sets: the members' bodies. Included by Sets.cpp, which compiles them for the library's sets,
// and by code that needs a set of another type.
#pragma once

#include "bt/Sets.h"

#include "bt/Format.h"
#include "templates/VecSort.h"

// Prints the members of a set: the first word, "empty\n" or the members one per line.
template <class F> void printSetMembers(Os os, const char* word, int n, F&& member) {
  os << word;
  if (n == 0)
    os << "empty\n";
  if (n > 8)
    os << "\n";
  // Calls member once per k, in ascending order; SetDistinct::print depends on this, because its
  // callback ignores k and steps along the list.
  for (int k = 1; k <= n; ++k)
    os << member(k) << "\n";
  os << " ;\n";
  os->flush();
}

// ---- SetDistinct ----

template <class T> bool SetDistinct<T>::add(const T& x) {
  if (member(x))
    return false;
  members.append(x);
  ++nmembers;
  return true;
}

template <class T> bool SetDistinct<T>::remove(const T& x) {
  if (!member(x))
    return false;
  members.remove(x);
  --nmembers;
  return true;
}

template <class T> bool SetDistinct<T>::member(const T& x) const {
  // The walk moves the list's own current position, hence the cast. Calling member, add or remove
  // inside another walk of the same list by start and next loses that walk's place.
  auto& l = const_cast<QvList<T>&>(members);
  for (const T* p = l.start(); p; p = l.next())
    if (*p == x)
      return true;
  return false;
}

template <class T> void SetDistinct<T>::copy(const SetDistinct& other) {
  // Without this test a self-copy would empty the list before reading it.
  if (&other == this)
    return;
  members.remove();
  nmembers = other.nmembers;
  for (auto* p = other.members.getHead(); p; p = p->next)
    members.append(p->item);
  // As a walk by index would, the copy leaves other's current position on its last member.
  if (nmembers > 0)
    const_cast<QvList<T>&>(other.members).end();
}

template <class T> void SetDistinct<T>::heapsort() {
  if (nmembers == 0)
    return;
  VecSort<T> v(nmembers);
  members.convert2vector(v);
  v.heapsort();
  // The list is emptied only once v holds the values. add then rebuilds it in sorted order and
  // counts nmembers up from 0; as add searches the list first, the rebuild takes time quadratic in
  // the number of members.
  remove();
  for (int k = 1; k <= v.size(); ++k)
    add(v(k));
}

template <class T> void SetDistinct<T>::convert2vector(VecSimplest<T>& v) const {
  members.convert2vector(v);
}

template <class T> void SetDistinct<T>::print(Os os) const {
  const auto* p = members.getHead();
  printSetMembers(os, "SetDistinct: ", nmembers, [&p](int) -> const T& {
    const T& x = p->item;
    p = p->next;
    return x;
  });
}

template <class T> void SetDistinct<T>::scan(Is is, char start, char separator, char end) {
  scanDelimitedLine(is, start, separator, end, [this](const String& piece) {
    T x{};
    if (!readSetPiece(piece, x))
      return;
    if (!add(x))
      warningFP("SetDistinct::scan",
                "Can not read entries with duplicate values,last read ignored");
  });
}

// ---- SetSimplest ----

template <class T>
SetSimplest<T>::SetSimplest(int n)
    : items(new T* [n > 0 ? n : 1] {}), marks(n > 0 ? n : 1), maxsize(n) {
  marks.fill(0);
}

template <class T> SetSimplest<T>::~SetSimplest() {
  // Slots that never got an object are null from the {} in the constructor, and deleting null does
  // nothing. For n <= 0 the loop does not run, though one slot was allocated.
  for (int k = 0; k < maxsize; ++k)
    delete items[k];
  delete[] items;
}

template <class T> bool SetSimplest<T>::newMember() {
  if (nmembers >= maxsize) {
    fatalerrorFP(aform("SetSimplest(%s)::newMember", TypeName<T>::get()).c_str(),
                 "The maximum number of members in this set (%d) is reached!            \n"
                 "Declare the set with a larger max-size.",
                 maxsize);
    return false;
  }
  ++nmembers;
  return true;
}

template <class T> void SetSimplest<T>::add(T& x) {
  if (!newMember())
    return;
  T*& slot = items[nmembers - 1];
  // Adding back the object that removeLast just left in this slot must not delete it, hence the
  // address test.
  if (slot && slot != &x)
    delete slot; // an object left there by removeLast
  slot = &x;
}

template <class T> void SetSimplest<T>::print(Os os) const {
  printSetMembers(os, "Set: ", nmembers, [this](int k) -> const T& { return *items[k - 1]; });
}

template <class T> void SetSimplest<T>::scan(Is is, char start, char separator, char end) {
  scanDelimitedLine(is, start, separator, end, [this](const String& piece) {
    // A place is taken for each piece, even an empty one, unlike SetDistinct::scan, which skips
    // those. An object left in the slot by removeLast is read into again instead of being
    // replaced.
    if (!newMember())
      return;
    T*& slot = items[nmembers - 1];
    if (!slot)
      slot = new T();
    Is pis = pieceStream(piece);
    pis >> *slot;
  });
}
