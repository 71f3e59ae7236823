// The standard-stream back ends: ASCII text and native BINARY bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "../StreamTestFiles.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_istream.h"
#include "bt/bt1/Os_ostream.h"

TEST(OsOstream, AsciiNumbersWithDefaultAndSetFormats) {
  std::ostringstream out;
  Os_ostream os(out);
  os.put(42);
  os.put(' ');
  os.put(0.5);
  os.setRealFormat("%12.4e");
  os.put(' ');
  os.put(0.5);
  os.put(static_cast<const char*>(nullptr));
  EXPECT_EQ(out.str(), "42 0.5   5.0000e-01");
}

TEST(StdStreams, BinaryBytesAndRoundTrip) {
  std::ostringstream out;
  Os_ostream os(out);
  os.setFormat(BINARY);
  os.put(7);
  os.put(0.25);
  os.put("ab");
  os.put(-3L);
  const std::string bytes = out.str();
  ASSERT_EQ(bytes.size(), 4u + 8u + 3u + 4u);
  std::int32_t i;
  double d;
  std::memcpy(&i, bytes.data(), 4);
  std::memcpy(&d, bytes.data() + 4, 8);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(bytes.substr(12, 3), std::string("ab\0", 3));

  std::istringstream in(bytes);
  Is_istream is(in);
  is.setFormat(BINARY);
  int ri = 0;
  double rd = 0;
  char word[3];
  long rl = 0;
  EXPECT_TRUE(is.get(ri));
  EXPECT_TRUE(is.get(rd));
  EXPECT_TRUE(is.get(word, 1, 3));
  EXPECT_TRUE(is.get(rl));
  EXPECT_EQ(ri, 7);
  EXPECT_EQ(rd, 0.25);
  EXPECT_STREQ(word, "ab");
  EXPECT_EQ(rl, -3);
}

TEST(IsIstream, ShortChunkIsReported) {
  ReportCapture capture;
  std::istringstream in("abc");
  Is_istream is(in);
  char chunk[8];
  EXPECT_FALSE(is.get(chunk, 4, 2));
  EXPECT_EQ(capture.last().location, "Is_istream::get(char* data, int,int");
  EXPECT_EQ(capture.last().text, "binary read of a data chunk. Expected 8 bytes, got 3");
}

TEST(IsIstream, BinaryStringIsFatal) {
  ReportCapture capture;
  std::istringstream in("abc");
  Is_istream is(in);
  is.setFormat(BINARY);
  String w;
  EXPECT_THROW(is.get(w), QvException);
  EXPECT_EQ(capture.last().location, "Is_stream::get(String&)");
}

TEST(IsIstream, NumbersWordsAndFailures) {
  std::istringstream in("12abc xyz 3.5");
  Is_istream is(in);
  int i = 0;
  String w;
  double d = 0;
  EXPECT_TRUE(is.get(i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(is.get(w));
  EXPECT_EQ(w, "abc");
  EXPECT_FALSE(is.get(d)); // xyz
  EXPECT_TRUE(is.get(w));  // the stream is usable again
  EXPECT_EQ(w, "xyz");
  EXPECT_TRUE(is.get(d)); // the last number, without a line end
  EXPECT_EQ(d, 3.5);
  EXPECT_FALSE(is.get(w));
  EXPECT_TRUE(is.eof());
}

TEST(IsIstream, LongWordsAreReportedAndBounded) {
  ReportCapture capture;
  const std::string word(400, 'w');
  std::istringstream in(word + " next");
  Is_istream is(in);
  String w;
  EXPECT_TRUE(is.get(w));
  EXPECT_EQ(w.size(), 299);
  EXPECT_EQ(capture.last().text, "text buffer too short!");
  EXPECT_TRUE(is.get(w));
  EXPECT_EQ(w, "next");
}

TEST(IsIstream, EatSkipsWhiteSpaceAndStopsAtTheEnd) {
  std::istringstream in(" \t\n word");
  Is_istream is(in);
  is.eat(" \t\n");
  char c;
  EXPECT_TRUE(is.get(c));
  EXPECT_EQ(c, 'w');
  std::istringstream blank("   ");
  Is_istream end(blank);
  end.eat(" ");
  EXPECT_TRUE(end.eof());
  // A NUL byte is no character of the set (the end of the set's own text): it stops the eating,
  // and is read next.
  std::istringstream nul(std::string(" \t\0 x", 5));
  Is_istream withNul(nul);
  withNul.eat(" \t\n");
  EXPECT_EQ(withNul.peek(), 0);
  EXPECT_TRUE(withNul.get(c));
  EXPECT_EQ(c, '\0');
}

TEST(IsIstream, LongLinesGiveTheirFirst8998Characters) {
  const std::string line(10000, 'x');
  std::istringstream in(line + "\nnext\n");
  Is_istream is(in);
  String got;
  is.getline(got, '\n');
  EXPECT_EQ(got.size(), 8998);
  EXPECT_TRUE(is.ok());
}

TEST(IsIstream, PositionsAndReturnToStart) {
  std::istringstream in("ab cd");
  Is_istream is(in);
  String w;
  is.get(w);
  EXPECT_EQ(is.getPosition(), 2);
  is.setPosition(3);
  is.get(w);
  EXPECT_EQ(w, "cd");
  is.return2start();
  is.get(w);
  EXPECT_EQ(w, "ab");
  is.ignore('d');
  EXPECT_FALSE(is.get(w));
}

// A file stream is read in its buffer; its state at the end is the one its own get and peek
// leave (a look at the end: eof; a take: eof and fail). A stream tied to another (the console,
// tied to standard output) still flushes that one before it is read, so that a prompt shows.
TEST(IsIstream, LooksAndTakesKeepTheStreamStateAndTheTiedFlush) {
  std::istringstream in("ab");
  Is_istream is(in);
  char c = 0;
  EXPECT_EQ(is.peek(), 'a');
  EXPECT_TRUE(is.get(c));
  EXPECT_EQ(c, 'a');
  EXPECT_TRUE(is.get(c));
  EXPECT_EQ(c, 'b');
  EXPECT_EQ(is.peek(), -1);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());
  EXPECT_FALSE(is.get(c));
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(is.peek(), -1);

  struct Flushes : std::stringbuf {
    int syncs = 0;
    int sync() override {
      ++syncs;
      return 0;
    }
  } shown;
  std::ostream prompt(&shown);
  std::istringstream answers("7\n");
  answers.tie(&prompt);
  Is_istream console(answers);
  EXPECT_EQ(console.peek(), '7');
  EXPECT_EQ(shown.syncs, 1);
  EXPECT_TRUE(console.get(c));
  EXPECT_EQ(shown.syncs, 2);
}
