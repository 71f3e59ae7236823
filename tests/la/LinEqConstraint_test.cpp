#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <string>
#include <vector>

#include "bt/Os.h"
#include "la/LinEqConstraint.h"

namespace {

using latest::constraint;
std::string printed(const LinEqConstraint& c)
{
  Os os(String(""));
  c.print(os);
  return os.getString().c_str();
}

TEST(LinEqConstraint, PrintForms)
{
  EXPECT_EQ(printed(constraint(5, {5, 7, 9}, {1.0, -0.5, 0.25}, 0.0)),
            "Constr.eq.5: 1.00*x(5)- 0.50*x(7)+ 0.25*x(9)= 0.00\n");
  EXPECT_EQ(printed(constraint(2, {2, 3}, {-1.0, 2.0}, 1.5)), "Constr.eq.2:- 1.00*x(2)+ 2.00*x(3)= 1.50\n");
  EXPECT_EQ(printed(LinEqConstraint()), "");
}

TEST(LinEqConstraint, AssignmentTakesTheSourceLength)
{
  LinEqConstraint five = constraint(1, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 0.0);
  five = constraint(3, {3, 1, 2}, {1, -0.5, -0.5}, 2.0);
  EXPECT_EQ(five.getNoTerms(), 3);
  EXPECT_EQ(five.dep_unknown, 3);
  EXPECT_EQ(five.coeff(2), -0.5);
  EXPECT_EQ(five.rhs_value, 2.0);
}

} // namespace
