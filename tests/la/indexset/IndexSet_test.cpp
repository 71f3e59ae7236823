/*
 * Walks integer index sets (plain, stepped and reordered boxes, boxes with obstacles, unions) and
 * compares the points with lists written out or enumerated independently, then feeds the sets and
 * their parameter object good and bad text. A walk binds a point vector at its start, and each
 * step then writes the next index into that vector. The helpers collect such walks in both
 * directions, and expectReverse ties them to the expected list and to size(). Error paths run
 * under a ReportCapture, whose reports are compared word for word, while a fatal report also
 * arrives as a QvException. Refusal cases start from a set of known size, so that an unwanted
 * change shows in the count afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/indexset/IndexSetBox.h"
#include "la/indexset/IndexSetBoxObstacles.h"
#include "la/indexset/IndexSetUnion.h"
#include "la/indexset/IndexSet_prm.h"

namespace {

using Points = std::vector<std::vector<int>>;

// Ptv0dint counts its components from 1 and std::vector from 0; the copy makes points comparable
// and printable by gtest.
std::vector<int> vec(const Ptv0dint& p) {
  std::vector<int> v;
  for (int k = 1; k <= p.n; ++k)
    v.push_back(p(k));
  return v;
}

// The inverse of vec. It serves dimensions known only at run time, and one-component points, where
// ptv({4}) gives the point (4).
Ptv0dint ptv(std::vector<int> v) {
  Ptv0dint p(int(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k)
    p(int(k + 1)) = v[k];
  return p;
}

// Collects a full forward walk. The iterator writes into p, so p has to live until the walk ends,
// and vec(p) takes a copy before the next step overwrites it. The limit of 100000 points stops a
// walk that would not end; the iterator is then still active and the isIterating check fails
// instead of the test hanging. Sets passed in must therefore stay within that limit.
Points forward(IndexSet& s) {
  Points out;
  Ptv0dint p(s.dim());
  s.startIterator(p);
  while (s.iterate() && out.size() < 100000)
    out.push_back(vec(p));
  EXPECT_FALSE(s.isIterating());
  return out;
}

// The same walk from the last index to the first, with the same limit and end check. The points
// are returned in the order visited, so the caller reverses them before comparing.
Points backward(IndexSet& s) {
  Points out;
  Ptv0dint p(s.dim());
  s.startReverseIterator(p);
  while (s.reverseIterate() && out.size() < 100000)
    out.push_back(vec(p));
  EXPECT_FALSE(s.isIterating());
  return out;
}

// Every index of the box, first component fastest (an independent enumeration).
Points boxPoints(const std::vector<int>& lo, const std::vector<int>& hi) {
  // Expects lo[k] <= hi[k] in every direction, since the first point is stored before any bound is
  // looked at.
  Points out;
  std::vector<int> p(lo);
  const int n = int(lo.size());
  for (;;) {
    out.push_back(p);
    int k = 0;
    // Counts like an odometer: a component that passes its upper bound returns to the lower one
    // and carries into the next. For (1,1)x(2,2), after (2,1) the first component becomes 3,
    // returns to 1, and the second becomes 2, giving (1,2). After (2,2) both wrap, k reaches n and
    // the enumeration is complete.
    while (k < n && ++p[k] > hi[k]) {
      p[k] = lo[k];
      ++k;
    }
    if (k == n)
      return out;
  }
}

// Holds a set to three things at once: the forward walk gives the expected points in order, size()
// agrees with the number visited, and the backward walk is its exact mirror. Both walks run to
// their end, so the set can be started again afterwards.
void expectReverse(IndexSet& s, const Points& expected) {
  const Points f = forward(s);
  EXPECT_EQ(f, expected);
  EXPECT_EQ(int(f.size()), s.size());
  Points b = backward(s);
  std::reverse(b.begin(), b.end());
  EXPECT_EQ(b, f);
}

TEST(IndexSetBox, SmallBoxOrder) {
  IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(2, 2));
  Ptv0dint v(2);
  box.startIterator(v);
  const Points expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
  for (const auto& e : expected) {
    ASSERT_TRUE(box.iterate());
    EXPECT_EQ(vec(v), e);
  }
  // The step after the last index returns false and also ends the iteration, so no stopIterator
  // call is needed after a complete walk.
  EXPECT_FALSE(box.iterate());
  EXPECT_FALSE(box.isIterating());
}

TEST(IndexSetBox, StepsOrderAndLines) {
  IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(3, 2));
  EXPECT_EQ(box.size(), 6);
  // Lines run along the first direction, so a 3 by 2 box has two of them and (3,2) lies on the
  // second.
  EXPECT_EQ(box.getLineNumber(Ptv0dint(3, 2)), 2);
  IndexSetBox stepped(Ptv0dint(1, 1), Ptv0dint(5, 2));
  // Step 2 in the first direction visits 1, 3 and 5, and step 1 in the second visits 1 and 2: 3 *
  // 2 = 6 indices, and 3 for direction 1 in getNoLines.
  stepped.setSteps(Ptv0dint(2, 1));
  EXPECT_EQ(stepped.size(), 6);
  EXPECT_EQ(stepped.getNoLines(1), 3);
  expectReverse(stepped, {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {3, 2}, {5, 2}});
  // The order lists directions from fastest to slowest, so (2,1) runs the second component first:
  // (1,1), (1,2), then (2,1).
  IndexSetBoxItOrder ordered(Ptv0dint(1, 1), Ptv0dint(3, 2), Ptv0dint(2, 1));
  expectReverse(ordered, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}});
  IndexSetBox single(ptv({4}), ptv({4}));
  expectReverse(single, {{4}});
  ReportCapture cap;
  // An order must name each direction once; (2,2) repeats the second and leaves out the first. The
  // constructor reports this without throwing.
  IndexSetBoxItOrder bad(Ptv0dint(1, 1), Ptv0dint(3, 2), Ptv0dint(2, 2));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "The iteration order is not properly defined !");
}

TEST(IndexSet, RandomBoxesObstaclesAndUnionsReverseExactly) {
  // The fixed seed makes the sequence of draws repeat from run to run, so a failing trial can be
  // reproduced. Adding or moving a pick call changes the draws that follow it.
  std::mt19937 rng(12345);
  auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  for (int trial = 0; trial < 60; ++trial) {
    // Cycles through one, two and three dimensions. With at most 5 indices per direction the
    // largest box has 125 points, far below the limit of the walks.
    const int n = 1 + trial % 3;
    std::vector<int> lo(n), hi(n);
    for (int k = 0; k < n; ++k) {
      lo[k] = pick(-3, 3);
      hi[k] = lo[k] + pick(0, 4);
    }
    const Points all = boxPoints(lo, hi);
    IndexSetBox box(ptv(lo), ptv(hi));
    expectReverse(box, all);
    // Obstacles: a random subset, in iteration order.
    const int percent = pick(0, 100);
    VecSimpleH_Ptv_int* list = new VecSimpleH_Ptv_int();
    Points kept, dropped;
    // A draw from 1 to 100 is compared with percent, so 0 drops no point and 100 drops all of
    // them; the range thus includes an empty obstacle list and a set with no index left. Going
    // through the box in its own order keeps both lists in iteration order, as the obstacle list
    // requires.
    for (const auto& p : all)
      (pick(1, 100) <= percent ? dropped : kept).push_back(p);
    list->makeNew(int(dropped.size()));
    for (std::size_t i = 0; i < dropped.size(); ++i)
      (*list)(int(i + 1)) = ptv(dropped[i]);
    IndexSetBoxObstacles obst(ptv(lo), ptv(hi));
    obst.insert(*list, false);
    EXPECT_TRUE(obst.checkObstacles());
    SCOPED_TRACE(trial);
    expectReverse(obst, kept);
    // A union of the box and the obstacle set.
    IndexSetUnion u(2);
    u.add(box, true);
    u.add(obst, true);
    // The union does not merge duplicates: it walks its members one after another, so an index
    // that is in both the box and the obstacle set is expected twice and counted twice by size().
    Points both(all);
    both.insert(both.end(), kept.begin(), kept.end());
    expectReverse(u, both);
  }
}

// A 4 by 2 box has 8 indices, and the three obstacles leave 5. The matrix form of insert takes one
// obstacle per row and one component per column, with rows in iteration order: (2,1), (3,1),
// (1,2).
TEST(IndexSetBoxObstacles, FivePointExample) {
  IndexSetBoxObstacles s(Ptv0dint(1, 1), Ptv0dint(4, 2));
  MatSimple_int m(3, 2);
  m(1, 1) = 2;
  m(1, 2) = 1;
  m(2, 1) = 3;
  m(2, 2) = 1;
  m(3, 1) = 1;
  m(3, 2) = 2;
  s.insert(m);
  EXPECT_EQ(s.size(), 5);
  expectReverse(s, {{1, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}});
  // Copies share the list.
  IndexSetBoxObstacles copy(s);
  VecSimpleH_Ptv_int none;
  // The empty list is inserted into s, yet the count is read from the copy: zero there shows that
  // insert changes the shared list itself and does not give s a list of its own.
  s.insert(none, true);
  EXPECT_EQ(copy.getNoObstacles(), 0);
  MatSimple_int outside(1, 2);
  // First component 0 is just below the box's lower bound of 1. checkObstacles both returns false
  // and reports the obstacle by its number, counted from 1.
  outside(1, 1) = 0;
  outside(1, 2) = 1;
  s.insert(outside);
  ReportCapture cap;
  EXPECT_FALSE(s.checkObstacles());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Obstacle #1 outside index set bounding box");
}

TEST(IndexSetBoxObstacles, WholeLinesAndLineEnds) {
  IndexSetBoxObstacles s(Ptv0dint(1, 1), Ptv0dint(3, 3));
  MatSimple_int m(4, 2);
  const int pts[4][2] = {{3, 1}, {1, 2}, {2, 2}, {3, 2}};
  for (int i = 0; i < 4; ++i) {
    m(i + 1, 1) = pts[i][0];
    m(i + 1, 2) = pts[i][1];
  }
  s.insert(m);
  expectReverse(s, {{1, 1}, {2, 1}, {1, 3}, {2, 3}, {3, 3}});
}

// The printed set reads back with its obstacles (they were dropped without a word); the list is
// read whole: its count, name, numbering, components inside the box and in iteration order.
TEST(IndexSetBoxObstacles, PrintedTextReadsBackWhole) {
  IndexSetBoxObstacles s(Ptv0dint(1, 1), Ptv0dint(4, 2));
  MatSimple_int m(2, 2);
  const int points[2][2] = {{2, 1}, {3, 2}};
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 2; ++k)
      m(i, k) = points[i - 1][k - 1];
  s.insert(m);
  const std::string text = qvtest::printed(s);
  ASSERT_NE(text.find("[2]  obstacles $"), std::string::npos) << text;
  const std::string box =
      "\n>index_set_storage = IndexSetBoxObstacles >nsd = 2 >index_set_string = { (1,1)x(4,2) } \n";
  // The order rows follow from the position in the 4 by 2 box, first component fastest: (2,1) is
  // number 2 and (3,2) is number 7. Positions must strictly increase, so the swapped pair is
  // refused and so is the repeated (2,1).
  const struct {
    std::string text;
    const char* problem; // the refusal, or null: the set of s is read
  } cases[] = {
      {text, nullptr},
      {box + "[2] obstacles $ (1)=2 1 (2)=3 2", nullptr},
      {box + "[2]  obstacles $  \n  (1)=2 1     (2)=3 2x  \n",
       "component 2 of obstacle 2 is \"2x\", not a whole number"},
      {box + "[2]  obstacles $  \n  (1)=2 1     (2)=3  \n",
       "component 2 of obstacle 2 is missing, found the end of the text"},
      {box + "[2]  obstacles $  \n  (1)=2 1     (3)=3 2  \n", "obstacle 2 is numbered 3"},
      {box + "[2]  obstacles $  \n  (1)=3 2     (2)=2 1  \n",
       "obstacle 2 does not follow obstacle 1 in the box's iteration order"},
      {box + "[2]  obstacles $  \n  (1)=2 1     (2)=2 1  \n",
       "obstacle 2 does not follow obstacle 1 in the box's iteration order"},
      {box + "[2]  obstacles $  \n  (1)=2 1     (2)=5 2  \n",
       "component 1 of obstacle 2 is 5, outside the box's 1..4"},
      {box + "[9]  obstacles $", "9 obstacles, where the box of 8 indices holds 0 to 8"},
      {box + "[2]  points $", "expected the name obstacles after [2], found \"points\""},
      {box + "[2O]  obstacles $", "the number of obstacles is \"2O\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as a 2 by 2 box with 4 indices, so that a size of 8 later can come only from the
    // corners in the text.
    IndexSetBoxObstacles r(Ptv0dint(1, 1), Ptv0dint(2, 2));
    ReportCapture cap;
    r.scan(Is(c.text.c_str()));
    if (!c.problem) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(forward(r), forward(s));
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "IndexSetBoxObstacles::scan");
    EXPECT_EQ(cap.last().text,
              std::string("the obstacle list: ") + c.problem + "; the set has no obstacles");
    EXPECT_EQ(r.getNoObstacles(), 0);
    // A refused obstacle list does not undo the box: the corners of the text are kept, giving all
    // 4 * 2 indices without obstacles. This differs from the order of an IndexSetBoxItOrder, where
    // a refusal leaves the whole set unchanged.
    EXPECT_EQ(r.size(), 8);
  }
}

TEST(IndexSet, IteratorMisuseIsReported) {
  IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(2, 2));
  Ptv0dint v(2), w(3);
  ReportCapture cap;
  // A vector of the wrong dimension is refused before anything starts, so the set stays inactive
  // and the next start is a valid first one.
  box.startIterator(w);
  EXPECT_EQ(cap.last().text, "argument vector of wrong dimension d=3, should be d=2");
  EXPECT_FALSE(box.isIterating());
  box.startIterator(v);
  // The start before this one left the iterator active, and a second start is reported until the
  // walk is finished or stopped.
  box.startIterator(v);
  EXPECT_EQ(cap.last().text, "The iterator is not finished, call stopIterator !");
  cap.clear();
  {
    // Made on the heap so that the destructor runs at the delete, inside the capture: destroying a
    // set in the middle of a walk is itself reported.
    auto* left = new IndexSetBox(Ptv0dint(1, 1), Ptv0dint(2, 2));
    left->startIterator(v);
    left->iterate();
    delete left;
  }
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "The iterator is active ! ( use stopIterator() )");
  // The box is still active from its earlier start. Stopping it here keeps its own destruction
  // from raising the report just checked.
  box.stopIterator();
  cap.clear();
  IndexSetBox z;
  z.setDim(0);
  EXPECT_EQ(cap.last().text, "Dimension out of order (zero or negative) !");
  EXPECT_EQ(z.dim(), 0);
}

TEST(IndexSetBox, TextForms) {
  IndexSetBox a;
  // The default box has no dimension of its own, so the leading 2 supplies it. The corner
  // separator may be a capital X.
  a.scan(Is("2 (0,0)X(3,3)"));
  EXPECT_EQ(a.dim(), 2);
  EXPECT_EQ(vec(a.maxIndex()), std::vector<int>({3, 3}));
  IndexSetBox b(2);
  b.scan(Is("(0,0)x(3,3)"));
  EXPECT_EQ(vec(b.minIndex()), std::vector<int>({0, 0}));
  EXPECT_EQ(b.size(), 16);
  {
    ReportCapture cap;
    IndexSetBox c(2);
    // Without the opening parenthesis the text begins with a digit, so the first 1 is taken as the
    // dimension, which is why the report speaks of nsd = 1.
    c.scan(Is("1,1)x(2,2)"));
    EXPECT_EQ(cap.reports()[0].text.rfind("Wrong format, have read nsd = 1 and therafter", 0), 0u);
  }
  IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(10, 10));
  const std::string text = qvtest::printed(box);
  EXPECT_EQ(text,
            "\n>index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(10,10) } \n");
  IndexSetBox back;
  // Steps set before the scan must not survive it. With step 2 the 10 by 10 box would have 5 * 5 =
  // 25 indices; back at step 1 it has 100.
  back.setSteps(Ptv0dint(2, 2));
  back.scan(Is(text.c_str()));
  EXPECT_EQ(vec(back.getSteps()), std::vector<int>({1, 1}));
  EXPECT_EQ(back.size(), 100);
}

// The forms of the box text taken (the print form, the count and the corners, the corners alone)
// and those refused, each named in an error before the fatal refusal; the box is then unchanged.
TEST(IndexSetBox, TextsAreReadWhole) {
  // Each row sets either taken or problem, and the other is null. The scan stops after the corners
  // and a closing brace, so the words behind the brace in the (-1,0)x(3,3) row are not an error.
  const struct {
    const char* text;
    const char* taken;   // the box read as printed, or null
    const char* problem; // the error naming what is wrong, or null
  } cases[] = {
      {"\n>index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(10,10) } \n",
       "(1,1)x(10,10)", nullptr},
      {"\n>index_set_storage = IndexSetBox \n>nsd = 2 \n>index_set_string = { (1,1)x(3,3) } \n",
       "(1,1)x(3,3)", nullptr},
      {"> index_set_storage = Any > nsd = 2 > index_set_string = {(1,1) x (3,3)}", "(1,1)x(3,3)",
       nullptr},
      {"2 (0,0)X(3,3)", "(0,0)x(3,3)", nullptr},
      {" 2\n( 0 , 0 ) x ( 3 , 3 ) ", "(0,0)x(3,3)", nullptr},
      {"(-1,0)x(3,3) } what follows is the caller's", "(-1,0)x(3,3)", nullptr},
      {"1 (4)x(4)", "(4)x(4)", nullptr},
      {"2 (0,0)(3,3)", nullptr, "expected 'x' between the corners, found \"(3,3)\""},
      {"2 (0 0)x(3,3)", nullptr,
       "expected ',' after number 1 of the minimum corner's components, found \"0)x(3,3)\""},
      {"2 (0,0,0)x(3,3)", nullptr,
       "the minimum corner's components hold more than 2 numbers, found \",0)x(3,3)\""},
      {"2 (0,0)x(3)", nullptr, "the maximum corner's components hold 1 number, not 2"},
      {"2 (0,0)x(3,3O)", nullptr,
       "number 2 of the maximum corner's components is \"3O\", not a whole number"},
      {"2 (0,0.5)x(3,3)", nullptr,
       "number 2 of the minimum corner's components is \"0.5\", not a whole number"},
      {"2x (0,0)x(3,3)", nullptr, "the dimension nsd is \"2x\", not a whole number"},
      {"2 0,0)x(3,3)", nullptr,
       "expected '(' to open the minimum corner's components, found \"0,0)x(3,3)\""},
      {">index_set_storage = IndexSetBox >nsd = 2 3 >index_set_string = { (1,1)x(3,3) }", nullptr,
       "expected '>' before index_set_string=, found \"3 >index_set_string = { ...\""},
      {">index_set_storage = IndexSetBox >dims = 2 >index_set_string = { (1,1)x(3,3) }", nullptr,
       "expected the key nsd=, found \"dims=\""},
      {">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = (1,1)x(3,3)", nullptr,
       "expected '{' to open the corners, found \"(1,1)x(3,3)\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(2, 2));
    if (c.taken) {
      box.scan(Is(c.text));
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(std::string(box.minIndex().printAsIndex().c_str()) + "x" +
                    box.maxIndex().printAsIndex().c_str(),
                c.taken);
      continue;
    }
    EXPECT_THROW(box.scan(Is(c.text)), QvException);
    // A refusal makes two reports in a fixed order: first the error that quotes the text and names
    // the fault, then the general fatal one that throws.
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.reports()[0].text, std::string("the index set text \"") + c.text +
                                         "\": " + c.problem + "; the index set is not changed");
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, "object not initialized (wrong format ?) ");
    EXPECT_EQ(box.size(), 4);
  }
}

// The iteration order after the corners is read whole: its key, its count of whole numbers and
// their separators; a refused order leaves the set as it was.
TEST(IndexSetBoxItOrder, TextsAreReadWhole) {
  const struct {
    const char* text;
    const char* problem; // the error naming what is wrong, or null
  } cases[] = {
      {"\n>index_set_storage = IndexSetBoxItOrder >nsd = 2 >index_set_string = { (1,1)x(3,3) "
       "order= (2,1) } \n",
       nullptr},
      {"2 (1,1)x(3,3) order=(2,1)", nullptr},
      {"2 (1,1)x(3,3)  order = ( 2 , 1 ) ", nullptr},
      {"2 (1,1)x(3,3) order=(2,1x)",
       "number 2 of the iteration order is \"1x\", not a whole number"},
      {"2 (1,1)x(3,3) order=(16x,1)", "number 1 of the iteration order is \"16x\", not a whole "
                                      "number"},
      {"2 (1,1)x(3,3) order=(2)", "the iteration order hold 1 number, not 2"},
      {"2 (1,1)x(3,3) order=(2,1,3)",
       "the iteration order hold more than 2 numbers, found \",3)\""},
      {"2 (1,1)x(3,3) order=(2 1)", "expected ',' after number 1 of the iteration order, found "
                                    "\"1)\""},
      {"2 (1,1)x(3,3) ordre=(2,1)", "expected the key order=, found \"ordre=\""},
      {"2 (1,1)x(3,3) order (2,1)",
       "expected '=' after \"order\" (the key order=), found \"(2,1)\""},
      {"2 (1,1)x(3,3) (2,1)", "expected the key order= (a word and '='), found \"(2,1)\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    // Starts with the order (1,2), in which the second point of a walk would be (2,1). Reading
    // order (2,1) turns it into (1,2), so the check on that point shows that the order was taken
    // from the text.
    IndexSetBoxItOrder box(Ptv0dint(1, 1), Ptv0dint(2, 2), Ptv0dint(1, 2));
    box.scan(Is(c.text));
    if (!c.problem) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(box.size(), 9);
      // the second index runs fastest
      EXPECT_EQ(forward(box).at(1), (std::vector<int>{1, 2}));
      continue;
    }
    // Unlike bad corners, a bad order gives one error and no exception.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "IndexSetBoxItOrder::scan");
    EXPECT_EQ(cap.last().text, std::string("the index set text \"") + c.text + "\": " + c.problem +
                                   "; the index set is not changed");
    // The corners in the text are valid and would give 9 indices; 4 shows that they are not
    // applied when the order after them is refused.
    EXPECT_EQ(box.size(), 4);
  }
}

// Corners whose lines or indices an int cannot count, or whose iteration would step past the
// limit of int, are refused with a report and leave the box as it was.
TEST(IndexSetBox, CornersBeyondTheCountsOfIntAreRefused) {
  // The total must fit an int, whose largest value is 2147483647: 46341 * 46341 = 2147488281 is
  // too many. The row ending at 2147483647 has a count that fits, but stepping past its last index
  // would overflow, and it is refused with the same words. The long number in the first row cannot
  // be read as an int at all, so it fails earlier, as a text error followed by the fatal report.
  const struct {
    const char* text;
    const char* report;
    size_t reports; // a refused text is named first in an error of its own
  } cases[] = {
      {">index_set_storage = IndexSetBox \n>nsd = 2 \n>index_set_string = { (0,1)x"
       "(99999999999999999999999999999999999999999999999999999999999999,3) }\n",
       "object not initialized (wrong format ?) ", 2},
      {"2 (-2000000000,1)x(2000000000,3)",
       "the box (-2000000000,1)x(2000000000,3) has more indices than an int counts; it is not "
       "read",
       1},
      {"2 (1,1)x(2147483647,1)",
       "the box (1,1)x(2147483647,1) has more indices than an int counts; it is not read", 1},
      {"3 (0,0,0)x(2000,2000,2000)",
       "the box (0,0,0)x(2000,2000,2000) has more indices than an int counts; it is not read", 1},
      {"2 (1,1)x(46341,46341)",
       "the box (1,1)x(46341,46341) has more indices than an int counts; it is not read", 1},
      // (a box of no direction)
      {"0 (1,1)x(3,3)", "nsd = 0 (wrong format ?) ", 1},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    IndexSetBox box(Ptv0dint(1, 1), Ptv0dint(3, 3));
    EXPECT_THROW(box.scan(Is(c.text)), QvException) << c.text; // a fatal report
    ASSERT_EQ(cap.reports().size(), c.reports) << c.text;
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, c.report);
    EXPECT_EQ(box.size(), 9) << c.text;
    EXPECT_EQ(forward(box).size(), 9u) << c.text;
  }
  // The largest square box an int counts.
  IndexSetBox largest;
  largest.scan(Is("2 (1,1)x(46340,46340)"));
  // 46340 * 46340 = 2147395600 still fits, so the product written here does not overflow either.
  // Only the size is checked; walking so many points would hit the limit in forward.
  EXPECT_EQ(largest.size(), 46340 * 46340);
}

TEST(IndexSet_prm, PrintScanCreateRoundTrip) {
  IndexSet_prm d;
  EXPECT_EQ(qvtest::printed(d),
            "\n>index_set_storage = IndexSetBox \n>nsd = 0 \n>index_set_string = is empty\n");
  {
    ReportCapture cap;
    EXPECT_FALSE(d.ok());
  }
  std::vector<std::unique_ptr<IndexSet>> sets;
  sets.emplace_back(new IndexSetBox(Ptv0dint(1, 1), Ptv0dint(3, 3)));
  sets.emplace_back(new IndexSetBoxItOrder(Ptv0dint(1, 2), Ptv0dint(3, 4), Ptv0dint(2, 1)));
  auto* u = new IndexSetUnion(2);
  // The added boxes are temporaries that end with their statement, while the union is printed and
  // walked later, so what it keeps cannot be the argument itself.
  u->add(IndexSetBox(Ptv0dint(1, 1), Ptv0dint(2, 1)), true);
  u->add(IndexSetBox(Ptv0dint(1, 3), Ptv0dint(2, 3)), true);
  sets.emplace_back(u);
  for (auto& s : sets) {
    IndexSet_prm p;
    // The round trip goes from the set to its printed text, to the parameters, to a new set made
    // by create(). Comparing the walks as well as the class names catches a lost detail such as
    // the order (2,1), which would leave the class and size the same.
    p.scan(Is(qvtest::printed(*s).c_str()));
    EXPECT_EQ(p.index_set_storage, String(s->getInfo()));
    EXPECT_EQ(p.nsd, 2);
    Handle_IndexSet made(p.create());
    EXPECT_STREQ(made->getInfo(), s->getInfo());
    EXPECT_EQ(forward(*made), forward(*s));
  }
  IndexSet_prm q;
  q.index_set_storage = "IndexSetBox";
  q.nsd = 2;
  q.index_set_string = "{ (1,1)x(3,3) }";
  Handle_IndexSet box(q.create());
  EXPECT_EQ(box->size(), 9);
  // The class name is looked up when create() is called, not when the field is assigned, so the
  // assignment passes and create() throws, listing the legal names.
  q.index_set_storage = "IndexSetGeneral";
  ReportCapture cap;
  EXPECT_THROW(q.create(), QvException);
  EXPECT_EQ(cap.last().text,
            "Classname \"IndexSetGeneral\" is not in IndexSet hierarchy.\nLegal names are:\n"
            "S/IndexSetBox/IndexSetBoxObstacles/IndexSetBoxItOrder/IndexSetUnion/");
}

// The parameters' text: the print forms of the parameters and of every set kind, the description
// kept as it stands up to its closing brace; refused forms leave the parameters as they were.
TEST(IndexSet_prm, TextsAreReadWhole) {
  // The description is kept as raw text up to the brace that matches its first one. In the union
  // row the member has braces of its own, so the inner closing brace does not end it, and the
  // trailing word is left out.
  const struct {
    const char* text;
    const char* taken;   // storage, nsd and description as "name/nsd/description", or null
    const char* problem; // the refusal, or null
  } cases[] = {
      {"\n>index_set_storage = IndexSetBox \n>nsd = 2 \n>index_set_string = { (1,1)x(3,3) } \n",
       "IndexSetBox/2/{ (1,1)x(3,3) }", nullptr},
      {">index_set_storage = IndexSetUnion >nsd = 2 >index_set_string = { >no_of_sets = 1 "
       ">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(2,1) } } rest",
       "IndexSetUnion/2/{ >no_of_sets = 1 >index_set_storage = IndexSetBox >nsd = 2 "
       ">index_set_string = { (1,1)x(2,1) } }",
       nullptr},
      {">index_set_storage=IndexSetBoxItOrder>nsd=2>index_set_string={(1,1)x(3,3) order=(2,1)}",
       "IndexSetBoxItOrder/2/{(1,1)x(3,3) order=(2,1)}", nullptr},
      {"index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(3,3) }", nullptr,
       "the index set parameters \"index_set_storage = IndexSetBox >nsd = 2 >index_set_string = "
       "{ (1,1)x(3,3) }\": expected '>' before index_set_storage=, found \"index_set_storage = "
       "Inde...\"; "
       "the parameters are not changed"},
      {">index_set_storage = IndexSetBox >nsd = 2x >index_set_string = { (1,1)x(3,3) }", nullptr,
       "the index set parameters \">index_set_storage = IndexSetBox >nsd = 2x >index_set_string = "
       "{ (1,1)x(3,3) }\": the dimension nsd is \"2x\", not a whole number; the parameters are "
       "not changed"},
      {">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = (1,1)x(3,3)", nullptr,
       "the index set parameters \">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = "
       "(1,1)x(3,3)\": expected '{' to open the description, found \"(1,1)x(3,3)\"; the "
       "parameters are not changed"},
      {">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(3,3) ", nullptr,
       "the index set description ends before its closing brace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    IndexSet_prm p;
    p.index_set_storage = "IndexSetBox";
    p.nsd = 1;
    p.index_set_string = "{ (1)x(2) }";
    p.scan(Is(c.text));
    // Joins the three fields into one string, so a refusal that had already overwritten the
    // storage name or nsd would show up too.
    const std::string got = std::string(p.index_set_storage.c_str()) + "/" + std::to_string(p.nsd) +
                            "/" + p.index_set_string.c_str();
    if (c.taken) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(got, c.taken);
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.problem);
    EXPECT_EQ(got, "IndexSetBox/1/{ (1)x(2) }");
  }
}

// The union's text: its print form with the members' print forms, read whole before the union
// changes; a union whose text was refused keeps its members.
TEST(IndexSetUnion, TextsAreReadWhole) {
  // Opens the union's description but leaves its brace open; the rows add the count, the members
  // and the closing brace.
  const char* head = ">index_set_storage = IndexSetUnion \n>nsd = 2 \n>index_set_string = { \n";
  const std::string box1 =
      ">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,1)x(2,1) } \n";
  const std::string box2 =
      ">index_set_storage = IndexSetBox >nsd = 2 >index_set_string = { (1,3)x(2,3) } \n";
  const struct {
    std::string text;
    size_t size;         // the indices of the union read, or 0
    const char* problem; // the refusal's reason, or null
  } cases[] = {
      {head + std::string(">no_of_sets = 2 ") + box1 + box2 + "                    } \n", 4,
       nullptr},
      {head + std::string(">no_of_sets = 1 ") + box2 + "}", 2, nullptr},
      {head + std::string(">no_of_sets = 3 ") + box1 + box2 + "} \n", 0,
       "expected member 3 of 3, found \"}\""},
      {head + std::string(">no_of_sets = 1 ") + box1 + box2 + "} \n", 0,
       "expected '}' after the 1 member, found \">index_set_storage = Ind...\""},
      {head + std::string(">no_of_sets = -1 }"), 0, "the number of sets is -1"},
      {head + std::string(">no_of_sets = 1x ") + box1 + "}", 0,
       "the number of sets is \"1x\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Room for one set, while the first row reads two: the capacity given here does not limit what
    // a scan brings in.
    IndexSetUnion u(1);
    u.add(IndexSetBox(Ptv0dint(5, 5), Ptv0dint(6, 6)), true);
    ReportCapture cap;
    u.scan(Is(c.text.c_str()));
    if (!c.problem) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(forward(u).size(), c.size);
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "IndexSetUnion::scan");
    EXPECT_NE(cap.last().text.find(std::string(": ") + c.problem + "; the union is not changed"),
              std::string::npos)
        << cap.last().text;
    // The 4 indices are those of the original (5,5)x(6,6) member. The size column is not used for
    // refused rows.
    EXPECT_EQ(forward(u).size(), 4u);
  }
}

TEST(IndexSetUnion, TableAndBounds) {
  IndexSetUnion u(3);
  u.add(IndexSetBox(Ptv0dint(1, 1), Ptv0dint(2, 1)), true);
  u.add(IndexSetBox(Ptv0dint(1, 3), Ptv0dint(2, 3)), true);
  u.add(IndexSetBox(Ptv0dint(0, 0), Ptv0dint(5, 5)), true);
  EXPECT_EQ(vec(u.minIndex()), std::vector<int>({0, 0}));
  // After three adds, number 1 is the set added last, the box (0,0)x(5,5). Without it 2 + 2 = 4
  // indices remain, the bounds shrink to the two small boxes, and these are still walked in the
  // order they were added.
  u.remove(1);
  EXPECT_EQ(u.getNoSets(), 2);
  EXPECT_EQ(u.size(), 4);
  EXPECT_EQ(vec(u.minIndex()), std::vector<int>({1, 1}));
  EXPECT_EQ(vec(u.maxIndex()), std::vector<int>({2, 3}));
  expectReverse(u, {{1, 1}, {2, 1}, {1, 3}, {2, 3}});
  IndexSetUnion one(1);
  one.add(IndexSetBox(Ptv0dint(1, 1), Ptv0dint(2, 1)), true);
  ReportCapture cap;
  // The union was made for one set and is full, so a second add is reported and dropped, leaving
  // the first member in place.
  one.add(IndexSetBox(Ptv0dint(1, 1), Ptv0dint(2, 1)), true);
  EXPECT_EQ(cap.last().text, "Can not add index set, maximum numberof index set reached =1");
  EXPECT_EQ(one.getNoSets(), 1);
}

TEST(IndexSetCollection, Print) {
  IndexSetCollection c(2);
  c.insert(IndexSetBox(ptv({1}), ptv({2})), 1, true);
  c.insert(IndexSetBox(ptv({3}), ptv({4})), 2, true);
  // rfind with start position 0 can match only at the beginning, so this checks the heading and
  // leaves the members' print form open.
  EXPECT_EQ(qvtest::printed(c).rfind("IndexSetCollection with 2 sets:\n", 0), 0u);
}

} // namespace
