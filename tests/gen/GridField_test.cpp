/*
 * Exercises the base classes of grids and fields through minimal subclasses that override little,
 * so the calls fall through to the base code. The grid part covers the list of stored data sets,
 * the attached space-time scale, and the search and extent functions that work on a coordinate
 * matrix with one point per row. The field part covers the cleaning of names, the marker values of
 * functions without an implementation, and vector fields that assemble their results from
 * component fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "gen/Field.h"
#include "gen/Fields.h"
#include "gen/GridWithPts.h"

namespace {

// A grid of the rows of a coordinate matrix, enough to exercise the base classes.
class RowGrid : public GridWithPts {
public:
  // One row per point and one column per space dimension; the sizes of this matrix are the only
  // description of the grid.
  MatSimple_double coor;
  void print(Os os) const override { os << "rows " << coor.rows() << "\n"; }
  // Reads just the number of rows and makes a one-column matrix, so loading changes the space
  // dimension to 1 whatever it was.
  void scan(Is is) override {
    int n;
    is >> n;
    coor.redim(n, 1);
  }
  int getNoSpaceDim() const override { return coor.columns(); }
  void getMinMaxCoord(Ptv0ddouble& mn, Ptv0ddouble& mx) const override {
    GridWithPts::getMinMaxCoord(mn, mx, coor);
  }
  int getNoPoints() const override { return coor.rows(); }
  void startIterator() override {}
  bool nextPt(Ptv0ddouble&) override { return false; }
  int nearestPoint(const Ptv0ddouble& x, double& d, bool& c) override {
    return GridWithPts::nearestPoint(x, coor, false, d, c);
  }
};

TEST(Grid, CheckNumbersAndIdList) {
  const int a = Grid::getNewChecknumber();
  EXPECT_EQ(Grid::getNewChecknumber(), a + 1);
  RowGrid g;
  g.coor.redim(2, 1);
  // Unloading also enters the data set in the grid's id list, which is what the following checks
  // read.
  EXPECT_EQ(qvtest::unloaded(g, "first", 1, 11), "rows 2\n");
  qvtest::unloaded(g, "second", 2, 12);
  EXPECT_EQ(g.getNoMembers_idList(), 2);
  String ds("untouched");
  int gn = -1, cn = -1;
  // An index beyond the list returns false and leaves the output arguments as they were.
  EXPECT_FALSE(g.getMember_idList(3, ds, gn, cn));
  EXPECT_EQ(ds, String("untouched"));
  EXPECT_TRUE(g.getMember_idList(2, ds, gn, cn));
  EXPECT_EQ(ds, String("second"));
  EXPECT_EQ(cn, 12);
  // Index 0 is accepted and gives the first entry here, as the list has two.
  EXPECT_TRUE(g.getMember_idList(0, ds, gn, cn));
  EXPECT_EQ(ds, String("first"));
  // Loading replaces the contents, so the two earlier entries no longer describe the grid and the
  // list restarts with this one.
  g.loadData(Is("5"), "third", 1, 13);
  EXPECT_EQ(g.coor.rows(), 5);
  EXPECT_EQ(g.getNoMembers_idList(), 1);
  EXPECT_TRUE(g.getMember_idList(1, ds, gn, cn));
  EXPECT_EQ(ds, String("third"));
  g.isToBeChanged();
  EXPECT_EQ(g.getNoMembers_idList(), 0);
}

TEST(Grid, CastsAndInfo) {
  RowGrid g;
  const Grid& base = g;
  EXPECT_EQ(base.cast2GridWithPts(), &g);
  EXPECT_EQ(base.cast2GridLattice(), nullptr);
  EXPECT_STREQ(base.getInfo(), "GridWithPts");
}

TEST(GridWithPts, ScaleWithoutMeaningAndAttach) {
  SpaceTimeScale s(1); // outlives the grid that holds it
  RowGrid g;
  EXPECT_FALSE(g.hasScaling());
  g.attachScale(s);
  // Attaching a scale whose factors are all at their defaults does not count as scaling. The grid
  // refers to s itself, so the later setSpaceScale shows through without attaching again.
  EXPECT_FALSE(g.hasScaling());
  s.setSpaceScale(2);
  EXPECT_TRUE(g.hasScaling());
  ReportCapture cap;
  g.scale();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GridWithPts::scale");
  EXPECT_EQ(cap.last().text, "This function has no meaning in class GridWithPts");
}

MatSimple_double rows(std::initializer_list<std::initializer_list<double>> r) {
  // The width comes from the first row, so there must be at least one row and the others may not
  // be longer.
  MatSimple_double m(int(r.size()), int(r.begin()->size()));
  int i = 1;
  for (auto& row : r) {
    int j = 1;
    for (double v : row)
      m(i, j++) = v;
    ++i;
  }
  return m;
}

TEST(GridWithPts, NearestPoint) {
  double d;
  bool c;
  // A coinciding row ends the search, also when a later row is equally close.
  MatSimple_double m = rows({{0, 0}, {1, 1}, {1, 1}});
  // Components that differ by 5e-7 still count as equal, and a coinciding point reports distance 0
  // and not the small remainder. Row numbers start at 1, with 0 for no row.
  EXPECT_EQ(GridWithPts::nearestPoint(Ptv0ddouble(1 + 5e-7, 1), m, false, d, c), 2);
  EXPECT_TRUE(c);
  EXPECT_EQ(d, 0);
  // Ties keep the earlier row.
  MatSimple_double t = rows({{0}, {2}});
  EXPECT_EQ(
      GridWithPts::nearestPoint(Ptv0ddouble(1, 1, 1), rows({{0, 0, 0}, {2, 2, 2}}), false, d, c),
      1);
  EXPECT_NEAR(d, std::sqrt(3.0), 1e-15);
  EXPECT_FALSE(c);
  Ptv0ddouble one(1);
  one(1) = 1;
  EXPECT_EQ(GridWithPts::nearestPoint(one, t, false, d, c), 1);
  EXPECT_EQ(d, 1);
  // onlyCoinciding: no other row comes back.
  EXPECT_EQ(GridWithPts::nearestPoint(one, t, true, d, c), 0);
  EXPECT_EQ(d, 1e30);
  EXPECT_FALSE(c);
  // Four columns: tolerant per-component equality and the full distance.
  MatSimple_double four = rows({{0, 0, 0, 0}, {1, 1, 1, 1}});
  Ptv0ddouble x(4);
  x.fill(1 - 1e-7);
  EXPECT_EQ(GridWithPts::nearestPoint(x, four, true, d, c), 2);
  EXPECT_TRUE(c);
  // The distances are sqrt(4 * 0.16) = 0.8 to the first row and sqrt(4 * 0.36) = 1.2 to the
  // second.
  x.fill(0.4);
  EXPECT_EQ(GridWithPts::nearestPoint(x, four, false, d, c), 1);
  EXPECT_NEAR(d, 0.8, 1e-15);
  // No rows.
  MatSimple_double none;
  EXPECT_EQ(GridWithPts::nearestPoint(one, none, false, d, c), 0);
  // An empty matrix leaves 1e10 as distance, whereas a coinciding-only search without a hit leaves
  // 1e30; test the returned row number and not the distance.
  EXPECT_EQ(d, 1e10);
}

TEST(GridWithPts, MinMaxCoord) {
  Ptv0ddouble mn, mx;
  // Extremes are taken column by column, so the results need not be rows of the matrix: (-1,2) and
  // (3,5) are not.
  GridWithPts::getMinMaxCoord(mn, mx, rows({{1, 5}, {3, 2}, {-1, 4}}));
  EXPECT_EQ(mn, Ptv0ddouble(-1, 2));
  EXPECT_EQ(mx, Ptv0ddouble(3, 5));
}

// Overrides nothing, so each call reaches the body in Field.
class PlainField : public Field {
public:
  using Field::Field;
};

// Overrides only derivativePt: the divergence follows.
class SlopeField : public Field {
public:
  SlopeField() : Field("slope") {}
  Ptv0ddouble derivativePt(const Ptv0ddouble&, double) override { return Ptv0ddouble(2, 3); }
  double valuePt(const Ptv0ddouble& x, double) override { return 2 * x(1) + 3 * x(2); }
  void print(Os os) const override { os << "slope"; }
};

TEST(Field, Names) {
  {
    ReportCapture cap;
    PlainField f("a b)c(");
    EXPECT_EQ(f.getFieldname(), String("a_b.c."));
    // One warning per kind of character, and each quotes the name as given, not the partly cleaned
    // one. The field scale receives the cleaned name.
    ASSERT_EQ(cap.reports().size(), 3u);
    EXPECT_EQ(cap.reports()[0].text,
              "Your fieldname \"a b)c(\" contains blanks. These were replaced by _");
    EXPECT_EQ(cap.reports()[1].text,
              "Your fieldname \"a b)c(\" contains ')'. These were replaced by .");
    EXPECT_EQ(cap.reports()[2].text,
              "Your fieldname \"a b)c(\" contains '('. These were replaced by .");
    EXPECT_EQ(f.getFieldScale().getQuantityName(), String("a_b.c."));
  }
  for (const char* bad : {"u=1", "a&b", "x$", "#", "q?", "m@n", "p|q", "s*"}) {
    ReportCapture cap;
    EXPECT_THROW(PlainField f(bad), QvException) << bad;
    EXPECT_EQ(cap.last().text,
              std::string("Your fieldname \"") + bad + "\" contains illegal characters.");
  }
  PlainField fine("u_2.x");
  EXPECT_TRUE(fine.hasFieldname());
  PlainField unnamed;
  EXPECT_EQ(unnamed.getFieldname(), String("Field_without_name"));
  EXPECT_FALSE(unnamed.hasFieldname());
  unnamed.setFieldname(nullptr);
  // The capture opens after the call on the unnamed field, so the single warning counted is that
  // of fine, which keeps its name when given null.
  ReportCapture cap;
  fine.setFieldname(nullptr);
  EXPECT_EQ(fine.getFieldname(), String("u_2.x"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
}

TEST(Field, BaseReportsAndMarkers) {
  PlainField f("u");
  ReportCapture cap;
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(cap.last().location, "Field:: ok");
  EXPECT_EQ(cap.last().text, "This function is not implemented for class Field");
  Ptv0ddouble x(1, 2);
  EXPECT_EQ(f.valuePt(x, 0), 0);
  EXPECT_EQ(f.divergencePt(x, 0), -99999);
  EXPECT_EQ(f.divergenceNode(1, 0), 0);
  Ptv0ddouble h(3);
  f.hessianNode(h, 1, 0);
  // The base fills the vector at the size it is given, here 3, with the marker value.
  EXPECT_EQ(h, Ptv0ddouble(-99999, -99999, -99999));
  double mn, mx;
  f.minmax(mn, mx);
  // The lower bound lies above the upper one, so the pair is an empty range that a first real
  // value would narrow from both sides.
  EXPECT_EQ(mn, 1e20);
  EXPECT_EQ(mx, -1e20);
  cap.clear();
  f.mult(2);
  EXPECT_EQ(cap.last().location, "Field:: mult");
  EXPECT_EQ(cap.last().text, "This function has no meaning for class Field");
  SlopeField s;
  // The divergence is the sum of the slopes from derivativePt, 2 + 3.
  EXPECT_EQ(s.divergencePt(x, 0), 5);
}

TEST(Field, Scaling) {
  SpaceTimeScale s(2); // outlives the field that holds it
  PlainField f("v");
  EXPECT_FALSE(f.hasScaling());
  f.attachScale(s);
  EXPECT_FALSE(f.hasScaling());
  f.getFieldScale().setScale(2, 0);
  EXPECT_TRUE(f.hasScaling());
  // The field's own scale goes back to 1 first, so that the next true result can come from the
  // time scale alone.
  f.getFieldScale().setScale(1, 0);
  s.setTimeScale(3);
  EXPECT_TRUE(f.hasScaling());
  f.getFieldScale().setScaled(true);
  // Attaching again, even the same object, resets the scaled mark.
  f.attachScale(s);
  EXPECT_FALSE(f.isScaled());
  PlainField g("w");
  ReportCapture cap;
  EXPECT_THROW(g.getSpaceTimeScale(), QvException);
  EXPECT_EQ(cap.reports()[0].text, "field \"w\" has not attached any SpaceTimeScale object.");
}

// Two components, the second possibly missing.
class PairFields : public Fields {
public:
  Handle_Field c[2];
  explicit PairFields(const char* name) : Fields(name) {}
  Field* getFieldBase(int i) const override {
    // The result is null both for an index outside 1 to 2 and for a detached handle. The cast is
    // needed because the method is const but hands out a changeable field.
    return i >= 1 && i <= 2 ? const_cast<Field*>(c[i - 1].getPtr()) : nullptr;
  }
  int getNoFields() const override { return 2; }
};

TEST(Fields, ComponentsGradientDivergence) {
  PairFields v("v");
  v.c[0].rebind(new SlopeField());
  v.c[1].rebind(new SlopeField());
  Ptv0ddouble x(1, 1), val;
  v.valuePt(val, x);
  EXPECT_EQ(val, Ptv0ddouble(5, 5));
  Ptm_double g;
  v.gradientPt(g, x);
  EXPECT_EQ(g.num_rows, 2);
  EXPECT_EQ(g.num_cols, 2);
  // Here the row is the component and the column the direction, so g(2,1) is the first slope of
  // the second component. The divergence sums the diagonal, 2 + 3, and derivativePt lists the rows
  // one after the other: 2, 3, 2, 3.
  EXPECT_EQ(g(2, 1), 2);
  EXPECT_EQ(v.divergencePt(x), 5);
  Ptv0ddouble d;
  v.derivativePt(d, x);
  ASSERT_EQ(d.n, 4);
  EXPECT_EQ(d(3), 2);
  EXPECT_EQ(d(4), 3);
  v.c[1].detach();
  v.valuePt(val, x);
  // A missing later component yields the marker value, but without the first component the call is
  // reported as not implemented.
  EXPECT_EQ(val(2), -99999);
  v.c[0].detach();
  ReportCapture cap;
  v.valuePt(val, x);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "Fields::valuePt");
  EXPECT_EQ(cap.last().text, "This function is not implemented for class Fields");
}

TEST(Fields, Print) {
  PairFields v("v");
  v.c[0].rebind(new SlopeField());
  // The count in brackets comes from getNoFields and stays 2, while the missing second component
  // prints nothing.
  EXPECT_EQ(qvtest::printed(v), " \"v\" [2] :\n\nComponent 1 : slope");
}

} // namespace
