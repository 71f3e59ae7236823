/*
 * Checks a list of strings that can put a prefix before what is added, a list of such lists with a
 * current position, and the splitting of a text into tokens. The outer list works on the addresses
 * of its entries, so its operations change the caller's own lists.
 */
#include "bt/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Os.h"

namespace {

std::vector<std::string> strings(const ItemType_String& l) {
  std::vector<std::string> v;
  for (auto* p = l.getHead(); p; p = p->next)
    v.push_back(p->item.c_str());
  return v;
}

using qvtest::printed;

TEST(StringList, PrefixGoesInFrontOfAddedStrings) {
  StringList l;
  l.append("plain");
  l.setPrefix("set");
  l.append("a=1");
  // insert adds at the front and append at the back; both put the prefix and one blank before the
  // text, giving "set b=2" first.
  l.insert("b=2");
  EXPECT_STREQ(l.getPrefix().c_str(), "set");
  l.ItemType_String::append("raw"); // the list's own operations take the text as it is
  l.unsetPrefix();
  l.append("c");
  EXPECT_EQ(strings(l), (std::vector<std::string>{"set b=2", "plain", "set a=1", "raw", "c"}));
}

TEST(StringList, EmptyPrefixIsOneBlank) {
  StringList l;
  // An empty prefix is stored as one blank and no second blank is added, so "x" becomes " x".
  l.setPrefix("");
  l.append("x");
  EXPECT_EQ(strings(l), (std::vector<std::string>{" x"}));
  EXPECT_STREQ(l.getPrefix().c_str(), " ");
}

TEST(StringList, Print) {
  StringList l;
  EXPECT_EQ(printed(l), "StringList: empty (no strings!)\n");
  l.append("a");
  l.append("b");
  EXPECT_EQ(printed(l), "StringList: \"a\"\n\"b\"\n");
}

TEST(QvListsStringList, IterationStopsAtTheEnds) {
  // The lists are declared before ls, which holds their addresses, so they are destroyed after it.
  StringList a, b;
  QvLists_StringList ls;
  ls.append(&b);
  ls.insert(&a);
  EXPECT_EQ(ls.getNoEntries(), 2);
  EXPECT_EQ(ls.curr(), nullptr);
  EXPECT_EQ(ls.next(), nullptr); // no current node
  ls.start();
  EXPECT_EQ(ls.curr(), &a);
  // A step past either end returns null but leaves the current node where it was.
  EXPECT_EQ(ls.next(), &b);
  EXPECT_EQ(ls.next(), nullptr);
  EXPECT_EQ(ls.curr(), &b);
  ls.end();
  EXPECT_EQ(ls.prev(), &a);
  EXPECT_EQ(ls.prev(), nullptr);
  EXPECT_EQ(ls.curr(), &a);
  ls.remove();
}

TEST(QvListsStringList, RemovingAnEntryEmptiesItsList) {
  StringList a, b, c;
  a.append("1");
  b.append("2");
  c.append("3");
  QvLists_StringList ls;
  ls.append(&a);
  ls.append(&b);
  ls.append(&c);
  ls.start();
  ls.next();
  // The current entry is b at this point; removing it moves the current position on to c.
  ls.remove(&b);
  EXPECT_EQ(ls.curr(), &c);
  EXPECT_EQ(b.size(), 0);
  b.append("again"); // still usable by its owner
  EXPECT_EQ(b.size(), 1);
  StringList other;
  ls.remove(&other); // not in the list: nothing
  EXPECT_EQ(ls.getNoEntries(), 2);
  EXPECT_EQ(printed(ls), "StringList: \"1\"\n\nStringList: \"3\"\n\n");
  ls.remove();
  EXPECT_EQ(ls.getNoEntries(), 0);
  EXPECT_EQ(ls.curr(), nullptr);
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(c.size(), 0);
}

TEST(SplitIntoTokens, RunsOfDelimitersGiveNoEmptyTokens) {
  // The size of 5 is replaced by the number of tokens found, here 3.
  VecSimple_String tokens(5);
  splitIntoTokens(tokens, String("  1, 2,,3  "), " ,");
  ASSERT_EQ(tokens.size(), 3);
  EXPECT_STREQ(tokens(1).c_str(), "1");
  EXPECT_STREQ(tokens(2).c_str(), "2");
  EXPECT_STREQ(tokens(3).c_str(), "3");
  splitIntoTokens(tokens, String(""), " ,");
  EXPECT_EQ(tokens.size(), 3); // no tokens: unchanged
  splitIntoTokens(tokens, String(", ,"), " ,");
  EXPECT_EQ(tokens.size(), 3);
  EXPECT_STREQ(tokens(1).c_str(), "1");
  String s("a b");
  // The source text is still whole after the split, so the caller needs no copy.
  splitIntoTokens(tokens, s, " ");
  EXPECT_EQ(tokens.size(), 2);
  EXPECT_STREQ(s.c_str(), "a b");
}

} // namespace
