/*
 * Checks arrays of one to three indices laid over a single running vector: how they print with
 * labels, plainly and in binary, how they copy and assign, and how a labelled print is read back.
 * The first index runs fastest, and setBase() only renames the indices, so an entry keeps its
 * singleIndex1 position while its label changes. The print tests compare the whole text or its
 * beginning with a literal or a stored fixture. Where reports matter, a ReportCapture is made
 * before the call that may cause them.
 */
#include "templates/ArrayGenSimple.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/Sets.h"

namespace {

std::string fixture(const char* name) {
  return qvtest::fixture("templates/data", name);
}

// Each entry holds its own running position, so printed values reveal the storage order: in a 2 by
// 2 array (2,1) holds 2 and (1,2) holds 3.
ArrayGenSimple_double counting(int n1, int n2) {
  ArrayGenSimple_double a(n1, n2);
  for (int p = 1; p <= a.size(); ++p)
    a.singleIndex1(p) = p;
  return a;
}

using qvtest::printed;

// A null name prints the bare values, whereas an empty name still brings the header and the
// labels. The last argument is the number of entries on a line.
TEST(ArrayGenSimple, AsciiPrintExamples) {
  const ArrayGenSimple_double a = counting(2, 2);
  EXPECT_EQ(printed(a, "u", 3), "\n[4]  u $  \n(1,1)=1  (2,1)=2  (1,2)=3  \n(2,2)=4  \n");
  EXPECT_EQ(printed(a, nullptr, 3), "1  2  3  \n4  \n");
  ArrayGenSimple_double one(4);
  for (int p = 1; p <= 4; ++p)
    one(p) = p;
  EXPECT_EQ(printed(one, nullptr, 3), "1  2  3  \n4  ");
  EXPECT_EQ(printed(one, "", 2), "\n[4]   $  \n(1)=1  (2)=2  \n(3)=3  (4)=4  \n\n");
  EXPECT_EQ(printed(counting(10, 3), "a", 3), fixture("ArrayGenSimple_labels10x3.txt"));
  ArrayGenSimple_double b = counting(3, 3);
  b.setBase(-12, 1);
  EXPECT_EQ(printed(b, "b", 3), fixture("ArrayGenSimple_negativeBase.txt"));
  ArrayGenSimple_int c(12, 3);
  c.fill(0);
  c.setBase(1, -2);
  const std::string head = "\n[36]  c $  \n( 1,-2)=0  ( 2,-2)=0  ";
  // Only the beginning is compared: with 100 entries allowed per line, all 36 would follow on one
  // line.
  EXPECT_EQ(qvtest::written([&](Os& os) { c.printAscii(os, "c", 100); }).substr(0, head.size()),
            head);
}

// Both indices share one width, found from their last values, base + length - 1. For lengths 3, 3
// and bases -12, 1 these are -10 and 3: two digits and a sign make a width of 3. The width is a
// minimum, so in "(1,-1)=" the -1 takes two places although the width is 1.
TEST(ArrayGenSimple, LabelWidthRule) {
  struct Case {
    int n1, n2, b1, b2;
    const char* firstLabel;
  } cases[] = {
      {3, 3, -12, 1, "(-12,  1)="},    // -10 then 3: the sign flag stays, x = 10
      {2, 2, -5, 200, "(  -5, 200)="}, // -4, then 201 is larger: 3 digits and the sign
      {2, 2, 1, -1, "(1,-1)="},        // 2, then 0 is not larger: 1 digit
      {2, 2, -3, 1, "(-3, 1)="},       // -2, then 2 is not larger: 1 digit and the sign
      {1, 1, 0, 0, "(0,0)="},          // 0 counts as 1
      {12, 1, 1, 1, "( 1, 1)="},
  };
  for (const auto& c : cases) {
    ArrayGenSimple_double a(c.n1, c.n2);
    a.fill(0);
    a.setBase(c.b1, c.b2);
    const std::string s = printed(a, "x", 1000);
    // The searched piece has four characters, so adding 4 moves from the end of the header line to
    // the first label.
    const std::size_t at = s.find("$  \n") + 4;
    EXPECT_EQ(s.substr(at, std::strlen(c.firstLabel)), c.firstLabel);
  }
}

TEST(ArrayGenSimple, BinaryPrint) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("ArrayGenSimple_binary.dat");
  {
    // The enclosing block ends the life of the stream before the file is read, so that no output
    // is still waiting in a buffer.
    const ArrayGenSimple_double a = counting(2, 2);
    Os out(String("FILE=") + String(file.c_str()));
    out->setFormat(BINARY);
    a.print(out, "u", 3);
    EXPECT_EQ(out->getFormat(), BINARY);
  }
  const std::string got = qvtest::readFile(file);
  std::string expect = "\n[4]b u $@";
  // The two ints follow the "@" directly, then the doubles in running order, without separators.
  // The expected bytes are copied from memory, so they have the byte order of the machine running
  // the test.
  const int header[2] = {4, 8};
  expect.append(reinterpret_cast<const char*>(header), sizeof header);
  const double entries[4] = {1, 2, 3, 4};
  expect.append(reinterpret_cast<const char*>(entries), sizeof entries);
  EXPECT_EQ(got, expect);
  std::remove(file.c_str());
}

// Printing an array without entries writes nothing, not even a header, and reports instead of
// throwing.
TEST(ArrayGenSimple, PrintOfAnEmptyArrayIsReported) {
  ReportCapture cap;
  ArrayGenSimple_double a;
  EXPECT_EQ(printed(a, "u", 3), "");
  EXPECT_EQ(cap.last().location, "ArrayGenSimple(Type)::print");
  EXPECT_EQ(cap.last().text, "Cannot print un-ok object!");
}

TEST(ArrayGenSimple, CopyAndAssignment) {
  ArrayGenSimple_double a = counting(2, 3);
  // The indices now run over 0..1 and -1..1, so (0,-1) is the first entry with value 1 and (1,1)
  // the last with value 6.
  a.setBase(0, -1);
  ArrayGenSimple_double b(a);
  EXPECT_NE(&b.singleIndex1(1), &a.singleIndex1(1));
  EXPECT_TRUE(b.compatible(a, true));
  EXPECT_EQ(b(1, 1), a(1, 1));
  EXPECT_EQ(b(1, 1), 6);
  ArrayGenSimple_double c(5);
  // Assignment replaces the length, the number of indices and the bases: five entries with one
  // index become a 2 by 3 array. The change to a further down must not show in c, which has its
  // own entries.
  c = a;
  EXPECT_EQ(c.size(), 6);
  EXPECT_TRUE(c.compatible(a, true));
  EXPECT_EQ(c(0, -1), 1);
  a(0, -1) = 42;
  EXPECT_EQ(c(0, -1), 1);
  // The vector operations work on the same entries in running order.
  c.fill(2);
  EXPECT_EQ(c(1, 1), 2);
  VecSimple_double& v = c;
  EXPECT_EQ(v.size(), 6);
  ArrayGenSimple_String s(2, 1);
  s(1, 1) = "x";
  s(2, 1) = "y";
  ArrayGenSimple_String t(s);
  EXPECT_STREQ(t(2, 1).c_str(), "y");
}

// A copy takes the source's layout without a report, for any number of indices.
TEST(ArrayGenSimple, CopiesAreSilent) {
  // Made before the arrays, so that reports from constructors would be caught as well.
  ReportCapture cap;
  ArrayGenSimple_int one(4), three(2, 3, 2);
  three.setBase(0, 1, -1);
  const ArrayGenSimple_int copyOne(one), copyThree(three);
  EXPECT_TRUE(cap.empty());
  EXPECT_EQ(copyOne.getNoIndices(), 1);
  int b1 = 0, b2 = 0, b3 = 0;
  copyThree.getBase(b1, b2, b3);
  // Packs the three bases into one number, here 0 + 10 - 1 = 9.
  EXPECT_EQ(b1 * 100 + b2 * 10 + b3, 0 * 100 + 1 * 10 - 1);
  EXPECT_TRUE(cap.empty());
}

// The values return by their order in the text: the labels start at (-1,4), but b keeps its bases
// of 1 and still receives all six. Filling b with 0 first makes an entry that was not read stand
// out.
TEST(ArrayGenSimple, LabelledPrintReadsBack) {
  ArrayGenSimple_double a = counting(3, 2);
  a.setBase(-1, 4);
  const std::string text = printed(a, "a", 4);
  ArrayGenSimple_double b(3, 2);
  b.fill(0);
  b.scan(Is(String(text.c_str())));
  for (int p = 1; p <= 6; ++p)
    EXPECT_EQ(b.singleIndex1(p), p);
  int b1 = 0, b2 = 0;
  b.getBase(b1, b2);
  EXPECT_EQ(b1, 1); // the layout is not read
  EXPECT_EQ(b2, 1);
}

// The entries may be containers themselves: copying the table copies their contents, and printing
// writes each in its own form of several lines.
TEST(ArrayGenSimple, TablesOfSetsAndVectors) {
  ArrayGenSimple_SetDistinct_int a(2, 1);
  a(1, 1).add(3);
  a(2, 1).add(4);
  a(2, 1).add(5);
  ArrayGenSimple_SetDistinct_int b(a);
  EXPECT_EQ(b(2, 1).nmembers, 2);
  EXPECT_EQ(printed(b, "s", 1),
            "\n[2]  s $  \n(1,1)=SetDistinct: 3\n ;\n  \n(2,1)=SetDistinct: 4\n5\n ;\n  \n\n");
  ArrayGenSimple_VecSimple_int v(1, 2);
  // Entries may differ in length; only this one is given a size, and the assignment to the empty w
  // has to carry it over.
  v(1, 2).redim(3);
  v(1, 2).fill(7);
  ArrayGenSimple_VecSimple_int w;
  w = v;
  EXPECT_EQ(w(1, 2).size(), 3);
  EXPECT_EQ(w(1, 2)(3), 7);
}

} // namespace
