/*
 * Packs ints, doubles, strings and complex numbers into a buffer of a fixed number of bytes and
 * reads them back. One position, counted from 1, serves both directions, so a test sets it back to
 * 1 before it unpacks, in the order it packed. What does not fit is refused with false, and the
 * checks that follow show the position, the count or the target unchanged.
 */
#include "bt/CharPack.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "TestSupport.h"
#include "bt/Os.h"

namespace {

TEST(CharPack, IntAndDoubleFillTwelveBytes) {
  CharPack p(12);
  EXPECT_TRUE(p.pack(7));
  EXPECT_TRUE(p.pack(2.5));
  EXPECT_FALSE(p.pack(8));
  EXPECT_EQ(p.itemCount, 2);
  EXPECT_EQ(p.position, 13);
  p.position = 1;
  int i = 0;
  double x = 0;
  EXPECT_TRUE(p.unpack(i));
  EXPECT_TRUE(p.unpack(x));
  EXPECT_EQ(i, 7);
  EXPECT_EQ(x, 2.5);
  i = 99;
  EXPECT_FALSE(p.unpack(i)); // fewer than 4 bytes left
  EXPECT_EQ(i, 99);
  EXPECT_EQ(p.position, 13);
  EXPECT_EQ(p.itemCount, 2); // unpack does not count
}

TEST(CharPack, StringsTakeLengthAndCharacters) {
  CharPack p(10);
  // The length takes 4 bytes and the characters 3, so the position moves from 1 to 8; the two
  // parts count as two items.
  EXPECT_TRUE(p.pack(String("abc")));
  EXPECT_EQ(p.position, 8);
  EXPECT_EQ(p.itemCount, 2);
  EXPECT_FALSE(p.pack(String("abc"))); // would end at byte 14
  EXPECT_EQ(p.position, 8);
  p.position = 1;
  String s;
  EXPECT_TRUE(p.unpack(s));
  EXPECT_STREQ(s.c_str(), "abc");
  EXPECT_EQ(p.position, 8);

  // A String whose characters end exactly at the last byte.
  CharPack q(9);
  EXPECT_TRUE(q.pack(String("hello")));
  EXPECT_EQ(q.position, 10);
  q.position = 1;
  String t;
  EXPECT_TRUE(q.unpack(t));
  EXPECT_STREQ(t.c_str(), "hello");

  // A length whose characters would lie beyond the buffer.
  CharPack r(8);
  // The int 100 fills bytes 1 to 4 and is then read as a string length, with only 4 bytes behind
  // it.
  r.pack(100);
  r.position = 1;
  String u("keep");
  EXPECT_FALSE(r.unpack(u));
  EXPECT_STREQ(u.c_str(), "keep");
}

TEST(CharPack, ComplexNumbers) {
  CharPack small(10);
  // One of the two doubles would fit into 10 bytes, but a complex number that does not fit whole
  // adds nothing to the count.
  EXPECT_FALSE(small.pack(Complex(1, 2)));
  EXPECT_EQ(small.itemCount, 0);
  CharPack p(16);
  EXPECT_TRUE(p.pack(Complex(1.5, -2)));
  EXPECT_EQ(p.itemCount, 2);
  p.position = 1;
  Complex z;
  EXPECT_TRUE(p.unpack(z));
  EXPECT_EQ(z, Complex(1.5, -2));
  EXPECT_EQ(p.position, 17);
  EXPECT_FALSE(p.unpack(z));
}

TEST(CharPack, DebugPrintShowsEveryPackedByte) {
  if constexpr (std::endian::native != std::endian::little)
    GTEST_SKIP();
  CharPack p(8);
  p.pack(0x44434241); // the bytes A, B, C, D on a little-endian host
  EXPECT_EQ(qvtest::written([&](Os& os) { p.debugPrint(os); }), "\nPrinting a CharPack object:\n"
                                                                "array[1]=\"A\"\n"
                                                                "array[2]=\"B\"\n"
                                                                "array[3]=\"C\"\n"
                                                                "array[4]=\"D\"\n");
}

} // namespace
