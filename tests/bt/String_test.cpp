/*
 * Checks the String class and the functions that turn boolean words into values and back. Copies
 * of a String share one counted text: a change made in place shows in the copies too, while
 * assigning a text, += and pureCopy give the String a text of its own. Positions count from 0, and
 * a negative start makes a search run backward from the end. Many tests are tables of inputs and
 * expected results; wrong arguments are checked through the report they raise and the value still
 * returned.
 */
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/String.h"
#include <gtest/gtest.h>

#include "TestSupport.h"
#include <sstream>
#include <type_traits>

// Numbers do not silently turn into texts of blanks.
static_assert(!std::is_convertible_v<int, String>);
static_assert(!std::is_convertible_v<char, String>);
static_assert(std::is_convertible_v<const char*, String>);

namespace {
// One change made to a copy of "  ab  " and the text both Strings must have after it. Where both
// texts are equal, the change went through the shared text.
struct SharingCase {
  const char* name;
  void (*change)(String& copy);
  const char* original_after; // text of the String the copy was made from
  const char* copy_after;
};

// Assigning a char fills the present length, so six characters become "xxxxxx" in both Strings.
// del(0, 2) takes away the two leading blanks and leaves the trailing ones.
const SharingCase sharing_cases[] = {
    {"strip on a copy", [](String& c) { c.strip(); }, "ab", "ab"},
    {"strip on a pure copy",
     [](String& c) {
       // Detaches the copy first; without this the strip would also change the original, as in the
       // row before.
       c = c.pureCopy();
       c.strip();
     },
     "  ab  ", "ab"},
    {"assign text", [](String& c) { c = "xyz"; }, "  ab  ", "xyz"},
    {"assign String", [](String& c) { c = String("q"); }, "  ab  ", "q"},
    {"+= text", [](String& c) { c += "!"; }, "  ab  ", "  ab  !"},
    {"+= char", [](String& c) { c += '!'; }, "  ab  ", "  ab  !"},
    {"assign char", [](String& c) { c = 'x'; }, "  ab  ", "xxxxxx"},
    {"del in place", [](String& c) { c.del(0, 2); }, "ab  ", "ab  "},
    {"replace in place", [](String& c) { c.replace(' ', '_'); }, "__ab__", "__ab__"},
    {"writable index", [](String& c) { c[2] = 'A'; }, "  Ab  ", "  Ab  "},
    {"redim in place", [](String& c) { c.redim(2); }, "  ", "  "},
};
} // namespace

TEST(String, SharingBetweenCopies) {
  for (const SharingCase& k : sharing_cases) {
    SCOPED_TRACE(k.name);
    // Built anew for each row, because an in-place change would otherwise carry over into the next
    // one.
    String original("  ab  ");
    String copy(original);
    EXPECT_EQ(original.getRefCount(), 2);
    k.change(copy);
    EXPECT_STREQ(original.c_str(), k.original_after);
    EXPECT_STREQ(copy.c_str(), k.copy_after);
  }
}

TEST(String, ConstructionAndAssignment) {
  EXPECT_STREQ(String().c_str(), "");
  EXPECT_STREQ(String(3).c_str(), "   ");
  EXPECT_STREQ(String('x').c_str(), "x");
  String e;
  // A char assigned to a String overwrites each character it has and does not change the length.
  // An empty String therefore stays empty, and "abc" becomes "xxx".
  e = 'x';
  EXPECT_TRUE(e.empty());
  String abc("abc");
  abc = 'x';
  EXPECT_STREQ(abc.c_str(), "xxx");
  String self("self");
  const String& same = self; // self-assignment, through a name the compiler does not flag
  self = same;
  EXPECT_STREQ(self.c_str(), "self");
  // The right side points into the String's own text, so the assignment must not release that text
  // before it has read it.
  self = self.c_str(); // own text assigned to itself
  EXPECT_STREQ(self.c_str(), "self");
  EXPECT_STREQ((String("ab") + String("cd")).c_str(), "abcd");
  EXPECT_STREQ(("<" + String("x") + ">").c_str(), "<x>");
}

TEST(String, NullPointersAreReportedAndGiveEmptyText) {
  ReportCapture cap;
  String s(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.empty());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "String::constructor (const char* s)");
  String t("old");
  t = static_cast<const char*>(nullptr);
  EXPECT_TRUE(t.empty());
  // The location quotes the text held before the assignment, "old", although the String is empty
  // by the time the report is read.
  EXPECT_EQ(cap.last().location, "String::operator=, string=\"old\"");
  EXPECT_EQ(cap.last().text, "=NULL-pointer! UNEXPECTED BEHAVIOUR! String is set to \"\"");
  // Comparing with a null pointer gives false and a report, not a crash.
  EXPECT_FALSE(String("a") == static_cast<const char*>(nullptr));
  EXPECT_EQ(cap.last().location, "String::op ==, string=\"a\"");
  EXPECT_EQ(cap.last().text, "rhs argument is a NULL string");
}

TEST(String, Strip) {
  // A single blank is kept, but three blanks strip to nothing. Tabs, line ends and other white
  // space go as well, while blanks inside the text stay.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{" ", " "}, {"   ", ""}, {"  ab  ", "ab"}, {"\t\nab\r\f\v", "ab"}, {"a b", "a b"}};
  for (const auto& c : cases) {
    String s(c.in);
    s.strip();
    EXPECT_STREQ(s.c_str(), c.out) << "[" << c.in << "]";
  }
}

TEST(String, Search) {
  const String s("abcabc");
  // A start of 0 or more searches forward from there. A negative one counts from the end and
  // searches backward: -3 is position 3 of "abcabc", so the "bc" at 4 is out of reach and the one
  // at 1 is found. An empty text or a start past the end gives -1.
  const struct {
    int start;
    const char* t;
    int expect;
  } cases[] = {{-1, "bc", 4}, {-1, "abc", 3}, {0, "bc", 1}, {2, "bc", 4}, {5, "bc", -1},
               {-3, "bc", 1}, {0, "", -1},    {0, "x", -1}, {9, "a", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(s.search(c.start, String(c.t)), c.expect) << c.t << " from " << c.start;
    EXPECT_EQ(s.index(String(c.t), c.start), c.expect);
  }
  // For a single char -4 is position 6 - 4 = 2, which is a 'c' itself; -7 lies before the text and
  // finds nothing.
  const struct {
    int start;
    char c;
    int expect;
  } chars[] = {{-1, 'c', 5}, {0, 'c', 2}, {3, 'a', 3}, {-4, 'c', 2}, {-7, 'a', -1}, {0, 'z', -1}};
  for (const auto& c : chars)
    EXPECT_EQ(s.search(c.start, c.c), c.expect) << c.c << c.start;
  EXPECT_EQ(String().search(0, 'a'), -1);
  EXPECT_TRUE(s.contains('b'));
  EXPECT_TRUE(s.contains(String("ca")));
  EXPECT_FALSE(s.contains(String("cb")));
}

TEST(String, Match) {
  // match returns the length matched, or -1. With a negative pos the match must end there: in
  // "abxy", -2 is the 'x', so "bx" fits, while at -4 there is no room for "ab". With exact set,
  // nothing may be left over in the direction of the match: "ab" ending at -3 reaches the start
  // and passes, but "xy" at -1 leaves "ab" and fails.
  const struct {
    const char* text;
    int pos;
    int exact;
    const char* t;
    int expect;
  } cases[] = {
      {"abxy", -1, 0, "xy", 2},    {"abxy", -1, 1, "xy", -1}, {"abxy", 0, 1, "abxy", 4},
      {"abxyz", 0, 1, "abxy", -1}, {"abxy", 0, 0, "ab", 2},   {"abxy", 0, 1, "ab", -1},
      {"abxy", 2, 1, "xy", 2},     {"abxy", 3, 0, "xy", -1},  {"abxy", 4, 0, "y", -1},
      {"abxy", -2, 0, "bx", 2},    {"abxy", -4, 0, "ab", -1}, {"", 0, 0, "a", -1},
      {"abxy", 0, 0, "", -1},      {"abxy", -3, 1, "ab", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(String(c.text).match(c.pos, c.exact, String(c.t)), c.expect)
        << c.text << " " << c.pos << " " << c.exact << " " << c.t;
  // Given a position, contains tests the match at that place and does not search the text; matches
  // also demands that nothing is left over.
  EXPECT_TRUE(String("abxy").contains(String("xy"), -1));
  EXPECT_TRUE(String("abxy").matches(String("abxy"), 0));
  EXPECT_FALSE(String("abxyz").matches(String("abxy"), 0));
}

TEST(String, Substrings) {
  const String s("a.b.c");
  // before and after leave the found part out, through and from include it, and at returns just
  // that part. The number is where the search starts, so after('.', -1) uses the last dot.
  // subString takes position and length and is cut to the text: from -1 with length 2, position 0
  // alone exists, giving "a". A miss gives an empty String.
  const struct {
    String got;
    const char* expect;
  } cases[] = {
      {s.through('.', 0), "a."},
      {s.after('.', -1), "c"},
      {s.before(String("b.")), "a."},
      {s.before('.'), "a"},
      {s.from('.', 2), ".c"},
      {s.at('b'), "b"},
      {s.at(String(".c")), ".c"},
      {s.through(String("b.")), "a.b."},
      {s.after(String("a.")), "b.c"},
      {s.from(String("b")), "b.c"},
      {s.subString(1, 3), ".b."},
      {s(2, 1), "b"},
      {s.before(2), "a."},
      {s.through(2), "a.b"},
      {s.after(2), ".c"},
      {s.from(2), "b.c"},
      {s.before('x'), ""},
      {s.after(String("zz")), ""},
      {s.subString(3, 10), ".c"},
      {s.subString(-1, 2), "a"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.got.c_str(), c.expect);
}

TEST(String, Delete) {
  String s("abcd");
  s.del(1, 2);
  EXPECT_STREQ(s.c_str(), "ad");
  String t("abcd");
  // A range that runs past the end deletes nothing, whereas subString would cut it to fit.
  t.del(3, 2);
  EXPECT_STREQ(t.c_str(), "abcd");
  t.del(String("bc"));
  EXPECT_STREQ(t.c_str(), "ad");
  String u("a-b-c");
  // The start of -1 picks the last '-', so the first one stays.
  u.del('-', -1);
  EXPECT_STREQ(u.c_str(), "a-bc");
}

TEST(String, Tokens) {
  const String s(" a, b,,c ");
  EXPECT_EQ(s.getNoTokens(" ,"), 3);
  String tok("unchanged");
  EXPECT_TRUE(s.getToken(tok, 2, " ,"));
  EXPECT_STREQ(tok.c_str(), "b");
  // Asking for a token by number, counted from 1, leaves tok alone when there is no such token.
  EXPECT_FALSE(s.getToken(tok, 4, " ,"));
  EXPECT_STREQ(tok.c_str(), "b");
  // The iteration goes on on its first buffer whichever String it is called on.
  const char* expect[] = {"a", "b", "c"};
  for (const char* e : expect) {
    // The call for "a" goes to s and starts the iteration; the next two are made on another String
    // and still deliver "b" and "c" from s.
    ASSERT_TRUE((e[0] == 'a' ? s : String("other text")).getToken(tok, " ,"));
    EXPECT_STREQ(tok.c_str(), e);
    EXPECT_EQ(s.getNoTokens(" ,"), 3); // counting in between does not disturb it
  }
  EXPECT_FALSE(s.getToken(tok, " ,"));
  // The end of an iteration empties tok, unlike a failed request by number.
  EXPECT_TRUE(tok.empty());
  ASSERT_TRUE(String("x y").getToken(tok, " ")); // a new iteration
  EXPECT_STREQ(tok.c_str(), "x");
  // Runs the iteration over "x y" to its end; its state outlives this test, so the "y" left over
  // would turn up in the next use of getToken.
  while (String().getToken(tok, " ")) {
  }
}

TEST(String, Comparisons) {
  // Order goes by character, not by length: "b" is greater than "abc", and a text is greater than
  // its own beginning.
  EXPECT_TRUE(String("abc") == "abc");
  EXPECT_TRUE(String("abc") < String("abd"));
  EXPECT_TRUE(String("b") > "abc");
  EXPECT_TRUE(String("abc") <= "abc");
  EXPECT_TRUE(String("abc") >= String("ab"));
  EXPECT_TRUE(String("abc") != "ab");
}

TEST(String, StreamsAndPrint) {
  std::ostringstream os;
  // An empty String is written as one blank, so it still takes up room in the output.
  os << String() << "|" << String("x");
  EXPECT_EQ(os.str(), " |x");
  std::istringstream is("  word1 word2");
  String w;
  is >> w;
  EXPECT_STREQ(w.c_str(), "word1");
  const std::string long_word(5000, 'L'); // read whole, not through a fixed buffer
  std::istringstream is2(" " + long_word + " x");
  is2 >> w;
  EXPECT_EQ(w.size(), 5000);
  qvtest::CaptureProcessStdout out;
  String s("text");
  // Exists to raise the reference count that print shows to 2.
  String t(s);
  s.print("label: ");
  s.print("");
  EXPECT_EQ(out.text(), "label: text [refcount=2]\nempty\n");
}

TEST(String, BooleanWords) {
  // The second argument picks the pair of words: 2 for ON and OFF, 3 for the qvSUCCESS pair, and
  // none for true and false.
  EXPECT_STREQ(bool2text(true, 2).c_str(), "ON");
  EXPECT_STREQ(bool2text(false, 3).c_str(), "qvFAILURE");
  EXPECT_STREQ(bool2text(true).c_str(), "true");
  const struct {
    const char* word;
    bool value;
  } words[] = {{"false", false}, {"true", true}, {"qvFALSE", false},   {"qvTRUE", true},
               {"OFF", false},   {"ON", true},   {"qvFAILURE", false}, {"qvSUCCESS", true},
               {"1", true},      {"0", false}};
  // Created before the loop, so that its being empty afterwards proves that no word in the table
  // was reported.
  ReportCapture cap;
  for (const auto& w : words)
    EXPECT_EQ(text2bool(w.word), w.value) << w.word;
  EXPECT_TRUE(cap.empty());
  // Blanks around the word are ignored, yet the caller's text must keep them. A plain copy shares
  // its text, so stripping one would show here.
  const String on(" ON ");
  EXPECT_TRUE(text2bool(on));
  EXPECT_STREQ(on.c_str(), " ON ");
  EXPECT_TRUE(on.getBool());
  // An unknown word counts as false and is reported without its blanks.
  EXPECT_FALSE(text2bool(" yes "));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "text2bool");
  EXPECT_EQ(cap.last().text, "Illegal boolean name = [yes]");
  bool b = false;
  assignEnum(b, "true");
  EXPECT_TRUE(b);
  EXPECT_TRUE(getValue("ON"));
  EXPECT_STREQ(getEnumValue(false, 2).c_str(), "OFF");
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 3u);
}

TEST(String, AccessAndSizes) {
  const struct {
    String s;
    int size;
    char first, last;
  } cases[] = {{String(), 0, '\0', '\0'},
               {String("abc"), 3, 'a', 'c'},
               {String(4), 4, ' ', ' '},
               {String('z'), 1, 'z', 'z'}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.s.size(), c.size);
    EXPECT_EQ(c.s.empty(), c.size == 0);
    EXPECT_EQ(c.s.ok(), c.size != 0);
    EXPECT_EQ(c.s.firstchar(), c.first);
    EXPECT_EQ(c.s.lastchar(), c.last);
  }
  String r("abc");
  String r2(r);
  // redim through r changes the shared text, so r2 also has two characters; they are blanks, as
  // the old content is not kept.
  r.redim(2);
  EXPECT_STREQ(r2.c_str(), "  ");
  // c_str() gives access to the shared text itself, so a write through it is seen in r2.
  r.c_str()[0] = 'q';
  EXPECT_STREQ(r2.c_str(), "q ");
}

TEST(String, UnsupportedAndNullArgumentsAreReported) {
  ReportCapture cap;
  char buf[] = "abc";
  // This constructor does not take the buffer: it reports an error and leaves the String empty.
  String b(buf, 3);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(cap.last().location, "String::constructor(buffer,length)");
  EXPECT_EQ(cap.last().text, "String cannot make use of buffer yet (it will try to delete it!)");
  String tok;
  EXPECT_EQ(String("a b").getNoTokens(nullptr), 0);
  EXPECT_EQ(cap.last().location, "String::getNoTokens(const char*)");
  EXPECT_FALSE(String("a b").getToken(tok, 1, nullptr));
  EXPECT_EQ(cap.last().text, "delimiter string is a NULL pointer");
  EXPECT_FALSE(String("a b").getToken(tok, nullptr));
  EXPECT_EQ(cap.last().location, "String::getToken (String&, const char*)");
  // One error for each call above: the constructor, the count and the two forms of getToken.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 4u);
}
