/*
 * Checks the lattice itself: reading and printing its text form, sizes, index numbering, spacings,
 * point location and scaling. Most tests scan a text first and then query the result, because scan
 * sets the dimension, extents, index ranges and coordinates that the other calls rely on. A text
 * that breaks the syntax or asks for too many points must leave the previous lattice untouched,
 * whereas a coordinate list of the wrong length is reported and replaced by equal spacing.
 */
#include <gtest/gtest.h>

#include <string>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fdm/GridLattice.h"

namespace {

// Copies the characters into a std::string, so comparisons look at the text and not at pointers.
std::string text(const GridLattice& g) {
  return g.print().c_str();
}

// Reads in over a lattice read before: the one report expected, and the lattice left as it was.
void expectRefused(const char* in, const std::string& report) {
  SCOPED_TRACE(in);
  GridLattice g;
  g.scan(Is("d=2 [0,1]x[0,2] [1:11]x[1:21]"));
  // Created after the first scan, so only reports from the text under test are counted.
  ReportCapture cap;
  g.scan(Is(in));
  // A failed assertion returns from this helper only, so the caller's loop goes on to its next
  // text.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, report);
  EXPECT_EQ(text(g), " d=2 domain=[0,1]x[0,2] indices=[1:11]x[1:21] spacing=UNIFORM\n");
}

Ptv0dint idx(int a, int b) {
  return Ptv0dint(a, b);
}

// Covers the accepted variants: a comma after the dimension, different words before the index
// ranges, and any letter case for the spacing. NONUNIFORM without a coordinate list falls back to
// UNIFORM. The printed form is read back in and must give an equal lattice and the same text.
TEST(GridLattice, TextFormsRoundTrip) {
  struct Case {
    const char* in;
    const char* printed;
  } cases[] = {
      {"d=2 [0,1]x[0,2] [1:11]x[1:21]",
       " d=2 domain=[0,1]x[0,2] indices=[1:11]x[1:21] spacing=UNIFORM\n"},
      {" d=3, [-1,1]x[0,1]x[0,1] indices=[1:10]x[-4:8]x[2:6]",
       " d=3 domain=[-1,1]x[0,1]x[0,1] indices=[1:10]x[-4:8]x[2:6] spacing=UNIFORM\n"},
      {"d=2 [0,1]x[0,1] index:[1:20]x[1:20]",
       " d=2 domain=[0,1]x[0,1] indices=[1:20]x[1:20] spacing=UNIFORM\n"},
      {"d=1 [0,1] [0:2] spacing=nonuniform\n0 0.2 1;",
       " d=1 domain=[0,1] indices=[0:2] spacing=NONUNIFORM \n0  0.2  1  ;\n"},
      {"d=1 [0,1] [-3:-1] spacing=Nonuniform",
       " d=1 domain=[0,1] indices=[-3:-1] spacing=UNIFORM\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    GridLattice g;
    g.scan(Is(c.in));
    EXPECT_EQ(text(g), c.printed);
    GridLattice h;
    h.scan(Is(g.print()));
    EXPECT_FALSE(h.notEqual(g));
    EXPECT_EQ(text(h), c.printed);
  }
}

// A few bytes of text may not ask for the coordinates of hundreds of millions of points (a
// direction one point past its bound, more points than an int counts), and an empty index range
// or an extent that is not a number ends the reading; each leaves the lattice as it was.
TEST(GridLattice, TextsThatCannotBackTheirSizeAreRefused) {
  // The per-direction limit is 16777216, so 16777217 is the first count refused. The range
  // -2147483647 to 2147483647 has 4294967295 points, more than an int holds, so the count needs a
  // wider type. In the fourth case each direction is within its limit, but 16777216 * 129 =
  // 2164260864 exceeds the limit for the whole lattice.
  const struct {
    const char* in;
    const char* report;
  } cases[] = {
      {"d=1 [0,1] [1:566666666]",
       "direction 1 of the lattice has 566666666 points, more than the 16777216 a lattice text "
       "may give; it is not read"},
      {"d=2 [0,1]x[0,1] [1:2]x[-2147483647:2147483647]",
       "direction 2 of the lattice has 4294967295 points, more than the 16777216 a lattice text "
       "may give; it is not read"},
      {"d=1 [0,1] [1:16777217]",
       "direction 1 of the lattice has 16777217 points, more than the 16777216 a lattice text "
       "may give; it is not read"},
      {"d=2 [0,1]x[0,1] [1:16777216]x[1:129]",
       "the lattice has more than 2147483647 points; it is not read"},
      {"d=2 [0,1]x[0,1] [1:4]x[3:2]",
       "index range [3:2] of direction 2 is empty; the lattice is not read"},
      {"-\n:=1[,*1[\xbe\xbe,\n,1666\n:566666666[5[=[,\n\n[[,,\n[",
       "the lattice text: expected the dimension d= (a word and '='), found \"-\"; the lattice is "
       "not read"},
  };
  for (const auto& c : cases)
    expectRefused(c.in, c.report);
}

// The lattice text is read whole: numbers that end where their syntax ends, exactly d extents
// and index ranges joined by 'x', nothing after the spacing on its line.
TEST(GridLattice, TextsAreReadWhole) {
  // Only the middle of each message is listed, as the loop adds the quoted text and the ending. A
  // long remainder is quoted as its first 24 characters followed by dots, and a short one such as
  // junk is quoted whole.
  const struct {
    const char* in;
    const char* problem;
  } cases[] = {
      {"d=2 domain=[0,4O]x[0,20] indices=[1:5]x[1:3]",
       "number 2 of the extents of direction 1 is \"4O\", not a number"},
      {"d=2 domain=[0,40,60]x[0,20] indices=[1:5]x[1:3]",
       "the extents of direction 1 hold more than 2 numbers, found \",60]x[0,20] "
       "indices=[1:5...\""},
      {"d=2 domain=[0 40]x[0,20] indices=[1:5]x[1:3]",
       "expected ',' after number 1 of the extents of direction 1, found \"40]x[0,20] "
       "indices=[1:5]...\""},
      {"d=2 domain=(0,40)x(0,20) indices=[1:5]x[1:3]",
       "expected '[' to open the extents of direction 1, found \"(0,40)x(0,20) "
       "indices=[1...\""},
      {"d=2 domain=[0,40]x[0,20]x[0,5] indices=[1:5]x[1:3]",
       "\"x[0,5] indices=[1:5]x[1:...\" follows the 2 directions of the extents"},
      {"d=2 domain=[0,40]x[0,20] indices=[1:5x]x[1:3]",
       "number 2 of the indices of direction 1 is \"5x\", not a whole number"},
      {"d=2 domain=[0,40]x[0,20] indices=[1:5.5]x[1:3]",
       "number 2 of the indices of direction 1 is \"5.5\", not a whole number"},
      {"d=2 domain=[0,40]x[0,20] indices=[1:5]x[1:3] spacing=UNIFORM junk",
       "\"junk\" follows the lattice on its line"},
      {"d=2x domain=[0,40]x[0,20] indices=[1:5]x[1:3]",
       "the dimension d is \"2x\", not a whole number"},
  };
  for (const auto& c : cases)
    expectRefused(c.in, std::string("the lattice text \"") + c.in + "\": " + c.problem +
                            "; the lattice is not read");
  // The kept forms: exponents, blanks inside the lists, a key of two words.
  GridLattice g;
  // Here 4e1 is 40, .0 is 0 and 2.0e+1 is 20; trailing blanks and the line end do not count as
  // extra text.
  g.scan(
      Is("d=2, domain = [ 0 , 4e1 ] x [.0,2.0e+1] grid points = [1:5]x[1:3] spacing=UNIFORM  \n"));
  EXPECT_EQ(text(g), " d=2 domain=[0,40]x[0,20] indices=[1:5]x[1:3] spacing=UNIFORM\n");
}

TEST(GridLattice, SizesAndCoordinates) {
  GridLattice g;
  g.scan(Is("d=2 [0,1]x[0,1] [1:3]x[1:3]"));
  // Three points per direction give 3 * 3 = 9 points, but only two divisions each and so 2 * 2 = 4
  // cells.
  EXPECT_EQ(g.getNoPoints(), 9);
  EXPECT_EQ(g.getNoCells(), 4);
  EXPECT_EQ(g.getDivisions(), idx(2, 2));
  EXPECT_TRUE(g.isUniform());
  EXPECT_EQ(g.getPt(2, 2), 0.5);
  EXPECT_EQ(g.getPt(1, 3), 1.0);
  GridLattice h;
  h.scan(Is(" d=3, [-1,1]x[0,1]x[0,1] indices=[1:10]x[-4:8]x[2:6]"));
  EXPECT_EQ(h.getBase(), Ptv0dint(1, -4, 2));
  EXPECT_EQ(h.getDivisions(), Ptv0dint(9, 12, 4));
  // The ranges hold 10, 13 and 5 points, and 10 * 13 * 5 = 650. Negative bases count through zero:
  // -4 to 8 is 13 points.
  EXPECT_EQ(h.getNoPoints(), 650);
  EXPECT_EQ(h.getMaxI(), Ptv0dint(10, 8, 6));
  GridLattice one;
  // A single index leaves no cell to span the extent, so ok is false; the one point gets the upper
  // end, 5.
  one.scan(Is("d=1 [2,5] [7:7]"));
  EXPECT_FALSE(one.ok());
  EXPECT_EQ(one.getPt(1, 7), 5.0);
}

TEST(GridLattice, IndexMapsAndIterator) {
  GridLattice g;
  g.scan(Is("d=2 [0,1]x[0,1] [0:2]x[0:1]"));
  // The first index runs fastest: points 1 to 3 are (0,0), (1,0), (2,0), point 4 is (0,1) and
  // point 5 is (1,1).
  EXPECT_EQ(g.single2multiple(5, true), idx(1, 1));
  for (int n = 1; n <= g.getNoPoints(); ++n)
    EXPECT_EQ(g.multiple2single(g.single2multiple(n, true), true), n);
  GridLattice h;
  h.scan(Is("d=3 [0,1]x[0,1]x[0,1] [-1:2]x[3:5]x[0:1]"));
  Ptv0dint ind;
  h.startIterator();
  int n = 0;
  // The iterator must visit points in the order of their numbers, so n can be compared directly,
  // and it keeps answering false once the end is reached.
  while (h.nextPt(ind)) {
    ++n;
    ASSERT_EQ(h.multiple2single(ind, true), n);
    ASSERT_EQ(Ptv0dint(h.single2multiple(n, true)), ind);
  }
  EXPECT_EQ(n, h.getNoPoints());
  EXPECT_FALSE(h.nextPt(ind));
  ReportCapture cap;
  // Direction 1 would run from 2 down to 1, so the loop is reported and yields no points, even
  // though direction 2 is a proper range.
  g.startIterator(idx(2, 0), idx(1, 1));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "negative loop length appears!");
  EXPECT_FALSE(g.nextPt(ind));
}

TEST(GridLattice, SpacingsAndCells) {
  GridLattice g;
  g.scan(Is("d=1 [0,1] [1:4] spacing=NONUNIFORM 0 0.1 0.5 1;"));
  // Indices 0 and 4 touch the ghost boundary, where the spacing of the nearest cell is used: 0.1
  // at the lower end and 0.5 at the upper. Index -1 is beyond that layer and is reported.
  EXPECT_NEAR(g.Delta(1, 0, 1), 0.1, 1e-15);
  EXPECT_NEAR(g.Delta(1, 4, 1), 0.5, 1e-15);
  ReportCapture cap;
  g.Delta(1, -1, 1);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Specified node is outside the grid and its ghostboundary!");
  Ptv0ddouble mn, mx;
  Ptv0dint last(1);
  // Cells are numbered by their lower point, so four points give cells 1 to 3. Cell 3 is [0.5,1],
  // and 4 is a valid point index but not a valid cell index.
  last(1) = 3;
  g.getMinMaxCellCoord(last, mn, mx);
  EXPECT_EQ(mn(1), 0.5);
  EXPECT_EQ(mx(1), 1.0);
  cap.clear();
  last(1) = 4;
  g.getMinMaxCellCoord(last, mn, mx);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Cell index 4 (in direction 1) is out of bounds, \nshould be [1,3].");
}

TEST(GridLattice, SpacingListsOfTheWrongLengthAreRefused) {
  GridLattice g;
  g.scan(Is("d=1 [0,1] [1:4]"));
  VecSimple_double dx(2);
  dx.fill(0.5);
  ReportCapture cap;
  // Four points need three spacings or four coordinates, so two values fit neither call, and the
  // equal spacing of 1/3 stays in place.
  g.fillSpacing(1, dx);
  g.fillCoords(1, dx);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_NEAR(g.getPt(1, 2), 1.0 / 3, 1e-15);
  cap.clear();
  VecSimple_double ok(3);
  ok(1) = 0.2;
  ok(2) = 0.3;
  ok(3) = 0.5;
  g.fillSpacing(1, ok);
  EXPECT_TRUE(cap.empty());
  // 0.2 + 0.3 + 0.6 = 1.1 misses the upper end 1, so spacings must have the right sum as well as
  // the right count.
  ok(3) = 0.6;
  g.fillSpacing(1, ok);
  EXPECT_EQ(cap.last().text,
            "The supplied spacing-values do not match the previously set \nxMax value!");
  cap.clear();
  GridLattice s;
  // During scan a list that is too short costs only the coordinates: the lattice is still read,
  // with equal spacing.
  s.scan(Is("d=1 [0,1] [1:4] spacing=NONUNIFORM 0 1;"));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_NEAR(s.getPt(1, 2), 1.0 / 3, 1e-15);
  cap.clear();
  GridLattice l; // a list longer than the index range
  l.scan(Is("d=1 [0,1] [1:4] spacing=NONUNIFORM 0 0.1 0.2 0.3 1;"));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text,
            "direction 1 has 5 coordinates, its index range needs 4; equally spaced coordinates "
            "are used");
  EXPECT_NEAR(l.getPt(1, 2), 1.0 / 3, 1e-15);
}

// 0.3 counts as a whole index although it is no integer, so wholeIndex answers whether the value
// is free of a half and does not validate it.
TEST(GridLattice, WholeAndHalfIndices) {
  EXPECT_FALSE(GridLattice::wholeIndex(0.5));
  EXPECT_TRUE(GridLattice::wholeIndex(1));
  EXPECT_TRUE(GridLattice::wholeIndex(0.3));
  EXPECT_FALSE(GridLattice::wholeIndex(-0.5));
  EXPECT_TRUE(GridLattice::halfIndex(0.5));
  EXPECT_TRUE(GridLattice::halfIndex(1.5));
  EXPECT_FALSE(GridLattice::halfIndex(0.25));
  EXPECT_FALSE(GridLattice::halfIndex(1));
}

TEST(GridLattice, Location) {
  GridLattice u;
  u.scan(Is("d=2 [0,1]x[0,1] [1:5]x[1:5]"));
  Ptv0dint cell;
  // 0.3 / 0.25 = 1.2 lies in the second cell. The upper end 1.0 has no cell above it and is given
  // to the last one, 4.
  EXPECT_TRUE(u.getCell(Ptv0ddouble(0.3, 1.0), cell));
  EXPECT_EQ(cell, idx(2, 4));
  GridLattice n;
  n.scan(Is("d=2 [0,1]x[0,1] [0:3]x[0:3] spacing=NONUNIFORM\n0 0.1 0.5 1;\n0 0.1 0.5 1;"));
  // The index base is 0 here, so cell 1 is [0.1,0.5] and the last cell is 2.
  EXPECT_TRUE(n.getCell(Ptv0ddouble(0.3, 1.0), cell));
  EXPECT_EQ(cell, idx(1, 2));
  EXPECT_TRUE(n.getCell(Ptv0ddouble(1, 1), cell));
  EXPECT_EQ(cell, idx(2, 2));
  double dist;
  bool on;
  // In units of the spacing the point is (1.2, 2.48), which rounds to (1, 2) and, with index base
  // 1, gives (2, 3). The flag is true only when the point coincides with that lattice point.
  EXPECT_EQ(u.nearestIndex(Ptv0ddouble(0.3, 0.62), dist, on), idx(2, 3));
  EXPECT_FALSE(on);
  EXPECT_EQ(u.nearestIndex(Ptv0ddouble(0.25, 0.5), dist, on), idx(2, 3));
  EXPECT_TRUE(on);
  EXPECT_EQ(dist, 0);
  // A point 5e-7 beyond the edge still counts as inside, one 1e-3 beyond does not. When getCell
  // fails it also overwrites the cell with -99999.
  EXPECT_TRUE(u.insideDomain(Ptv0ddouble(1 + 5e-7, 0.5)));
  EXPECT_FALSE(u.insideDomain(Ptv0ddouble(1 + 1e-3, 0.5)));
  EXPECT_FALSE(u.getCell(Ptv0ddouble(-1e-3, 0.5), cell));
  EXPECT_EQ(cell, idx(-99999, -99999));
  // One ghost layer widens the box by a spacing of 0.25 to [-0.25,1.25], which takes in 1.2 and
  // -0.2 but not 1.3.
  EXPECT_TRUE(u.insideDomain(Ptv0ddouble(1.2, -0.2), 1));
  EXPECT_FALSE(u.insideDomain(Ptv0ddouble(1.3, 0.5), 1));
}

TEST(GridLattice, ElementsAndLocalCoordinates) {
  GridLattice u;
  u.scan(Is("d=2 [0,1]x[0,1] [1:5]x[1:5]"));
  int elm, node;
  Ptv0ddouble loc;
  // The last argument chooses between box elements with local coordinates from -1 to 1 and
  // triangles, two per cell. A shared lattice point goes to the lower cell: it is the corner (1,
  // 1) of box 1, or the point (0, 0) of triangle 2.
  u.findElmAndLocPt(Ptv0ddouble(0.25, 0.25), elm, loc, node, false);
  EXPECT_EQ(elm, 1);
  EXPECT_EQ(loc, Ptv0ddouble(1, 1));
  EXPECT_EQ(node, u.multiple2single(idx(2, 2), true));
  u.findElmAndLocPt(Ptv0ddouble(0.25, 0.25), elm, loc, node, true);
  EXPECT_EQ(elm, 2);
  EXPECT_EQ(loc, Ptv0ddouble(0, 0));
  u.findElmAndLocPt(Ptv0ddouble(0.375, 0.125), elm, loc, node, true);
  EXPECT_EQ(elm, 4); // second triangle of cell (2,1)
  EXPECT_EQ(loc, Ptv0ddouble(0.5, 0.5));
  EXPECT_EQ(node, 0);
  // Cell (2,1) starts at (0.25, 0), so the local coordinates are 2 * 0.05 / 0.25 - 1 = -0.6 and 2
  // * 0.1 / 0.25 - 1 = -0.2.
  u.findElmAndLocPt(Ptv0ddouble(0.3, 0.1), elm, loc, node, false);
  EXPECT_EQ(elm, 2);
  EXPECT_NEAR(loc(1), -0.6, 1e-12);
  EXPECT_NEAR(loc(2), -0.2, 1e-12);
  // Outside the lattice both numbers are 0, which no real element or node uses, and the local
  // point is the marker.
  u.findElmAndLocPt(Ptv0ddouble(2, 2), elm, loc, node, false);
  EXPECT_EQ(elm, 0);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(loc, Ptv0ddouble(-99999, -99999));
}

TEST(GridLattice, CopyAndScale) {
  SpaceTimeScale s(2); // outlives the lattices that hold it
  GridLattice g;
  g.scan(Is("d=2 [0,1]x[0,2] [1:3]x[1:5]"));
  // Scaling subtracts the shift and then multiplies: in direction 1, 0 becomes (0 - 1) * 2 = -2
  // and 0.5 becomes -1.
  s.setSpaceScale(Ptv0ddouble(2, 1), Ptv0ddouble(1, 0));
  g.attachScale(s);
  g.scale();
  EXPECT_EQ(g.xMin(1), -2);
  EXPECT_EQ(g.getPt(1, 2), -1);
  g.unscale();
  EXPECT_EQ(g.getPt(1, 2), 0.5);
  GridLattice h(3);
  // The target starts with three dimensions and must take over two. It refers to the same scale
  // object as g, not to a copy.
  h = g;
  EXPECT_FALSE(h.notEqual(g));
  EXPECT_EQ(h.getSpaceScale(), &s);
}

} // namespace
