// The reader of whole texts: numbers that end where their syntax ends, lists of their count,
// keys, the blank rest, and the refusals that name the text, the item and what stands there.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/TextScan.h"
#include "bt/bt1/NumberText.h"

namespace {

// What number() reads from the start of text: "v=<value> rest=<what is left>", or "refused
// seen=<what it took>", "beyond seen=<what it took>" for a number the type cannot hold.
template <class T> std::string numberOf(const std::string& text) {
  Is is(text.c_str());
  T v{};
  std::string seen;
  bool beyond = true;
  const bool read = text_scan::number(is, v, seen, &beyond);
  std::string rest;
  for (char c; is->get(c);)
    rest += c;
  if (read && beyond)
    return "beyond and read";
  if (!read)
    return (beyond ? "beyond seen=" : "refused seen=") + seen;
  std::ostringstream s;
  s << "v=" << v << " rest=" << rest;
  return s.str();
}

} // namespace

TEST(TextScan, ANumberEndsWhereItsSyntaxEnds) {
  const struct {
    const char* text;
    const char* real;  // what number() makes of it as a real
    const char* whole; // and as a whole number
  } cases[] = {
      {"40", "v=40 rest=", "v=40 rest="},
      {" 4e1]", "v=40 rest=]", "refused seen=4e1"},
      {"2.0e+1,", "v=20 rest=,", "refused seen=2.0e"},
      {"40.)", "v=40 rest=)", "refused seen=40."},
      {".5 x", "v=0.5 rest= x", "refused seen=.5"},
      {"-16;", "v=-16 rest=;", "v=-16 rest=;"},
      {"16>", "v=16 rest=>", "v=16 rest=>"},
      {"1:5", "v=1 rest=:5", "v=1 rest=:5"},
      {"2O", "refused seen=2O", "refused seen=2O"},
      {"16x", "refused seen=16x", "refused seen=16x"},
      {"16.5", "v=16.5 rest=", "refused seen=16.5"},
      {"1.0000Oe+01", "refused seen=1.0000Oe", "refused seen=1.0000Oe"},
      {"0x5", "refused seen=0x5", "refused seen=0x5"},
      {"nan", "refused seen=nan", "refused seen=nan"},
      {"1e999", "beyond seen=1e999", "refused seen=1e999"},
      {"-1e999", "beyond seen=-1e999", "refused seen=-1e999"},
      {"1e999x", "refused seen=1e999x", "refused seen=1e999x"},
      {"1e308", "v=1e+308 rest=", "refused seen=1e308"},
      {"1e309)", "beyond seen=1e309", "refused seen=1e309"},
      {"1e-999", "v=0 rest=", "refused seen=1e"},
      {"99999999999", "v=1e+11 rest=", "beyond seen=99999999999"},
      {"-99999999999 ", "v=-1e+11 rest= ", "beyond seen=-99999999999"},
      {"2147483647", "v=2.14748e+09 rest=", "v=2147483647 rest="},
      {"2147483648,", "v=2.14748e+09 rest=,", "beyond seen=2147483648"},
      {"-2147483648", "v=-2.14748e+09 rest=", "v=-2147483648 rest="},
      {"-2147483649", "v=-2.14748e+09 rest=", "beyond seen=-2147483649"},
      {"1e", "refused seen=1e", "refused seen=1e"},
      {"1e+ ", "refused seen=1e+", "refused seen=1e"},
      {".", "refused seen=.", "refused seen=."},
      {"-", "refused seen=-", "refused seen=-"},
      {"", "refused seen=", "refused seen="},
      {"x", "refused seen=x", "refused seen=x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberOf<double>(c.text), c.real);
    EXPECT_EQ(numberOf<int>(c.text), c.whole);
  }
  // A number longer than the readers take is one its type cannot hold.
  const std::string longer(qv_detail::maxNumberText + 1, '1');
  EXPECT_EQ(numberOf<double>(longer), "beyond seen=" + longer);
  EXPECT_EQ(numberOf<int>(longer), "beyond seen=" + longer);
}

TEST(TextScan, ListsHoldTheirCount) {
  const struct {
    const char* text;
    const char* form;
    const char* read;    // the numbers, blank-separated, or null
    const char* problem; // the refusal's reason, or null
  } cases[] = {
      {"[32,16]", "[,]", "32 16", nullptr},
      {"[ 32 , 16 ] rest", "[,]", "32 16", nullptr},
      {"(1.5 -2)", "( )", "1.5 -2", nullptr},
      {"[1:5]", "[:]", "1 5", nullptr},
      {"[32 16]", "[,]", nullptr, "expected ',' after number 1 of the list, found \"16]\""},
      {"[32]", "[,]", nullptr, "the list hold 1 number, not 2"},
      {"[32,16,8]", "[,]", nullptr, "the list hold more than 2 numbers, found \",8]\""},
      {"(32,16)", "[,]", nullptr, "expected '[' to open the list, found \"(32,16)\""},
      {"[32;16]", "[,]", nullptr, "expected ',' after number 1 of the list, found \";16]\""},
      {"[32,1O]", "[,]", nullptr, "number 2 of the list is \"1O\", not a number"},
      {"[32,", "[,]", nullptr, "number 2 of the list is missing, found the end of the text"},
      {"[32,16", "[,]", nullptr, "expected ']' to close the list, found the end of the text"},
      {"(1 2 3)", "( )", nullptr, "the list hold more than 2 numbers, found \"3)\""},
      {"(1,2)", "( )", nullptr,
       "number 1 of the list is followed by \",2)\", where a blank and number 2 belong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Is is(c.text);
    ReportCapture cap;
    text_scan::TextReader text(is, "here", "the text", "nothing is changed");
    std::vector<double> v;
    const bool read = text.list(2, v, "the list", c.form);
    if (c.read) {
      ASSERT_TRUE(read);
      EXPECT_TRUE(cap.empty());
      std::ostringstream s;
      s << v[0] << " " << v[1];
      EXPECT_EQ(s.str(), c.read);
      continue;
    }
    EXPECT_FALSE(read);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "here");
    EXPECT_EQ(cap.last().text,
              std::string("the text \"") + c.text + "\": " + c.problem + "; nothing is changed");
  }
}

TEST(TextScan, KeysWordsAndTheBlankRest) {
  ReportCapture cap;
  Is is(String(" d = 2, elm_tp=ElmB4n2D  \n"));
  text_scan::TextReader text(is, "here", "the text", "nothing is changed");
  std::string key, word;
  int d = 0;
  ASSERT_TRUE(text.key(key, "the dimension"));
  EXPECT_EQ(key, "d");
  ASSERT_TRUE(text.whole(d, "the dimension"));
  EXPECT_EQ(d, 2);
  EXPECT_TRUE(text.accept(','));
  EXPECT_FALSE(text.accept(','));
  ASSERT_TRUE(text.key(key, "the element key"));
  EXPECT_EQ(key, "elm_tp");
  ASSERT_TRUE(text.word(word, "the element type"));
  EXPECT_EQ(word, "ElmB4n2D");
  EXPECT_TRUE(text.end("the element type"));
  EXPECT_TRUE(cap.empty());
  // A key without its '=', and something after the last item.
  for (const auto& [in, report] : {
           std::pair<const char*, const char*>{
               "d2 [0,1]",
               "the text \"d2 [0,1]\": expected '=' after \"d2\" (the dimension), found "
               "\"[0,1]\"; nothing is changed"},
           {"=2", "the text \"=2\": expected the dimension (a word and '='), found \"=2\"; nothing "
                  "is changed"},
       }) {
    Is bad(in);
    text_scan::TextReader t(bad, "here", "the text", "nothing is changed");
    EXPECT_FALSE(t.key(key, "the dimension"));
    EXPECT_EQ(cap.last().text, report);
  }
  Is rest("2 junk and more of it, beyond what a report quotes");
  text_scan::TextReader t(rest, "here", "a text", "nothing is changed");
  ASSERT_TRUE(t.whole(d, "d"));
  EXPECT_FALSE(t.end("d"));
  EXPECT_EQ(cap.last().text,
            "a text \"2 junk and more of it, beyond what a report quotes\": \"junk "
            "and more of it, bey...\" follows d, where the text ends; nothing "
            "is changed");
  // The end of a line: what follows on the next line is not read.
  Is lines("7  \nnext line");
  text_scan::TextReader l(lines, "here", "a text", "nothing is changed");
  ASSERT_TRUE(l.whole(d, "d"));
  EXPECT_TRUE(l.endOfLine("d"));
  EXPECT_EQ(l.next(), 'n');
  EXPECT_EQ(cap.reports().size(), 3u);
}

// What a refusal quotes shows a character outside printable ASCII by its code, in the answer
// quoted whole and in what stands where an item belongs: a minus sign U+2212 or a no-break space
// typed for '-' or ' ', a byte that is no character of UTF-8, and a character of several bytes
// that the quote's 24 characters reach is taken whole.
TEST(TextScan, CharactersOutsideAsciiAreShownByTheirCode) {
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      {"[1,\xE2\x88\x92"
       "2]",
       "the text \"[1,<U+2212>2]\": number 2 of the list is missing, found \"<U+2212>2]\"; "
       "nothing is changed"},
      {"[1,\xC2\xA0"
       "2]",
       "the text \"[1,<U+00A0>2]\": number 2 of the list is missing, found \"<U+00A0>2]\"; "
       "nothing is changed"},
      {"[1,\xA0"
       "2]",
       "the text \"[1,<0xA0>2]\": number 2 of the list is missing, found \"<0xA0>2]\"; nothing "
       "is changed"},
      {"[1,\x01"
       "2]",
       "the text \"[1,<U+0001>2]\": number 2 of the list is missing, found \"<U+0001>2]\"; "
       "nothing is changed"},
      // a text of several lines is not quoted; the 24th character of the quote is U+2212
      {"[1,;;;;;;;;;;;;;;;;;;;;;;;\xE2\x88\x92"
       "yz\n",
       "the text: number 2 of the list is missing, found "
       "\";;;;;;;;;;;;;;;;;;;;;;;<U+2212>...\"; nothing is changed"},
      {"[1,;;;;;;;;;;;;;;;;;;;;;;;\xE2\x88\x92\n",
       "the text: number 2 of the list is missing, found \";;;;;;;;;;;;;;;;;;;;;;;<U+2212>\"; "
       "nothing is changed"},
      // a character cut short by the end of the text is shown byte by byte
      {"[1,\xE2\x88\n", "the text: number 2 of the list is missing, found \"<0xE2><0x88>\"; "
                        "nothing is changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Is is{String(c.text)};
    ReportCapture cap;
    text_scan::TextReader text(is, "here", "the text", "nothing is changed");
    std::vector<double> v;
    EXPECT_FALSE(text.list(2, v, "the list"));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.report);
  }
}

// An item named by a format and its numbers is put together only for a refusal, and then as the
// format says.
TEST(TextScan, NumberedItemsAreNamedInTheirRefusal) {
  ReportCapture cap;
  Is is(String("12 (3,4x)\n"));
  text_scan::TextReader text(is, "here", "the text", "nothing is changed");
  int n = 0;
  double x = 0;
  ASSERT_TRUE(text.whole(n, text_scan::Item("the number of node %d", 1)));
  ASSERT_TRUE(text.expect('(', text_scan::Item("before node %d", n)));
  ASSERT_TRUE(text.real(x, text_scan::Item("coordinate %d of node %d", 1, n)));
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(text.expect(')', text_scan::Item("after coordinate %d of node %d", 1, n)));
  EXPECT_EQ(cap.last().text,
            "the text: expected ')' after coordinate 1 of node 12, found \",4x)\"; nothing is "
            "changed");
  Is rest(String("4x)\n"));
  text_scan::TextReader r(rest, "here", "the text", "nothing is changed");
  EXPECT_FALSE(r.real(x, text_scan::Item("coordinate %d of node %d", 2, 12)));
  EXPECT_EQ(cap.last().text,
            "the text: coordinate 2 of node 12 is \"4x\", not a number; nothing is changed");
}

namespace {

// The values of R, degrees and the points that a text of key=number pairs gives, each pair read
// as the readers of keyed texts read it (a free label gives the first value not given), or the
// refusal that stops it.
std::string keyedValues(const char* in) {
  ReportCapture cap;
  Is is(in);
  text_scan::TextReader text(is, "here", "the text", "nothing is changed");
  text_scan::Keys keys({{"the radius R", "R"},
                        {"the angle in degrees", "degrees"},
                        {"the number of points", "npts points"}});
  double v[3] = {0, 0, 0};
  for (int n = 0; n < keys.size(); ++n) {
    std::string k;
    int j = keys.next();
    if (!text.key(k, keys.item(j).c_str()) || !keys.give(text, k, j) ||
        !text.real(v[j], keys.item(j).c_str()))
      return cap.reports().size() == 1 ? cap.last().text : "several reports";
  }
  if (!cap.empty() || !text.end("the values"))
    return "unexpected report: " + cap.last().text;
  std::ostringstream s;
  s << v[0] << " " << v[1] << " " << v[2];
  return s.str();
}

} // namespace

// A key names its value in any case and wherever it stands; any other word before '=' is a free
// label of the first value not given, and names that value from then on; a value given twice is
// refused, naming the key and what gave the value before.
TEST(TextScan, AKeyNamesOneValueGivenOnce) {
  const struct {
    const char* text;
    const char* read; // the values, or the refusal between the quoted text and the outcome
  } cases[] = {
      {"R=1 degrees=90 npts=30", "1 90 30"},
      {"r=1 DEGREES=90 Points=30", "1 90 30"},
      {"Degrees=90 r=1 npts=30", "1 90 30"},
      {"points=30 degrees=90 R=1", "1 90 30"},
      {"radius=1 angle=90 n=30", "1 90 30"},
      {"degrees=90 radius=1 n=30", "1 90 30"},
      {"npts=30 radius=1 angle=90", "1 90 30"},
      {"R=1 r=2 npts=3", "\"r=\" is given twice (the radius R)"},
      {"npts=3 R=1 POINTS=4", "\"POINTS=\" is given twice (the number of points)"},
      {"radius=1 R=2 npts=3", "\"R=\" names the radius R, which the free label \"radius=\" gave "
                              "before"},
      {"radius=1 degrees=2 radius=3", "\"radius=\" is given twice (the radius R)"},
      {"radius=1 degrees=2 RADIUS=3", "1 2 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string read = keyedValues(c.text);
    if (std::isdigit(static_cast<unsigned char>(c.read[0])))
      EXPECT_EQ(read, c.read);
    else
      EXPECT_EQ(read,
                std::string("the text \"") + c.text + "\": " + c.read + "; nothing is changed");
  }
  // Keys are the same in any case; a key begins with a letter in either case.
  EXPECT_TRUE(text_scan::sameKey("nTriD", "NTRID"));
  EXPECT_FALSE(text_scan::sameKey("nTriD", "nTri"));
  EXPECT_TRUE(text_scan::keyBegins("GRADING", 'g'));
  EXPECT_TRUE(text_scan::keyBegins("grad", 'g'));
  EXPECT_FALSE(text_scan::keyBegins("div", 'g'));
  EXPECT_FALSE(text_scan::keyBegins("", 'g'));
}
