/*
 * Checks the printed form of a linear constraint, its assignment, and its use as an element of a
 * growing list. A last part stores a matrix in an array of handles, which then owns it.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <string>
#include <vector>

#include "bt/Os.h"
#include "la/LinEqConstraint.h"

namespace {

using latest::constraint;
using qvtest::printed;

TEST(LinEqConstraint, PrintForms) {
  // Signs are printed apart from the two-decimal magnitudes, and a leading plus is left out. A
  // constraint without terms prints nothing.
  EXPECT_EQ(printed(constraint(5, {5, 7, 9}, {1.0, -0.5, 0.25}, 0.0)),
            "Constr.eq.5: 1.00*x(5)- 0.50*x(7)+ 0.25*x(9)= 0.00\n");
  EXPECT_EQ(printed(constraint(2, {2, 3}, {-1.0, 2.0}, 1.5)),
            "Constr.eq.2:- 1.00*x(2)+ 2.00*x(3)= 1.50\n");
  EXPECT_EQ(printed(LinEqConstraint()), "");
}

TEST(LinEqConstraint, AssignmentTakesTheSourceLength) {
  LinEqConstraint five = constraint(1, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 0.0);
  five = constraint(3, {3, 1, 2}, {1, -0.5, -0.5}, 2.0);
  EXPECT_EQ(five.getNoTerms(), 3);
  EXPECT_EQ(five.dep_unknown, 3);
  EXPECT_EQ(five.coeff(2), -0.5);
  EXPECT_EQ(five.rhs_value, 2.0);
}

} // namespace

#include "la/Mat.h"

namespace {

TEST(LinEqConstraint, ListOfConstraintsAndMatrixHandleArray) {
  VecSimple_LinEqConstraint list(2);
  list(1) = latest::constraint(1, {1, 2}, {1.0, -1.0}, 0.0);
  list(2) = latest::constraint(4, {4}, {2.0}, 1.0);
  VecSimple_LinEqConstraint copy;
  copy = list;
  // grow takes the new total length and keeps the old elements. The added third constraint has no
  // terms, so the printing below gives only two lines.
  copy.grow(3);
  EXPECT_EQ(copy.size(), 3);
  EXPECT_EQ(copy(2).dep_unknown, 4);
  EXPECT_EQ(copy(3).getNoTerms(), 0);
  Os os(String(""));
  for (int i = 1; i <= copy.size(); ++i)
    copy(i).print(os);
  EXPECT_EQ(std::string(os.getString().c_str()),
            "Constr.eq.1: 1.00*x(1)- 1.00*x(2)= 0.00\nConstr.eq.4: 2.00*x(4)= 1.00\n");

  Mat_double* m = new Mat_double(2, 2);
  {
    MatSimplest_HandleT_Matrixdouble blocks(2, 2);
    EXPECT_FALSE(blocks(1, 1).ok());
    EXPECT_EQ(blocks(2, 2).mark, 1);
    // From here the handle owns the matrix, so the test must not delete m itself.
    blocks(1, 2) = m;
    EXPECT_EQ(blocks(1, 2)->getNoRows(), 2);
  } // the array releases the matrix with its last handle
}

} // namespace
