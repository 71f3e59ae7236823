/*
 * Checks a set of scattered points and the fields of values on it. The point set is read from text
 * and printed in a form it can read again; a field holds one value per point of the grid it refers
 * to, and a vector field is a row of such fields meant to share one grid. Much of the checking is
 * that refused input leaves a report and the old data, while some errors throw QvException.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "gen/FieldFunc.h"
#include "gen/FieldsScatPt.h"

namespace {

using qvtest::printed;

// Gives 0, 1, 10 and 11 at the corners of the unit square, so each point has a value of its own;
// the second argument is not used.
double sum(const Ptv0ddouble& x, double) {
  return x(1) + 10 * x(2);
}

TEST(GridScatPt, TextFormAndIteration) {
  GridScatPt g;
  g.scan(Is("d=2 n=2 (1,1) (0,0.1)"));
  ASSERT_EQ(g.getNoPoints(), 2);
  EXPECT_EQ(g.getNoSpaceDim(), 2);
  EXPECT_EQ(printed(g), "GridScatPt, d=2 n=2  (1,1) (0,0.1) \n");
  GridScatPt h;
  h.scan(Is(printed(g).c_str()));
  EXPECT_EQ(printed(h), printed(g));
  GridScatPt seven;
  seven.scan(Is("d=1 n=7 1 2 3 4 5 6 7"));
  // Six points go on a line, so the seventh starts a new one; in one dimension the parentheses may
  // be left out on reading but are printed.
  EXPECT_EQ(printed(seven), "GridScatPt, d=1 n=7  (1) (2) (3) (4) (5) (6) \n(7) \n");
  Ptv0ddouble x;
  int n = 0;
  seven.startIterator();
  while (seven.nextPt(x))
    ++n;
  EXPECT_EQ(n, 7);
  // The iterator stays at its end when asked again.
  EXPECT_FALSE(seven.nextPt(x));
  double dist;
  bool found;
  Ptv0ddouble p(1);
  p(1) = 4.2;
  EXPECT_EQ(seven.nearestPoint(p, dist, found), 4);
}

TEST(GridScatPt, EmptyAndShortInput) {
  GridScatPt g;
  g.scan(Is("d=2 n=0 (empty set)"));
  EXPECT_EQ(g.getNoPoints(), 0);
  ReportCapture rc;
  // The report names point 3, the first one absent, and the earlier empty set stays, on which no
  // field can be built.
  g.scan(Is("d=2 n=1000000000 (1,2) (3,4)"));
  EXPECT_EQ(rc.last().text, "the points text \"d=2 n=1000000000 (1,2) (3,4)\": coordinate 1 of "
                            "point 3 of 1000000000 is missing, found the end of the text; the "
                            "points are not changed");
  EXPECT_EQ(g.getNoPoints(), 0);
  EXPECT_THROW(FieldScatPt(g, "u"), QvException);
}

// The points text is read whole: the counts are whole numbers, a coordinate ends where its
// syntax ends, nothing but "(empty set)" stands after n=0, and nothing after the n points.
TEST(GridScatPt, TextsAreReadWhole) {
  const struct {
    const char* in;
    const char* problem; // null: taken
    int points;
  } cases[] = {
      {"d=2 n=2 (0,0) (1,0.5)", nullptr, 2},
      {"d=2 n=2 (0 0) 1 .5", nullptr, 2},
      {"GridScatPt, d=2 n=1  (1,1) \n", nullptr, 1},
      // The keys in any case and either order; free labels by their place.
      {"n=1 d=3 (1,2,3)", nullptr, 1},
      {"N=1 D=3 (1,2,3)", nullptr, 1},
      {"dim=3 count=1 (1,2,3)", nullptr, 1},
      {"d=2 D=1 (1,1)", "\"D=\" is given twice (the dimension d)", 0},
      {"d=2 n=0.5 (1,1)", "the number of points n is \"0.5\", not a whole number", 0},
      {"d=2 n=0 (1,1)", "a point follows n=0: \"(1,1)\"", 0},
      {"d=2 n=0", nullptr, 0},
      {"d=2 n=0 (empty set)", nullptr, 0},
      {"GridScatPt, d=2 n=0  \n", nullptr, 0},
      {"d=2 n=0 7", "\"7\" follows n=0, where the text ends", 0},
      {"d=2 n=0 junk", "\"junk\" follows n=0, where the text ends", 0},
      {"d=2 n=0 (empty set) 7", "\"7\" follows n=0, where the text ends", 0},
      {"d=2 n=0 (none)", "n=0 is followed by '(' but not by \"(empty set)\"", 0},
      {"d=2 n=1 (1,1) junk", "\"junk\" follows point 1, where the text ends", 0},
      {"d=2 n=1x (1,1)", "the number of points n is \"1x\", not a whole number", 0},
      {"d=2 n=1 (1,1O)", "coordinate 2 of point 1 of 1 is \"1O\", not a number", 0},
      {"d=2 n=1 (1,1) (2,2)", "more than the 1 point of n=1 follow: \"(2,2)\"", 0},
      {"d=2 n=1 (1,1", "expected ')' to close point 1, found the end of the text", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    GridScatPt g;
    ReportCapture cap;
    g.scan(Is(c.in));
    EXPECT_EQ(g.getNoPoints(), c.points);
    // A taken text must leave no report at all; a refused one leaves exactly one, with the text
    // quoted, and the grid as empty as before.
    if (!c.problem) {
      EXPECT_TRUE(cap.empty());
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, std::string("the points text \"") + c.in + "\": " + c.problem +
                                   "; the points are not changed");
  }
}

TEST(FieldScatPt, TextFormRoundTrip) {
  FieldScatPt u("u");
  // The first line holds the dimension, the number of points and the number of responses; then
  // each line has a point's coordinates and its value, so point 2 is (1,0) with -2.
  u.scan(Is("2 3 1\n0 0 1.5\n1 0 -2\n0.5 2 4\n"));
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u.getNoPoints(), 3);
  EXPECT_EQ(u.valuePoint(2), -2.0);
  EXPECT_EQ(u.getPt(3), Ptv0ddouble(0.5, 2.0));
  const std::string text = printed(u);
  FieldScatPt w("w");
  w.scan(Is(text.c_str()));
  EXPECT_EQ(printed(w), text);
  ReportCapture rc;
  EXPECT_THROW(w.scan(Is("2 3 2\n")), QvException);
  EXPECT_EQ(rc.last().text, "2 responses, only one is legal");
}

TEST(FieldScatPt, LoadReadsWhatUnloadWrites) {
  GridScatPt g;
  g.scan(Is("d=2 n=4 (0,0) (1,0) (0,1) (1,1)"));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ascii");
    FieldScatPt u(g, "u");
    u = FieldFunc(sum);
    // Thirds have no finite decimal or binary form, so the ascii file gives them back only nearly,
    // while the binary one must match exactly.
    u.mult(1.0 / 3);
    qvtest::ScratchDir dir("qvsp");
    {
      // The inner block ends the life of the output stream before the same file is opened for
      // reading.
      Os os(String("u.dat"), binary ? BINARY : ASCII, NEWFILE, false);
      u.unloadData(os);
    }
    FieldScatPt w("w");
    w.attach(g);
    w.loadData(Is(String("u.dat"), binary ? BINARY : ASCII, INFILE, false));
    for (int i = 1; i <= 4; ++i)
      if (binary)
        EXPECT_EQ(w.valuePoint(i), u.valuePoint(i));
      else
        EXPECT_NEAR(w.valuePoint(i), u.valuePoint(i), 1e-6 * (1 + u.valuePoint(i)));
  }
  // A count other than the grid's is refused and leaves the values.
  FieldScatPt w(g, "w");
  w.fill(2.0);
  ReportCapture rc;
  w.loadData(Is("\n[3]  Nodal values in point collection grid $  \n1 2 3\n"));
  EXPECT_EQ(rc.last().text,
            "the stored data hold 3 values, but the field has 4; nothing was loaded");
  EXPECT_EQ(w.valuePoint(1), 2.0);
}

TEST(FieldScatPt, NoInterpolationAndConsistency) {
  GridScatPt g;
  g.scan(Is("d=2 n=4 (0,0) (1,0) (0,1) (1,1)"));
  FieldScatPt u(g, "u");
  ReportCapture rc;
  // (1,0) is itself a point of the grid, but valuePt still reports and gives -99999; values are
  // read by point number, with valuePoint.
  EXPECT_EQ(u.valuePt(Ptv0ddouble(1.0, 0.0)), -99999);
  EXPECT_EQ(rc.last().text, "No interpolation available for a point collection grid");
  rc.clear();
  Vec_double three(3);
  u.fill(three);
  EXPECT_EQ(rc.last().text, "new_values(1:3) is not compatible with the 4 unknowns in the grid");
  EXPECT_EQ(u.getNoValues(), 4);
  EXPECT_TRUE(u.ok());
}

TEST(FieldScatPt, ScaleThenUnscaleRestores) {
  SpaceTimeScale s(2);
  s.setSpaceScale(Ptv0ddouble(2.0, 4.0), Ptv0ddouble(1.0, 0.0));
  GridScatPt g;
  g.scan(Is("d=2 n=2 (1,2) (3,5)"));
  g.attachScale(s);
  FieldScatPt u(g, "u");
  u.fill(3.0);
  u.getFieldScale().setScale(0.5, 1);
  // Scaling the field scales its grid too: the value becomes (3-1)*0.5 = 1, and point 2, (3,5),
  // becomes ((3-1)*2, (5-0)*4) = (4,20). The change shows in g itself, so the field works on that
  // grid and not on a copy.
  u.scale();
  EXPECT_EQ(u.valuePoint(1), 1.0);
  EXPECT_EQ(g.getCoor(2, 1), 4.0);
  EXPECT_EQ(g.getCoor(2, 2), 20.0);
  u.unscale();
  EXPECT_EQ(u.valuePoint(1), 3.0);
  EXPECT_EQ(g.getPt(2), Ptv0ddouble(3.0, 5.0));
}

TEST(FieldsScatPt, ComponentsShareTheGrid) {
  GridScatPt g, other;
  g.scan(Is("d=2 n=3 (0,0) (1,0) (0,1)"));
  other.scan(Is("d=2 n=3 (0,0) (1,0) (0,1)"));
  FieldScatPt elsewhere(other, "e");
  // On this two-dimensional grid the vector field gets 2 components, named by number, which with 3
  // points gives 2*3 = 6 values.
  FieldsScatPt v(g, "v");
  ASSERT_EQ(v.getNoFields(), 2);
  EXPECT_EQ(v(1).getFieldname(), "v_1");
  EXPECT_EQ(v(2).getFieldname(), "v_2");
  EXPECT_EQ(&v(1).grid(), &v(2).grid());
  EXPECT_EQ(v.getNoValues(), 6);
  EXPECT_TRUE(v.ok());
  v.fill(1.0);
  EXPECT_EQ(v(2).valuePoint(3), 1.0);
  ReportCapture rc;
  Ptv0ddouble r;
  v.valuePt(r, Ptv0ddouble(0.0, 0.0));
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r(2), -99999);
  // One report covers both components.
  EXPECT_EQ(rc.count(ReportCapture::ERROR), 1u);
  rc.clear();
  // The grid named other has the same coordinates as g but is another object, which is enough for
  // ok() to fail.
  v.attach(elsewhere, 2);
  EXPECT_FALSE(v.ok());
  EXPECT_EQ(rc.last().text, "Grid for vector comp. no 2 != grid for comp. no 1");
  rc.clear();
  FieldsScatPt empty;
  EXPECT_FALSE(empty.ok());
  EXPECT_EQ(rc.count(ReportCapture::ERROR), 1u);
  FieldsScatPt shared;
  // Attaching a whole vector field shares its components and does not copy them.
  shared.attach(v);
  EXPECT_EQ(&shared(1), &v(1));
}

} // namespace
