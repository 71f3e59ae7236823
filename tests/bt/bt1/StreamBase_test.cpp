// The shared state of the stream back ends: formats, widths, precisions and their undo.
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/Os_String.h"

TEST(OsBase, FieldWidthAndPrecisionOfFormats) {
  struct Case {
    const char* fmt;
    int width;
    int decimals;
  };
  // The width is read after a '-' flag, so "%-12g" gives 12 and not -12; the decimals are the
  // digits after the point. A part that is not there counts as 0: "%5." has width 5 and 0
  // decimals, "%.4e" has width 0 and 4 decimals.
  const Case cases[] = {
      {"%12g", 12, 0}, {"%-12g", 12, 0},  {"%g", 0, 0},     {"%.4e", 0, 4}, {"%-8d", 8, 0},
      {"%8d", 8, 0},   {"%12.4e", 12, 4}, {"%.10g", 0, 10}, {"%8.f", 8, 0}, {"%5.", 5, 0},
  };
  Os_String os;
  for (const Case& c : cases) {
    EXPECT_EQ(os.getFormatWidth(String(c.fmt)), c.width) << c.fmt;
    EXPECT_EQ(os.getNoDecimals(String(c.fmt)), c.decimals) << c.fmt;
  }
}

TEST(OsBase, WidthOfEachKindFollowsItsFormat) {
  ReportCapture capture;
  Os_String os;
  os.setRealFormat("%12.4e");
  os.setIntFormat("%-6d");
  os.setLongFormat("%9ld");
  os.setCharFormat("%3c");
  os.setStringFormat("%20s");
  // The argument only picks the kind by its type, its value plays no part: 1.0 and 1.0f both
  // answer with the 12 of the real format.
  EXPECT_EQ(os.getFormatWidth(1.0), 12);
  EXPECT_EQ(os.getFormatWidth(1.0f), 12);
  EXPECT_EQ(os.getFormatWidth(1), 6);
  EXPECT_EQ(os.getFormatWidth(1L), 9);
  EXPECT_EQ(os.getFormatWidth('x'), 3);
  // A non-const char* stands for the string kind; the null pointer shows that no text is needed
  // behind it.
  EXPECT_EQ(os.getFormatWidth(static_cast<char*>(nullptr)), 20);
  EXPECT_EQ(os.getFormatWidth("%7d"), 7); // a literal is a format, not the string selector
  EXPECT_TRUE(capture.empty());
}

// Each set keeps just the format it replaces: "%e" pushes out "%g" and leaves "%10.3f" to return
// to. The second reset changes nothing, so a reset is neither a step further back nor a swap,
// which would bring "%e" again.
TEST(OsBase, FormatResetIsOneLevelDeep) {
  Os_String os("");
  EXPECT_EQ(os.getRealFormat(), "%g");
  os.setRealFormat("%10.3f");
  os.setRealFormat("%e");
  os.resetRealFormat();
  EXPECT_EQ(os.getRealFormat(), "%10.3f");
  os.resetRealFormat();
  EXPECT_EQ(os.getRealFormat(), "%10.3f");
}

TEST(OsBase, FormatSettersAcceptOnlyOneConversionOfTheirKind) {
  struct Case {
    int kind;
    const char* fmt;
    bool accepted;
  };
  // kind: 0 real, 1 int, 2 long, 3 char, 4 string
  const Case cases[] = {
      {0, "%g", true},    {0, "%12.4e", true}, {0, "x=%-8.2f%%", true},  {0, "%lf", true},
      {0, "%d", false},   {0, "%g %g", false}, {0, "%s", false},         {0, "%*g", false},
      {0, "%Lg", false},  {0, "%n", false},    {0, "no percent", false}, {0, "%", false},
      {1, "%5d", true},   {1, "%x", true},     {1, "%ld", false},        {1, "%s", false},
      {2, "%ld", true},   {2, "%d", true},     {2, "%lld", false},       {2, "%g", false},
      {3, "%c", true},    {3, "%3c", true},    {3, "%d", false},         {4, "%-20s", true},
      {4, "%s%s", false}, {4, "%n", false},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    Os_String os("");
    // Both tables are indexed by the kind, so their order must be that of the kind numbers: real,
    // int, long, char, string.
    String (Os_base::*get[])()
        const = {&Os_base::getRealFormat, &Os_base::getIntFormat, &Os_base::getLongFormat,
                 &Os_base::getCharFormat, &Os_base::getStringFormat};
    void (Os_base::*set[])(const String&) = {&Os_base::setRealFormat, &Os_base::setIntFormat,
                                             &Os_base::setLongFormat, &Os_base::setCharFormat,
                                             &Os_base::setStringFormat};
    // The starting format differs between kinds, so it is read from the fresh stream rather than
    // written down here; a refused format must leave it in force.
    const String before = (os.*get[c.kind])();
    (os.*set[c.kind])(String(c.fmt));
    const String after = (os.*get[c.kind])();
    if (c.accepted) {
      EXPECT_EQ(after, c.fmt) << c.fmt;
      EXPECT_TRUE(capture.empty()) << c.fmt;
    } else {
      EXPECT_EQ(after, before) << c.fmt;
      ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u) << c.fmt;
    }
  }
}

TEST(OsBase, MissingPercentIsReportedWithTheKindsLocation) {
  ReportCapture capture;
  Os_String os("");
  os.setIntFormat("abc");
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "Os_base::setIntFormat");
  EXPECT_EQ(capture.last().text, "format [abc] is missing %");
  // The refused text leaves the int format a new stream starts with.
  EXPECT_EQ(os.getIntFormat(), "%d");
}

TEST(OsBase, LongFormatsPrintTheirValue) {
  Os_String os("");
  // Printed before any long format is set, so this shows the starting format at work.
  os.put(123456789L);
  os.put(' ');
  os.setLongFormat("%ld");
  os.put(-5L);
  os.put(' ');
  // Eight places filled with zeros, in hexadecimal: 255 is ff and comes out as 000000ff.
  os.setLongFormat("%08lx");
  os.put(255L);
  EXPECT_EQ(os.getText(), "123456789 -5 000000ff");
}

TEST(StreamFormat, SaveAndResetOfTheDataFormat) {
  Os_String os("");
  EXPECT_EQ(os.getFormat(), ASCII);
  // The setter hands back the format it replaces, here the ASCII that the reset then restores.
  EXPECT_EQ(os.setFormat(BINARY), ASCII);
  os.resetFormat();
  EXPECT_EQ(os.getFormat(), ASCII);
  os.resetFormat();
  EXPECT_EQ(os.getFormat(), ASCII);
  os.setFormat(static_cast<Format_type>(2)); // taken without a test
  EXPECT_EQ(static_cast<int>(os.getFormat()), 2);

  Is_String is("x");
  is.setFormat(BINARY);
  is.resetFormat();
  EXPECT_EQ(is.getFormat(), ASCII);
}

// Input refuses a format outside the enum on both sides, 2 as well as -1, by an exception after
// the report, whereas the output stream takes 2.
TEST(StreamFormat, IllegalInputFormatIsFatal) {
  ReportCapture capture;
  Is_String is("x");
  EXPECT_THROW(is.setFormat(static_cast<Format_type>(2)), QvException);
  EXPECT_EQ(capture.last().location, "Is_base::setFormat");
  EXPECT_EQ(capture.last().text, "format=2 is an illegal value, check enum");
  EXPECT_THROW(is.setFormat(static_cast<Format_type>(-1)), QvException);
}

// The base classes are used by themselves here, so every call reaches the version that a back end
// gets when it has none of its own. Each one reports and gives a harmless answer: the line keeps
// its text, a get or put fails, the position is 0, and eof is true, which lets a loop that reads
// up to the end stop.
TEST(StreamBase, MissingOperationsAreReportedWithTheBackEndsName) {
  ReportCapture capture;
  Is_base is;
  String line("unchanged");
  is.getline(line, '\n');
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(capture.last().location, "Is_base::getline(String& word, char end)");
  EXPECT_EQ(capture.last().text, "Not impl. for class Is_base");
  EXPECT_TRUE(is.eof());
  EXPECT_EQ(capture.last().location, "Is_base::eof()");
  int i = 7;
  EXPECT_FALSE(is.get(i));
  // The location is compared character by character, the run of blanks before the i included.
  EXPECT_EQ(capture.last().location, "Is_base::get(int&    i)");

  Os_base os;
  EXPECT_FALSE(os.put(1.5));
  EXPECT_EQ(capture.last().location, "Os_base::put(double a)");
  EXPECT_EQ(capture.last().text, "Not impl. for class Os_base");
  EXPECT_EQ(os.getPosition(), 0);
  EXPECT_EQ(capture.last().location, "Os_base::getPosition()");
}

// A cast to the object's own class gives its address and one to another back end gives null, so
// the result can be tested to learn which back end is behind a base reference.
TEST(StreamBase, CastsAnswerForTheirOwnClass) {
  Is_String is("x");
  Os_String os("");
  EXPECT_EQ(is.cast2Is_String(), &is);
  EXPECT_EQ(is.cast2Is_istream(), nullptr);
  EXPECT_EQ(os.cast2Os_String(), &os);
  EXPECT_EQ(os.cast2Os_xdr(), nullptr);
  EXPECT_STREQ(is.getInfo(), "Is_String");
  EXPECT_STREQ(os.getInfo(), "Os_String");
}
