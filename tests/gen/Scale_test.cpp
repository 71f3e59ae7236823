/*
 * Checks two linear scales that both subtract a reference and then multiply by a factor. The
 * space-time one has a factor and a reference per direction plus a pair for time, and works on
 * data passed to it; the scalar one remembers an attached number, point or vector and whether it
 * is scaled now. Both can also take their settings from a menu, in the order define, set, scan.
 */
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "gen/ScalarScale.h"
#include "gen/SpaceTimeScale.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuTestUtil.h"

namespace {

// A menu as a program has it: a command line, a scratch directory, no menu dump.
struct MenuSetUp {
  MenuSetUp() {
    nomenudump = 1;
    menu.init("scales", "SCALES");
  }
  // Members are destroyed in reverse order, so the menu goes before the command line and the
  // scratch directory it was started with.
  menutest::TempDir tmp;
  menutest::CommandLine cl{{"prog"}};
  menutest::MenuOut out;
  MenuSystem menu;
};

Ptv0ddouble ptv(double a, double b) {
  return Ptv0ddouble(a, b);
}

TEST(SpaceTimeScale, DefaultLeavesDataUntouched) {
  SpaceTimeScale s(3);
  EXPECT_TRUE(s.defaultScale());
  MatSimple_double coor(2, 3);
  coor.fill(7.5);
  s.scale(coor);
  EXPECT_EQ(coor(2, 3), 7.5);
  // A reference alone, with factor 1, is enough to make the scale no longer the default one.
  s.setTimeScale(1, 5);
  EXPECT_FALSE(s.defaultScale());
  SpaceTimeScale s2(2);
  s2.setSpaceScale(ptv(2, 1), ptv(0, 0));
  EXPECT_FALSE(s2.defaultScale());
  s2.setTimeScale(3, 4);
  s2.setTimeScale(2);
  EXPECT_EQ(s2.getTimeReference(), 0);
}

TEST(SpaceTimeScale, PointsAndVectors) {
  SpaceTimeScale s(2);
  s.setSpaceScale(ptv(2, 4), ptv(1, 1));
  Ptv0ddouble p = ptv(3, 2), v = ptv(3, 2);
  // The flag tells vectors from points: a point gives (3-1)*2 = 4 and (2-1)*4 = 4, while a vector
  // skips the reference and gives 3*2 = 6 and 2*4 = 8.
  s.scale(p, false);
  s.scale(v, true);
  EXPECT_EQ(p, ptv(4, 4));
  EXPECT_EQ(v, ptv(6, 8));
  s.unscale(p, false);
  s.unscale(v, true);
  EXPECT_EQ(p, ptv(3, 2));
  EXPECT_EQ(v, ptv(3, 2));
  // A longer point is scaled only in the scale's directions.
  Ptv0ddouble q(3, 3, 3);
  s.scale(q, false);
  EXPECT_EQ(q, Ptv0ddouble(4, 8, 3));
}

TEST(SpaceTimeScale, MatricesAndDirections) {
  SpaceTimeScale s(2);
  s.setSpaceScale(ptv(2, 4), ptv(1, 1));
  MatSimple_double coor(1, 2);
  coor(1, 1) = 3;
  coor(1, 2) = 2;
  s.scale(coor);
  EXPECT_EQ(coor(1, 1), 4);
  EXPECT_EQ(coor(1, 2), 4);
  s.unscale(coor);
  EXPECT_EQ(coor(1, 1), 3);
  VecSimple_double v(2);
  v(1) = 3;
  v(2) = 5;
  // The whole vector holds values of direction 2, so its second entry becomes (5-1)*4 = 16.
  s.scale(v, 2);
  EXPECT_EQ(v(2), 16);
  MatSimple_double wide(1, 3);
  wide.fill(1);
  ReportCapture cap;
  // Both misfits, three columns and direction 3 for a scale of two directions, are reported
  // without a throw, and wide keeps its values.
  s.scale(wide);
  s.unscale(v, 3);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "SpaceTimeScale::scale(Mat&)");
  EXPECT_EQ(cap.reports()[0].text, "Incompatible lengths, check matrix and grid_scale_factor");
  EXPECT_EQ(cap.reports()[1].location, "SpaceTimeScale::unscale(VecSimple&,int)");
  EXPECT_EQ(cap.reports()[1].text, "Incompatible data, dir = 3, should be in [1,2]");
  EXPECT_EQ(wide(1, 3), 1);
}

TEST(SpaceTimeScale, MenuItems) {
  MenuSetUp m;
  MenuSystem& menu = m.menu;
  SpaceTimeScale s(2);
  s.define(menu, 1);
  EXPECT_EQ(menu.get("grid scale factor"), String("1 1 1"));
  menu.set("grid scale factor", "2 3");
  menu.set("grid scale reference", "1 0");
  menu.set("time scale factor", "4");
  menu.set("time scale reference", "0.5");
  s.scan(menu);
  EXPECT_EQ(s.getSpaceFactors(), ptv(2, 3));
  EXPECT_EQ(s.getSpaceReferences(), ptv(1, 0));
  EXPECT_EQ(s.getTimeFactor(), 4);
  EXPECT_EQ(s.getTimeReference(), 0.5);
}

TEST(ScalarScale, NumberVectorPoint) {
  ScalarScale s("v");
  s.setScale(2, 1);
  double x = 3;
  s.attach(x);
  s.scale();
  EXPECT_EQ(x, 4);
  // A second scale() in a row does nothing, since the object knows it is scaled; otherwise 4 would
  // become (4-1)*2 = 6.
  s.scale();
  EXPECT_EQ(x, 4);
  s.unscale();
  EXPECT_EQ(x, 3);
  Ptv0ddouble p = ptv(1, 2);
  ReportCapture cap;
  // Attaching a point after a number is reported, yet the point takes the number's place.
  s.attach(p);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ScalarScale::attach(Ptv)");
  EXPECT_EQ(cap.last().text,
            "You have already called\nattach(number) and the present call is illegal.");
  EXPECT_TRUE(s.hasAttachedPoint());
  EXPECT_FALSE(s.hasAttachedNumber());
  s.scale();
  EXPECT_EQ(p, ptv(0, 2));
  ScalarScale id;
  double y = 5;
  id.attach(y);
  id.scale();
  // The default scale changes nothing, and its object does not count as scaled either.
  EXPECT_FALSE(id.isScaled());
  EXPECT_EQ(y, 5);
  ScalarScale none("w");
  none.setScale(2, 0);
  cap.clear();
  none.scale();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "No object (Vec, Ptv or real) is attached.\nUse the attach function first.");
  Vec_double vec(2);
  vec(1) = 1;
  vec(2) = 2;
  ScalarScale vs("u");
  vs.setScale(3, 1);
  vs.attach(vec);
  vs.scale();
  EXPECT_EQ(vec(2), 3);
}

TEST(ScalarScale, MenuItemsCarryTheName) {
  MenuSetUp m;
  MenuSystem& menu = m.menu;
  ScalarScale s("v");
  s.define(menu, 1);
  EXPECT_EQ(menu.get("v scale factor"), String("1"));
  EXPECT_EQ(menu.get("v scale reference"), String("0"));
  menu.set("v scale factor", "2.5");
  s.scan(menu);
  EXPECT_EQ(s.getFactor(), 2.5);
  ScalarScale unnamed;
  ReportCapture cap;
  unnamed.scan(menu);
  ASSERT_GE(cap.reports().size(), 1u);
  EXPECT_EQ(cap.reports()[0].location, "ScalarScale::scan");
}

} // namespace
