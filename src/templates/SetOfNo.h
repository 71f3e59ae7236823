// SetOfNo: a growable list of numbers with a mark per member, read from texts such as
// "0 0.5 [1:2,0.25] 3;" (numbers and ranges [a:b,step]); SetOfNo_double and SetOfNo_int.
// A set read from text holds at most maxScanMembers members.
#pragma once
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"
#include "templates/VecSort.h"

template <class T> class SetOfNo : public virtual HandleId {
public:
  // The most members one range [a:b,step] of the text form may give.
  static constexpr int maxRangeMembers = 1000000;
  // The most members scan reads into a set, all its numbers and ranges together.
  static constexpr int maxScanMembers = 1000000;

  // An empty set with room for n members; a full set doubles its room (so that adding m members
  // one by one copies fewer than 2m).
  explicit SetOfNo(int n = 100);
  SetOfNo(const SetOfNo&) = delete;
  SetOfNo& operator=(const SetOfNo&) = delete;

  // values and marks get internalSize entries, all 0; no members.
  void allocate();
  // One more member place; false when the set had to grow for it, or could not (the storage
  // that could not be had is reported, and the set is left as it was).
  bool newMember();
  // Appends x; false (reported) when there is no memory for it.
  bool add(T x) {
    if (!room())
      return false;
    values(++nmembers) = x;
    return true;
  }
  void removeLast() {
    if (nmembers > 0)
      --nmembers;
  }
  // No members, no marks; the storage stays.
  void reset() {
    nmembers = 0;
    marks.fill(0);
  }
  void mark(int i);
  void removeMarks() { marks.fill(0); }
  bool marked(int i) const { return marks(i) != 0; }
  bool indexOk(int i) const;

  int getNoMembers() const { return nmembers; }
  T& operator()(int i) { return values(i); }
  const T& operator()(int i) const { return values(i); }
  int getInternalSize() const { return internalSize; }
  int getNoReallocs() const { return nreallocs; }

  bool operator==(T x) const;
  // Some member m with |x - m| <= tol; the int gets the first one's number (0: none).
  bool within(T x, T tol) const {
    int i;
    return within(x, tol, i);
  }
  bool within(T x, T tol, int& i) const;
  // The first unmarked member m with |x - m| < tol is marked; the int gets its number.
  bool withinUnmarked(T x, T tol) {
    int i;
    return withinUnmarked(x, tol, i);
  }
  bool withinUnmarked(T x, T tol, int& i);

  bool convert2vector(VecSimple<T>& v) const;
  bool convert2vector(Ptv0d<T>& v) const;

  // Members k per line; with unmarkedOnly the marked members are left out.
  void print(Os os, int k, bool unmarkedOnly) const;
  // Reads the set from its text form: numbers and ranges [a:b,step] up to the end character,
  // after the start character when it is not '\0'. Each number ends where its syntax ends, and
  // nothing is passed over: a character that begins no member stops the reading, reported. A
  // text of more than maxScanMembers members is reported; the members before the number or
  // range that passes the bound stay.
  void scan(Is is, char start, char separator, char end);
  // The same with at most maxMembers members; false, with no report, when the text gives more
  // (the caller says what the bound is for). Other faults of the text are reported as by scan.
  bool scanAtMost(Is is, char start, char separator, char end, int maxMembers);
  // Reads the set from a whole text: members separated by blanks, up to the end of the text or a
  // ';' with nothing but blanks after it. False when a fault was reported (as by scan; the
  // members before it stay).
  bool scanText(const String& text);

private:
  // Room for one more member (the set grows when full); false (reported) when none can be had.
  bool room();
  // values and marks get at least size entries, the members and marks kept; false (reported,
  // the set as it was) when the storage cannot be had.
  bool growTo(long long size);
  // How the reading of the members ended: at the end character, at the end of the input, at a
  // fault (reported), or at the bound of members.
  enum class Ending { end, input, fault, bounded };
  Ending scanMembers(Is& is, char start, char separator, char end, int maxMembers, bool& bounded);
  bool readMember(Is& is, int maxMembers, bool& bounded);
  bool addRange(T a, T b, T s, int maxMembers, bool& bounded);

  VecSort<T> values;
  VecSimple_int marks;
  int nmembers = 0;
  int internalSize;
  int nreallocs = 0;
};

template <class T> Os& operator<<(Os& os, const SetOfNo<T>& s) {
  s.print(os, 6, false);
  return os;
}
template <class T> Is& operator>>(Is& is, SetOfNo<T>& s) {
  s.scan(is, '\0', ' ', ';');
  return is;
}

extern template class SetOfNo<double>;
extern template class SetOfNo<int>;

using SetOfNo_double = SetOfNo<double>;
using SetOfNo_int = SetOfNo<int>;
