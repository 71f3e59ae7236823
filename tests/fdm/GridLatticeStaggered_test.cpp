/*
 * Checks lattices shifted by half a cell against a base lattice. Each test reads a base lattice,
 * derives a staggered one for a scalar or a vector component, and compares its extent, divisions
 * and index offset. In the B form the vector components sit at the base points and the scalar at
 * cell centres; in the C form a vector component is shifted in every direction but its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fdm/GridLatticeB.h"
#include "fdm/GridLatticeC.h"

namespace {

// The base lattice [0,1]x[0,1] with 4 by 4 cells and index base 1.
void base2d(GridLattice& g) {
  g.scan(Is("d=2 [0,1]x[0,1] [1:5]x[1:5]"));
}

TEST(GridLatticeB, ScalarAtCellCentres) {
  GridLattice b1(1);
  b1.scan(Is("d=1 [0,1] [1:5]"));
  GridLatticeB s(1, true);
  s.computeBgrid(b1, GridLattice::SCALAR);
  EXPECT_DOUBLE_EQ(s.xMin(1), 0.125);
  EXPECT_DOUBLE_EQ(s.xMax(1), 0.875);
  EXPECT_EQ(s.getDivisions(1), 3);
  EXPECT_EQ(s.indexBase(1), 0.5);
  EXPECT_EQ(std::string(s.print().c_str()),
            " d=1 domain=[0.125,0.875] indices=[1.5:4.5] spacing=UNIFORM\n");
  EXPECT_DOUBLE_EQ(s.getPt(1, 2), 0.375); // the coordinates follow the new sizes
  GridLatticeB v(1, true);
  v.computeBgrid(b1, GridLattice::VECTOR1);
  EXPECT_EQ(v.getDivisions(1), 4);
  EXPECT_EQ(v.indexBase(1), 0.0);
  // A half shift at the minimum.
  Ptv0dint at(1), none(1);
  at(1) = 1;
  GridLattice shifted(1);
  shifted.scan(Is("d=1 [0,1] [1:5]"));
  // With a half cell at the minimum the unit interval holds 3.5 spacings of 2/7. The scalar points
  // are 0, 2/7, 4/7 and 6/7, and the vector points are 1/7, 3/7, 5/7 and 1, starting at index 2.
  // The shift is given both to the base and to the derived lattice.
  shifted.halfShiftInMin() = at;
  GridLatticeB hs(1, true, at, none);
  hs.computeBgrid(shifted, GridLattice::SCALAR);
  EXPECT_DOUBLE_EQ(hs.xMin(1), 0);
  EXPECT_DOUBLE_EQ(hs.xMax(1), 1 - 1.0 / 7);
  EXPECT_EQ(hs.getDivisions(1), 3);
  GridLatticeB hv(1, true, at, none);
  hv.computeBgrid(shifted, GridLattice::VECTOR1);
  EXPECT_DOUBLE_EQ(hv.xMin(1), 1.0 / 7);
  EXPECT_DOUBLE_EQ(hv.xMax(1), 1);
  EXPECT_EQ(hv.getBase(1), 2);
}

TEST(GridLatticeB, TwoDimensions) {
  GridLattice base(2);
  base2d(base);
  GridLatticeB s(2, true);
  s.computeBgrid(base, GridLattice::SCALAR);
  EXPECT_EQ(s.getDivisions(), Ptv0dint(3, 3));
  EXPECT_EQ(s.indexBase(), Ptv0ddouble(0.5, 0.5));
  for (auto c : {GridLattice::VECTOR1, GridLattice::VECTOR2}) {
    GridLatticeB v(2, true);
    v.computeBgrid(base, c);
    EXPECT_EQ(v.getDivisions(), Ptv0dint(4, 4));
    EXPECT_EQ(v.indexBase(), Ptv0ddouble(0, 0));
  }
  GridLatticeB three(2, true);
  ReportCapture cap;
  // A third component in two dimensions is reported, and the lattice ends with the 4 by 4
  // divisions of the base.
  three.computeBgrid(base, GridLattice::VECTOR3);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.last().text,
            "Number of space dimensions is 2.You can not have more than 2 vector components.");
  EXPECT_EQ(three.getDivisions(), Ptv0dint(4, 4));
}

TEST(GridLatticeC, FaceCentres) {
  GridLattice base(2);
  base2d(base);
  GridLatticeC c1(2, true);
  // Component 1 keeps the 5 base positions in direction 1 and takes the 4 cell centres in
  // direction 2, hence divisions (4, 3) and offset (0, 0.5).
  c1.computeCgrid(base, GridLattice::VECTOR1);
  EXPECT_EQ(c1.getDivisions(), Ptv0dint(4, 3));
  EXPECT_DOUBLE_EQ(c1.xMin(2), 0.125);
  EXPECT_DOUBLE_EQ(c1.xMax(1), 1);
  EXPECT_EQ(c1.indexBase(), Ptv0ddouble(0, 0.5));
  GridLatticeC c2(2, true);
  c2.computeCgrid(base, GridLattice::VECTOR2);
  EXPECT_EQ(c2.getDivisions(), Ptv0dint(3, 4));
  EXPECT_EQ(c2.indexBase(), Ptv0ddouble(0.5, 0));
  ReportCapture cap;
  // An index pair is valid when it matches the offset (0, 0.5): whole in direction 1, half in
  // direction 2.
  EXPECT_TRUE(c1.indexCheckOk(2, 2.5));
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(c1.indexCheckOk(2.5, 2.5));
  EXPECT_EQ(cap.last().text, "index=2.500000 is an illegal index,this index should be integer.");
  EXPECT_FALSE(c1.indexCheckOk(2, 2));
  EXPECT_EQ(cap.last().text, "index=2.000000 is an illegal index,this index should be half.");
  cap.clear();
  GridLatticeC none(2, true);
  // NONE leaves the base divisions unchanged and puts no condition on the indices, so even 0.3
  // passes without a report.
  none.computeCgrid(base, GridLattice::NONE);
  EXPECT_EQ(none.getDivisions(), Ptv0dint(4, 4));
  EXPECT_TRUE(none.indexCheckOk(0.3, 0.5));
  EXPECT_TRUE(cap.empty());
}

} // namespace
