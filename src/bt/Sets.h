// Sets: SetDistinct (distinct values in insertion order, kept in a QvList) and SetSimplest
// (fixed-capacity set owning its members, with marks and an iterator); both read one
// delimited line of text.
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvAssert.h"
#include "bt/QvList.h"
#include "bt/String.h"
#include "templates/VecSimple.h"
#include "templates/VecSort.h"

#include <functional>

// Reads the text of one delimited line: skips through `start` (unless it is '\0'), skips
// blanks, reads up to `end` and hands each piece between separators to `take`. A separator
// at the end of the line gives no empty last piece.
void scanDelimitedLine(Is is, char start, char separator, char end,
                       const std::function<void(const String& piece)>& take);

// An input stream over the text of one piece (in memory whatever the text holds).
Is pieceStream(const String& piece);
// Reads a value from the text of one piece; false when the piece is empty or (reported) holds
// no such value.
bool readSetPiece(const String& piece, int& x);
bool readSetPiece(const String& piece, String& x);

template <class T> class SetDistinct : public HandleId {
public:
  SetDistinct() = default;
  SetDistinct(const SetDistinct& other) : HandleId() { copy(other); }
  SetDistinct& operator=(const SetDistinct& other) {
    if (this != &other)
      copy(other);
    return *this;
  }
  ~SetDistinct() override { members.remove(); }

  // Appends x when it is not a member; true when added.
  bool add(const T& x) {
    if (member(x))
      return false;
    members.append(x);
    ++nmembers;
    return true;
  }
  // Removes x when it is a member; true when removed.
  bool remove(const T& x) {
    if (!member(x))
      return false;
    members.remove(x);
    --nmembers;
    return true;
  }
  void remove() {
    members.remove();
    nmembers = 0;
  }
  // Walks the list with its current position (left on the found member or past the end).
  bool member(const T& x) const {
    auto& l = const_cast<QvList<T>&>(members);
    for (const T* p = l.start(); p; p = l.next())
      if (*p == x)
        return true;
    return false;
  }
  void copy(const SetDistinct& other);
  // Sorts the members ascending.
  void heapsort();
  // Non-empty set: v gets nmembers entries in list order. Empty set: v unchanged.
  void convert2vector(VecSimplest<T>& v) const;
  void print(Os os) const;
  // Adds the values read from one delimited line; a duplicate is warned about and dropped.
  void scan(Is is, char start, char separator, char end);

  int getNoMembers() const { return nmembers; }

  QvList<T> members;
  int nmembers = 0;
};

template <class T> Os& operator<<(Os& os, const SetDistinct<T>& s) {
  s.print(os);
  return os;
}
template <class T> Is& operator>>(Is& is, SetDistinct<T>&) {
  fatalerrorFP("SetDistinct::operator>>", "No reading of SetDistinct objects is supported - yet.");
  return is;
}

template <class T> class SetSimplest : public HandleId {
public:
  explicit SetSimplest(int n);
  SetSimplest(const SetSimplest&) = delete;
  SetSimplest& operator=(const SetSimplest&) = delete;
  // Deletes every object the set holds, also those left beyond nmembers by removeLast.
  ~SetSimplest() override;

  // One more member place; creates no object. A set at its capacity is a fatal error and, when
  // the reporter returns, keeps its members (false).
  bool newMember();
  // Takes ownership of x (created with new) as the new last member.
  void add(T& x);
  // One member less; the object stays in its slot for a later scan.
  void removeLast() {
    if (nmembers > 0)
      --nmembers;
  }
  int getNoMembers() const { return nmembers; }
  T& getMember(int k) { return (*this)(k); }
  const T& getMember(int k) const { return (*this)(k); }
  T& operator()(int k) {
    QV_ASSERT(k >= 1 && k <= nmembers, "member %d outside [1,%d]", k, nmembers);
    return *items[k - 1];
  }
  const T& operator()(int k) const {
    QV_ASSERT(k >= 1 && k <= nmembers, "member %d outside [1,%d]", k, nmembers);
    return *items[k - 1];
  }
  bool ok() const { return nmembers > 0; }
  void mark(int k) { marks(k) = 1; }
  void removeMarks() { marks.fill(0); }
  int getMark(int k) const { return marks(k); }
  void initIterator() { iterpos = -1; }
  bool next(T*& p) {
    ++iterpos;
    if (iterpos < nmembers) {
      p = items[iterpos];
      return true;
    }
    return false;
  }
  void print(Os os) const;
  void scan(Is is, char start, char separator, char end);

private:
  T** items;
  VecSimple_int marks;
  int nmembers = 0;
  int maxsize;
  int iterpos = -1;
};

// Prints the members of a set: the first word, "empty\n" or the members one per line.
template <class F> void printSetMembers(Os os, const char* word, int n, F&& member) {
  os << word;
  if (n == 0)
    os << "empty\n";
  if (n > 8)
    os << "\n";
  for (int k = 1; k <= n; ++k)
    os << member(k) << "\n";
  os << " ;\n";
  os->flush();
}

// ---- SetDistinct ----

template <class T> void SetDistinct<T>::copy(const SetDistinct& other) {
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
  if (slot && slot != &x)
    delete slot; // an object left there by removeLast
  slot = &x;
}

template <class T> void SetSimplest<T>::print(Os os) const {
  printSetMembers(os, "Set: ", nmembers, [this](int k) -> const T& { return *items[k - 1]; });
}

template <class T> void SetSimplest<T>::scan(Is is, char start, char separator, char end) {
  scanDelimitedLine(is, start, separator, end, [this](const String& piece) {
    if (!newMember())
      return;
    T*& slot = items[nmembers - 1];
    if (!slot)
      slot = new T();
    Is pis = pieceStream(piece);
    pis >> *slot;
  });
}

// Nested in containers: "SetDistinct_int", 32 bytes in the BINARY vector format.
template <class T> struct TypeName<SetDistinct<T>> {
  static const char* get() { return ComposedTypeName<SetDistinct<T>, T>::make("SetDistinct_", ""); }
};
template <class T> struct VecFormatSize<SetDistinct<T>> { static constexpr int value = 32; };

// Vectors of integer sets (the entries of ArrayGenSimple<SetDistinct<int>>), compiled once in
// Sets.cpp.
extern template class VecSimplest<SetDistinct<int>>;
extern template class VecSimple<SetDistinct<int>>;

using SetDistinct_int = SetDistinct<int>;
using SetDistinct_String = SetDistinct<String>;
using SetSimplest_String = SetSimplest<String>;
