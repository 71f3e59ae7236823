// The in-memory back ends: number scanning, words, lines and the collected output text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/Os_String.h"

// A number is read as far as it goes (sign, digits, for a real a point and an exponent); what
// is not a number is refused without being taken, and a refused real or integer reads as 0.
TEST(IsString, NumberScanningTable) {
  // The integer column is compared only where isInteger is true; restAfterInt is checked for every
  // row, so a refused integer still pins where the stream stands afterwards.
  struct Case {
    const char* text;
    bool isReal;
    double real;
    bool isInteger;
    long integer;
    const char* restAfterInt;
  };
  // The same text can pass as one kind and fail as the other. "  -3.5e2 tail" is -350 as a real,
  // but an integer stops at the point: -3, with ".5e2 tail" left. "1e999" overflows a double and
  // is refused, while "1e-999" underflows and is accepted as 0. The twenty nines exceed a 64-bit
  // long, so the integer is refused, yet all its digits are passed over and nothing is left. For
  // "-E" the sign is gone from the rest.
  const Case cases[] = {
      {"42", true, 42, true, 42, ""},
      {"  -3.5e2 tail", true, -350, true, -3, ".5e2 tail"},
      {"1e3", true, 1000, true, 1, "e3"},
      {"12,7", true, 12, true, 12, ",7"},
      {"\t\n\r 7", true, 7, true, 7, ""},
      {"abc", false, 0, false, 0, "abc"},
      {"1-2", true, 1, true, 1, "-2"},
      {"-E", false, 0, false, 0, "E"},
      {"+5x", true, 5, true, 5, "x"},
      {".5", true, 0.5, false, 0, ".5"},
      {"1e", false, 0, true, 1, "e"},
      {"1e999", false, 0, true, 1, "e999"},
      {"-1e999", false, 0, true, -1, "e999"},
      {"1e-999", true, 0, true, 1, "e-999"},
      {"99999999999999999999", true, 1e20, false, 0, ""},
  };
  for (const Case& c : cases) {
    Is_String a(c.text);
    // Starting at -1 shows that a refused real is really set to 0: a get that left d alone would
    // fail the comparison below.
    double d = -1;
    EXPECT_EQ(a.get(d), c.isReal) << c.text;
    EXPECT_DOUBLE_EQ(d, c.real) << c.text;
    Is_String b(c.text);
    long l = -1;
    EXPECT_EQ(b.get(l), c.isInteger) << c.text;
    if (c.isInteger) {
      EXPECT_EQ(l, c.integer) << c.text;
    }
    EXPECT_STREQ(b.chars(), c.restAfterInt) << c.text;
  }
}

// A number longer than 127 characters is refused whole, never cut to a shorter one.
TEST(IsString, OverlongNumbersAreRefusedAndPassedOver) {
  // One digit over the limit. The first get must pass over all 128 digits, since a single one left
  // behind would be read as 1 by the second get instead of 5.
  const std::string digits(128, '1');
  Is_String is((digits + " 5").c_str());
  double d = 0;
  EXPECT_FALSE(is.get(d));
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(is.get(d));
  EXPECT_EQ(d, 5.0);
  Is_String fits(std::string(127, '1').c_str());
  EXPECT_TRUE(fits.get(d));
  // 127 ones are about 1.11e126. Losing a single digit would give about 1.1e125 and fail here.
  EXPECT_GT(d, 1e126);
}

TEST(IsString, NumbersAtTheEndGiveFalseAndKeepTheValue) {
  Is_String is("   ");
  int i = 9;
  // With only blanks left there is no number to refuse, so i keeps its 9. This differs from
  // refused text such as "abc", which sets a real to 0.
  EXPECT_FALSE(is.get(i));
  EXPECT_EQ(i, 9);
}

TEST(IsString, WordsNumbersAndTheEnd) {
  Is_String is("3 4.5 abc");
  int i = 0;
  double d = 0;
  String w;
  EXPECT_TRUE(is.get(i));
  EXPECT_TRUE(is.get(d));
  EXPECT_TRUE(is.get(w));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(d, 4.5);
  EXPECT_EQ(w, "abc");
  // A word read at the end fails and also clears w, so the earlier "abc" does not survive the
  // failed call.
  EXPECT_FALSE(is.get(w));
  EXPECT_EQ(w, "");
  EXPECT_TRUE(is.eof());
}

TEST(IsString, IgnoreBetweenTwoInts) {
  Is_String is("12,7");
  int a = 0, b = 0;
  is.get(a);
  // Reading 12 stops on the comma at index 2 without taking it. The ignore below takes it;
  // otherwise the second get would meet ',' and be refused.
  EXPECT_EQ(is.getPosition(), 2);
  is.ignore(',');
  is.get(b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 7);
}

TEST(IsString, IgnoreWithoutTheCharacterReportsAndEnds) {
  ReportCapture capture;
  Is_String is("ab cd");
  char c;
  is.get(c);
  // One character was already taken, so the report quotes both the unread rest "b cd" and the
  // whole string. The failed search still uses up the input, hence eof below.
  is.ignore('#');
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "Is_String::ignore");
  EXPECT_EQ(capture.last().text,
            "Trying to ignore input up to and including the character '#' in the string:\n"
            "\"b cd\"\nwhich is a substring of\n\"ab cd\"\nbut '#' is not found. The syntax of "
            "the string is probably wrong.");
  EXPECT_TRUE(is.eof());
}

TEST(IsString, LinesAndBoundedLineCopies) {
  Is_String is("first\nsecond");
  String line;
  is.getline(line, '\n');
  EXPECT_EQ(line, "first");
  // The last line has no '\n'; the end of the text closes it just as well, and no delimiter is
  // kept in either line.
  is.getline(line, '\n');
  EXPECT_EQ(line, "second");
  EXPECT_TRUE(is.eof());

  ReportCapture capture;
  Is_String longer("abcdefgh\nrest");
  char s[5];
  // Five bytes hold four characters and the closing zero, so "abcd" is kept. The unread remainder
  // of that line is skipped by the getline without a buffer, which leaves the stream at "rest".
  longer.getline(s, sizeof s, '\n');
  EXPECT_STREQ(s, "abcd");
  EXPECT_EQ(capture.last().text, "s[] is too short (length too small)");
  longer.getline('\n');
  EXPECT_STREQ(longer.getBuffer(), "rest");
}

TEST(IsString, WordIntoCharArrayUsesItsTextAsCapacity) {
  Is_String is("short toolongword");
  // This get receives no size, so the length of the text already in the array tells it how much
  // fits: seven x's allow seven characters plus the closing zero. The array must therefore be
  // filled before the call.
  char s[8] = "xxxxxxx";
  EXPECT_TRUE(is.get(s));
  EXPECT_STREQ(s, "short");
  char t[8] = "xxxxxxx";
  ReportCapture cap;
  EXPECT_FALSE(is.get(t)); // a truncated word is not a word
  EXPECT_STREQ(t, "");
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Is::operator>>");
  EXPECT_EQ(cap.last().text, "the word \"toolongword\" does not fit into 7 characters");
}

TEST(IsString, PutbackReportsAndWarnings) {
  ReportCapture capture;
  Is_String is("ab");
  // Nothing has been taken yet, so there is nothing to step back over: the call is reported and
  // the position stays 0.
  is.putback('z');
  EXPECT_EQ(capture.last().text, "indx is 0! ?? ");
  EXPECT_EQ(is.getPosition(), 0);
  char c;
  is.get(c);
  // Putting back a character other than the one taken only warns, and the new one wins: the next
  // get gives 'q', not 'a'.
  is.putback('q');
  EXPECT_EQ(capture.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(capture.last().text, "putback q, orig. char was a");
  is.get(c);
  EXPECT_EQ(c, 'q');
}

TEST(IsString, PositionsAndBinaryNonsense) {
  ReportCapture capture;
  Is_String is("abc");
  // Position 3 is the length of "abc" and already out of range; the refused call leaves the
  // position at 0. The last character, at 2, is accepted.
  is.setPosition(3);
  EXPECT_EQ(capture.last().location, "Is_String:: setPosition");
  EXPECT_EQ(is.getPosition(), 0);
  is.setPosition(2);
  EXPECT_EQ(is.getIndx(), 2);
  is.return2start();
  EXPECT_EQ(is.getPosition(), 0);
  is.setFormat(BINARY);
  int i = 5;
  // In BINARY format a refused integer is set to 0, unlike the read at the end of the text, which
  // keeps the old value.
  EXPECT_FALSE(is.get(i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(capture.last().location, "String class");
  EXPECT_EQ(capture.last().text, "Binary format is nonsense! '");
  char chunk[4];
  EXPECT_FALSE(is.get(chunk, 1, 4));
  EXPECT_EQ(capture.last().location, "Is_String::get(char*,int,int)");
}

TEST(OsString, CollectsText) {
  Os_String os(String("x = "));
  os.put(3);
  os.put(' ');
  os.put(0.5);
  EXPECT_EQ(os.getText(), "x = 3 0.5");
  // The initial text counts too: 4 for "x = ", then 1, 1 and 3 characters make 9.
  EXPECT_EQ(os.getPosition(), 9);

  Os_String fresh;
  EXPECT_EQ(fresh.getText(), String(50));
}

TEST(OsString, EmptyTextStaysEmptyAndIsNotOk) {
  Os_String os("");
  EXPECT_FALSE(os.put(""));
  EXPECT_EQ(os.getText(), "");
}

TEST(OsString, BinaryNumbersAreMarked) {
  ReportCapture capture;
  Os_String os("");
  os.setFormat(BINARY);
  // The number is reported as an error but still written, wrapped as "[B7]"; the raw chunk below
  // is refused by its return value.
  os.put(7);
  EXPECT_EQ(capture.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(os.getText(), "[B7]");
  char chunk[2] = {'a', 'b'};
  EXPECT_FALSE(os.put(chunk, 1, 2));
  EXPECT_EQ(capture.last().location, "Os_String::put(char*,int,int)");
  os.setPosition(0);
  EXPECT_EQ(capture.last().location, "Os_string:: setPosition");
}

// Every real format gives the text snprintf gives: the plain ones written by a faster path (to
// the last digit, with signs of zeros, infinities and NaNs), and the others, beside them.
TEST(OsString, RealFormatsWriteWhatPrintfWrites) {
  const char* const formats[] = {"%g", "%e", "%f", "%.0g", "%.0e", "%.0f", "%.17g", "%12.4e",
                                 "%-12.4e", "%20f", "%-9g", "%.15g", "%.3f", "%99.2e", "%.99e",
                                 "%+g", "%012g", "%#g", "% e", "%G", "[%g]", "%100g", "%10.3g",
                                 "%.20f",
                                 // a zero flag; text after the conversion
                                 "%05g", "%08.3f", "%-08.3f", "%g mV", "%12.4e,", "%.3f%%"};
  // Several values sit on rounding edges. With the six digits of "%g", 999999.5 rounds up to 1e+06
  // and so changes notation, and 9.9999995e-5 becomes 0.0001. The list also holds the largest
  // double, the smallest normal one and the smallest subnormal one.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.5,
                                0.1,
                                1e-5,
                                123456.5,
                                999999.5,
                                9.9999995e-5,
                                1e300,
                                -1.7976931348623157e308,
                                4.9e-324,
                                2.2250738585072014e-308,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // The seed must not be 0, because the shifts and exclusive ors below would then give 0 forever.
  std::uint64_t bits = 0x9e3779b97f4a7c15u; // a fixed sequence of bit patterns of every size
  for (int k = 0; k < 2000; ++k) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(std::isnan(x) ? double(k) : x);
    // Shifting by 11 leaves 53 bits, which a double holds exactly. Dividing by up to 2^79 gives
    // values of everyday size, which raw bit patterns seldom have.
    values.push_back(std::ldexp(double(bits >> 11), -int(k % 80)));
  }
  for (const char* format : formats) {
    Os_String os("");
    os.setRealFormat(format);
    std::string expected;
    std::vector<std::size_t> ends; // where the text of each value ends in expected
    for (double x : values) {
      os.put(x);
      // The longest text comes from "%.20f" on the most negative double: a sign, 309 digits, a
      // point and 20 decimals, 331 characters in all, so 512 bytes are enough.
      char text[512];
      std::snprintf(text, sizeof text, format, x);
      expected += text;
      ends.push_back(expected.size());
    }
    const std::string got = os.getText().c_str();
    if (got == expected)
      continue;
    // A failure names the first value written otherwise (the last, when the text is longer),
    // with a few bytes of each text from its start.
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
      ++at;
    // The value holding byte "at" is the first whose end lies beyond it. With ends 1, 3, 6 and at
    // = 3 that is index 2, since byte 3 opens the third text. If at equals the last end, the
    // search gives one past the list, and min brings it back to the last value.
    const std::size_t k =
        std::min(std::size_t(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin()),
                 ends.size() - 1);
    const std::size_t from = k == 0 ? 0 : ends[k - 1];
    // The start is limited to the length of got because substr throws when it begins beyond the
    // end, which happens if the collected text is much too short.
    ADD_FAILURE() << "the format \"" << format << "\" writes value " << k + 1 << " of "
                  << values.size() << " (" << aform("%.17g", values[k]).c_str() << ") as \""
                  << got.substr(std::min(from, got.size()), 40) << "\"..., printf as \""
                  << expected.substr(from, 40) << "\"...";
  }
}

TEST(OsString, RealFormatsWithWidthAndPrecision) {
  Os_String os("");
  os.setRealFormat("%12.4e");
  // "5.0000e-01" has ten characters, so the width of 12 adds two blanks in front. The float below
  // goes through the same format.
  os.put(0.5);
  os.put('|');
  os.put(2.5f);
  EXPECT_EQ(os.getText(), "  5.0000e-01|  2.5000e+00");
}
