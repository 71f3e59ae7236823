// Sets: SetDistinct (distinct values in insertion order, kept in a QvList) and SetSimplest
// (fixed-capacity set owning its members, with marks and an iterator); both read one
// delimited line of text.
#pragma once
#include "bt/Errors.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvAssert.h"
#include "bt/QvList.h"
#include "bt/String.h"
#include "templates/VecSimple.h"

// What takes each piece of a delimited line: refers to the caller's callable (a lambda) for the
// length of the call, without copying it.
class PieceTaker {
public:
  template <class F>
  PieceTaker(const F& f)
      : obj(&f),
        call([](const void* o, const String& piece) { (*static_cast<const F*>(o))(piece); }) {}
  void operator()(const String& piece) const { call(obj, piece); }

private:
  const void* obj;
  void (*call)(const void*, const String&);
};

// Reads the text of one delimited line: skips through `start` (unless it is '\0'), skips
// blanks, reads up to `end` and hands each piece between separators to `take`. A separator
// at the end of the line gives no empty last piece.
void scanDelimitedLine(Is is, char start, char separator, char end, const PieceTaker& take);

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
  bool add(const T& x);
  // Removes x when it is a member; true when removed.
  bool remove(const T& x);
  void remove() {
    members.remove();
    nmembers = 0;
  }
  // Walks the list with its current position (left on the found member or past the end).
  bool member(const T& x) const;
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

// Nested in containers: "SetDistinct_int", 32 bytes in the BINARY vector format.
template <class T> struct TypeName<SetDistinct<T>> {
  static const char* get() { return ComposedTypeName<SetDistinct<T>, T>::make("SetDistinct_", ""); }
};
template <class T> struct VecFormatSize<SetDistinct<T>> { static constexpr int value = 32; };

// The sets the library uses and the vectors of integer sets (the entries of
// ArrayGenSimple<SetDistinct<int>>) are compiled once, in Sets.cpp.
extern template class SetDistinct<int>;
extern template class SetDistinct<String>;
extern template class SetSimplest<String>;
extern template class VecSimplest<SetDistinct<int>>;
extern template class VecSimple<SetDistinct<int>>;

using SetDistinct_int = SetDistinct<int>;
using SetDistinct_String = SetDistinct<String>;
using SetSimplest_String = SetSimplest<String>;
