/*
 * Checks two set containers: SetDistinct keeps values and turns duplicates away, while SetSimplest
 * holds objects handed to it, up to a fixed capacity. Members are numbered from 1 in both. Text
 * enters through scan, which is given an opening, a separating and a closing character. Reports
 * raised on the way are read from a ReportCapture, which has to exist before the call that
 * reports.
 */
#include "bt/Sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"

namespace {

// Loops to nmembers, not to the size of the members array, so the count and the stored values are
// tested together.
std::vector<int> members(const SetDistinct_int& s) {
  std::vector<int> v;
  for (int k = 1; k <= s.nmembers; ++k)
    v.push_back(s.members(k));
  return v;
}

using qvtest::printed;

TEST(SetDistinct, AddAndRemove) {
  SetDistinct_int s;
  EXPECT_TRUE(s.add(5));
  EXPECT_FALSE(s.add(5));
  EXPECT_EQ(s.nmembers, 1);
  EXPECT_TRUE(s.add(3));
  EXPECT_TRUE(s.member(3));
  EXPECT_FALSE(s.member(4));
  EXPECT_FALSE(s.remove(4));
  EXPECT_TRUE(s.remove(5));
  EXPECT_EQ(members(s), std::vector<int>{3});
  // Without an argument, remove empties the whole set and brings the array itself down to size 0.
  s.remove();
  EXPECT_EQ(s.nmembers, 0);
  EXPECT_EQ(s.members.size(), 0);
}

TEST(SetDistinct, ScanDelimitedLines) {
  struct Case {
    const char* text;
    std::vector<int> members;
    std::size_t warnings;
  } cases[] = {
      {"[1,2,3]", {1, 2, 3}, 0},
      {"[1,2,2]", {1, 2}, 1},
      {"junk [ 7 , 8,]", {7, 8}, 0}, // separator at the end: no empty last piece
      {"[4,,5]", {4, 5}, 0},         // an empty piece holds no value
      {"[]", {}, 0},
  };
  // Text before the opening character is skipped, as "junk " shows. In "[1,2,2]" the second 2 is
  // dropped with one warning and the scan still succeeds.
  for (const auto& c : cases) {
    ReportCapture cap;
    SetDistinct_int s;
    s.scan(Is(String(c.text)), '[', ',', ']');
    EXPECT_EQ(members(s), c.members) << c.text;
    EXPECT_EQ(s.nmembers, int(c.members.size()));
    EXPECT_EQ(cap.count(ReportCapture::WARNING), c.warnings) << c.text;
    if (c.warnings) {
      EXPECT_EQ(cap.last().location, "SetDistinct::scan");
      EXPECT_EQ(cap.last().text, "Can not read entries with duplicate values,last read ignored");
    }
  }
  // Scanning adds to the members already there; a piece that is no int is reported and left out.
  SetDistinct_int s;
  s.add(2);
  ReportCapture cap;
  // '\0' as the opening character means that reading starts at once. With 2 already present, 3 and
  // 4 join, the 2 gives the warning, and "x" and "FILE=/etc/passwd" give the two errors.
  s.scan(Is(new Is_String(String("3 x 2 FILE=/etc/passwd 4;"))), '\0', ' ',
         ';'); // pieces are text, never files
  EXPECT_EQ(members(s), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  SetDistinct_String t;
  t.scan(Is(String("{a b a}")), '{', ' ', '}');
  ASSERT_EQ(t.nmembers, 2);
  EXPECT_STREQ(t.members(2).c_str(), "b");
}

TEST(SetDistinct, HeapsortCopyAndVectors) {
  SetDistinct_int s;
  for (int x : {3, 1, 2})
    s.add(x);
  s.heapsort();
  EXPECT_EQ(members(s), (std::vector<int>{1, 2, 3}));
  SetDistinct_int c;
  c.add(9);
  // copy replaces the old content: the 9 is gone afterwards.
  c.copy(s);
  EXPECT_EQ(members(c), (std::vector<int>{1, 2, 3}));
  SetDistinct_int d(s);
  EXPECT_EQ(members(d), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.getNoRefs(), 0);
  VecSimplest_int v(2);
  v(1) = 7;
  v(2) = 8;
  // Converting an empty set leaves the vector as it was, size included; a set with members resizes
  // it, here from 2 to 3.
  SetDistinct_int().convert2vector(v);
  EXPECT_EQ(v.size(), 2);
  EXPECT_EQ(v(1), 7);
  s.convert2vector(v);
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v(3), 3);
  VecSimple<SetDistinct_int> sets(2);
  sets(1) = s;
  VecSimple<SetDistinct_int> copies(sets);
  EXPECT_EQ(members(copies(1)), (std::vector<int>{1, 2, 3}));
  SetDistinct_String t;
  for (const char* w : {"pear", "apple", "fig"})
    t.add(String(w));
  t.heapsort();
  EXPECT_STREQ(t.members(1).c_str(), "apple");
  EXPECT_STREQ(t.members(3).c_str(), "pear");
}

TEST(SetDistinct, Print) {
  SetDistinct_int s;
  EXPECT_EQ(printed(s), "SetDistinct: empty\n ;\n");
  s.add(4);
  s.add(7);
  EXPECT_EQ(printed(s), "SetDistinct: 4\n7\n ;\n");
  // Seven more values make nine members. The longer list starts on a line of its own, where two
  // members began right after the label.
  for (int x = 10; x < 17; ++x)
    s.add(x);
  EXPECT_EQ(printed(s), "SetDistinct: \n4\n7\n10\n11\n12\n13\n14\n15\n16\n ;\n");
  EXPECT_EQ(qvtest::streamed(s), printed(s));
}

TEST(SetDistinct, ReadingWithTheOperatorIsFatal) {
  ReportCapture cap;
  SetDistinct_int s;
  Is in(String("1"));
  EXPECT_THROW(in >> s, QvException);
  EXPECT_EQ(cap.last().location, "SetDistinct::operator>>");
  EXPECT_EQ(cap.last().text, "No reading of SetDistinct objects is supported - yet.");
}

TEST(SetSimplest, CapacityMarksAndIterator) {
  // The argument is the capacity, not a count: the set starts empty, and ok() is false until it
  // has members.
  SetSimplest_String s(2);
  EXPECT_FALSE(s.ok());
  // The set takes over the objects added and deletes them itself, so they must come from new.
  s.add(*new String("a"));
  s.add(*new String("b"));
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(s.getNoMembers(), 2);
  EXPECT_STREQ(s(2).c_str(), "b");
  s.mark(2);
  EXPECT_EQ(s.getMark(2), 1);
  s.removeMarks();
  EXPECT_EQ(s.getMark(2), 0);
  // Sets the iterator before the first member; next then hands out one pointer a call and returns
  // false after the last.
  s.initIterator();
  String* p = nullptr;
  std::vector<std::string> seen;
  while (s.next(p))
    seen.push_back(p->c_str());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(s.next(p));
  ReportCapture cap;
  // A refused object is not taken over, so the test keeps the pointer and deletes it.
  String* third = new String("c");
  EXPECT_THROW(s.add(*third), QvException);
  delete third;
  EXPECT_EQ(cap.last().location, "SetSimplest(String)::newMember");
  EXPECT_EQ(cap.last().text,
            "The maximum number of members in this set (2) is reached!            \n"
            "Declare the set with a larger max-size.");
}

// A member past the capacity leaves the set as it was, so that it can still be printed and
// read into after the report.
TEST(SetSimplest, AFullSetKeepsItsCount) {
  SetSimplest_String s(1);
  s.scan(Is(String("(a)")), '(', ',', ')');
  {
    ReportCapture cap;
    // The set is full with "a", so "b" already throws and "c" is not reached: one fatal report.
    EXPECT_THROW(s.scan(Is(String("(b, c)")), '(', ',', ')'), QvException);
    EXPECT_EQ(cap.count(ReportCapture::FATAL), 1u);
  }
  EXPECT_EQ(s.getNoMembers(), 1);
  EXPECT_EQ(printed(s), "Set: a\n ;\n");
}

TEST(SetSimplest, ScanReusesObjectsLeftByRemoveLast) {
  SetSimplest_String s(4);
  s.scan(Is(String("(x, y)")), '(', ',', ')');
  ASSERT_EQ(s.getNoMembers(), 2);
  EXPECT_STREQ(s(2).c_str(), "y");
  const String* kept = &s(2);
  // removeLast lowers the count but keeps the object in its slot. The next scan reads "z" into
  // that same object, so the address in kept stays valid and now shows the new text.
  s.removeLast();
  s.scan(Is(String("(z)")), '(', ',', ')');
  EXPECT_EQ(s.getNoMembers(), 2);
  EXPECT_EQ(&s(2), kept);
  EXPECT_STREQ(s(2).c_str(), "z");
  s.removeLast();
  s.removeLast();
  EXPECT_EQ(printed(s), "Set: empty\n ;\n");
  // The destructor releases the objects beyond the members too (checked by the leak sanitizer).
}

} // namespace
